// Decoding never fails: invalid percent escapes pass through and invalid UTF-8 becomes U+FFFD,
// so a route always gets a text it can compare.
#include "http/request.h"

#include "util/lang.h"
#include "util/text.h"

namespace {

// The value 0 to 15 of one hex digit in either case, or -1, which percent_decode takes as a sign
// to leave the "%" as it stands.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid sequence starting at s[i], or 0 when it is invalid; `bad` is then the
// length of its maximal invalid subpart (at least 1), which becomes one U+FFFD.
size_t utf8_seq(std::string_view s, size_t i, size_t& bad) {
  auto b = static_cast<unsigned char>(s[i]);
  bad = 1;
  if (b < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out, since they could only begin an overlong form of an ASCII character.
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    // The first continuation byte has a narrower range after four lead bytes: E0 and F0 would
    // otherwise allow overlong forms, ED the surrogates, and F4 values above U+10FFFF.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    // The text ends inside the sequence: E2 82 at the end gives a bad length of 2, so both bytes
    // become one U+FFFD.
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    auto c = static_cast<unsigned char>(s[i + k]);
    if (c < lo || c > hi) {
      // The byte that does not fit is not counted, so it is read again as a possible start: E2 41
      // gives one U+FFFD and then "A".
      bad = k;
      return 0;
    }
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  size_t bad;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = utf8_seq(bytes, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  size_t bad;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = utf8_seq(bytes, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

namespace {
std::string percent_decode(std::string_view s, bool plus_is_blank) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%' && i + 2 < s.size()) {
      int h = hex_value(s[i + 1]), l = hex_value(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += c == '+' && plus_is_blank ? ' ' : c;
  }
  // The check comes after all escapes are decoded, because one character may span several of them:
  // "%C3%A8" is valid only as a pair.
  return utf8_lossy(out);
}
}  // namespace

std::string url_decode(std::string_view s) { return percent_decode(s, true); }
std::string path_decode(std::string_view s) { return percent_decode(s, false); }

std::string query_param(std::string_view query, std::string_view name) {
  size_t start = 0;
  while (true) {
    size_t amp = query.find('&', start);
    std::string_view piece =
        query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    size_t eq = piece.find('=');
    // Without "=" the whole piece is the key. The first match ends the search even when its value
    // is empty, so "top=&top=5" gives an empty text.
    if (piece.substr(0, eq) == name)
      return eq == std::string_view::npos ? std::string() : url_decode(piece.substr(eq + 1));
    if (amp == std::string_view::npos) return std::string();
    start = amp + 1;
  }
}

const std::string* find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [k, v] : headers)
    if (k == name) return &v;
  return nullptr;
}

std::string request_language(const Request& req) {
  std::string sap = query_param(req.query, "sap-language");
  if (!sap.empty()) return utf8_lower(sap);
  // Only the first such header is looked at; when it is empty the choice passes on to
  // accept-language.
  if (const std::string* zb = find_header(req.headers, "x-zb-lang"); zb && !zb->empty()) return *zb;
  if (const std::string* al = find_header(req.headers, "accept-language"))
    return lang_tag(lang_of_tag(*al));
  return "it";
}
