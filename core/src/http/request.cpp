/*
 * Turns the raw bytes of a request into text and picks values out of its query, headers and path.
 * Decoded URL text goes through utf8_lossy, so it leaves here as valid UTF-8 whatever the escapes
 * held. The trimming, splitting and lower-casing functions walk the text by code point through
 * next_cp, which moves on at least one byte even where decoding fails, so their loops end. The
 * views they return point into the caller's text, which must outlive them.
 */
#include "http/request.h"

#include <utf8proc.h>

namespace {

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
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    // Only the second byte has narrower limits: after E0 and F0 they exclude overlong forms, after
    // ED the surrogates, after F4 everything above U+10FFFF.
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
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    auto c = static_cast<unsigned char>(s[i + k]);
    if (c < lo || c > hi) {
      // The offending byte is not part of the bad length, as it may start a sequence itself: E2 82
      // 41 gives 2, so "A" survives.
      bad = k;
      return 0;
    }
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

bool is_space_cp(utf8proc_int32_t cp) {
  // These are control characters, outside the separator categories tested below. The no-break
  // space U+00A0 is in ZS and so counts as space.
  if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x85) return true;
  auto cat = utf8proc_category(cp);
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// Decodes the code point at s[i]; the text is valid UTF-8, anything else counts as one byte.
utf8proc_int32_t next_cp(std::string_view s, size_t i, size_t& len) {
  utf8proc_int32_t cp = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  len = n > 0 ? static_cast<size_t>(n) : 1;
  return n > 0 ? cp : -1;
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

std::string_view trim_space_end(std::string_view s) {
  // Walks forward, since code points are decoded from their first byte; `end` stays 0 when
  // everything is space, which gives an empty view.
  size_t end = 0, len;
  for (size_t i = 0; i < s.size(); i += len)
    if (!is_space_cp(next_cp(s, i, len))) end = i + len;
  return s.substr(0, end);
}

std::string_view trim_space(std::string_view s) {
  size_t start = 0, len;
  while (start < s.size() && is_space_cp(next_cp(s, start, len))) start += len;
  return trim_space_end(s.substr(start));
}

std::vector<std::string_view> split_space(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0, len, word = std::string_view::npos;
  while (i < s.size()) {
    bool space = is_space_cp(next_cp(s, i, len));
    // A word is pushed only when one has begun, so leading, trailing and repeated spaces yield no
    // empty words.
    if (space && word != std::string_view::npos) {
      words.push_back(s.substr(word, i - word));
      word = std::string_view::npos;
    } else if (!space && word == std::string_view::npos) {
      word = i;
    }
    i += len;
  }
  if (word != std::string_view::npos) words.push_back(s.substr(word));
  return words;
}

std::string lower_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t len;
  for (size_t i = 0; i < s.size(); i += len) {
    utf8proc_int32_t cp = next_cp(s, i, len);
    // Also true for the -1 of an undecodable byte, which is thus copied unchanged.
    if (cp < 0x80) {
      char c = s[i];
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      continue;
    }
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(utf8proc_tolower(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

std::string url_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // An escape that is cut short or not hexadecimal stays as it stands: "%41+%zz" becomes "A
    // %zz".
    if (c == '%' && i + 2 < s.size()) {
      int h = hex_value(s[i + 1]), l = hex_value(s[i + 2]);
      if (h >= 0 && l >= 0) {
        out += static_cast<char>(h * 16 + l);
        i += 2;
        continue;
      }
    }
    out += c == '+' ? ' ' : c;
  }
  // Repaired only after the whole text is decoded, because one character may span several escapes,
  // as "%C3%A8" does.
  return utf8_lossy(out);
}

std::string query_param(std::string_view query, std::string_view name) {
  size_t start = 0;
  while (true) {
    size_t amp = query.find('&', start);
    std::string_view piece =
        query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    size_t eq = piece.find('=');
    // The name is compared undecoded and the first match wins. Without "=" the result is empty,
    // just as for a missing parameter.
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
  // Order of precedence: query parameter, "x-zb-lang", "accept-language", then Italian. The first
  // two are passed on without a check against known languages. "accept-language" counts only by
  // its beginning: "en-US,it" gives "en", "it,en" gives "it".
  std::string sap = query_param(req.query, "sap-language");
  if (!sap.empty()) return lower_text(sap);
  if (const std::string* zb = find_header(req.headers, "x-zb-lang"); zb && !zb->empty()) return *zb;
  if (const std::string* al = find_header(req.headers, "accept-language"))
    return lower_text(*al).rfind("en", 0) == 0 ? "en" : "it";
  return "it";
}

std::vector<std::string> decode_path_segments(const std::vector<std::string>& segments) {
  std::vector<std::string> out;
  out.reserve(segments.size());
  // Decoding after the split keeps an escaped slash inside its segment: "a%2Fb" becomes "a/b",
  // still one segment.
  for (const auto& s : segments) out.push_back(url_decode(s));
  return out;
}
