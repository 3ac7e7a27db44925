// Every rule walks the text code point by code point through utf8proc, keeping invalid bytes as
// they are.
#include "util/text.h"

#include <utf8proc.h>

#include <charconv>

namespace {
// The code point at s[i] and its length in bytes; an invalid sequence is one byte and -1.
int32_t next_cp(std::string_view s, size_t i, size_t& len) {
  utf8proc_int32_t cp = -1;
  // The remaining byte count is passed along, so a sequence cut off by the end of the text comes
  // back as an error instead of being read past the view.
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                            static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
  // A length of 1 on failure keeps the callers' loops moving: they add it to their index and would
  // otherwise spin on a bad byte.
  if (n <= 0) {
    len = 1;
    return -1;
  }
  len = static_cast<size_t>(n);
  return cp;
}

// Maps one code point to one code point, so a case change that needs several letters cannot come
// out of it. The result may still differ in byte length from the input, which makes the reserve a
// starting size and not a limit.
template <class Map>
std::string map_case(std::string_view s, Map map) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    int32_t cp = next_cp(s, i, len);
    if (cp < 0) {
      out.push_back(s[i]);
    } else {
      utf8proc_uint8_t buf[4];
      auto n = utf8proc_encode_char(map(cp), buf);
      out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    i += len;
  }
  return out;
}
}  // namespace

bool is_white_space(int32_t cp) {
  // U+0085 is named here because Unicode files it under the controls, where the separator
  // categories below would miss it.
  if ((cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85) return true;
  // The -1 that next_cp gives for an invalid byte ends here as not blank, so it never reaches the
  // category lookup.
  if (cp < 0x80 || !utf8proc_codepoint_valid(cp)) return false;
  auto cat = utf8proc_category(cp);
  return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// The result is a view into `s` and lives no longer than its bytes. For an all-blank text `begin`
// reaches the end and the view is empty.
std::string_view utf8_trim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t len = 0;
    if (!is_white_space(next_cp(s, begin, len))) break;
    begin += len;
  }
  // Scan forward and remember where the last non-blank ended: UTF-8 is awkward backwards.
  size_t end = begin;
  for (size_t i = begin; i < s.size();) {
    size_t len = 0;
    bool white = is_white_space(next_cp(s, i, len));
    // Advancing first puts `end` just past the character. With " a b " `begin` is 1, `end` becomes
    // 2 after "a" and 4 after "b", and the inner blank survives.
    i += len;
    if (!white) end = i;
  }
  return s.substr(begin, end - begin);
}

std::string utf8_upper(std::string_view s) {
  return map_case(s, [](int32_t cp) { return utf8proc_toupper(cp); });
}

std::string utf8_lower(std::string_view s) {
  return map_case(s, [](int32_t cp) { return utf8proc_tolower(cp); });
}

// No JSON parsing is needed: in valid JSON a character beyond ASCII can stand only inside a
// string, where an escape means the same.
std::string utf8_escaped_beyond_latin1(std::string_view json) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(json.size() + json.size() / 8);
  auto escape = [&](int32_t unit) {
    out += "\\u";
    // Four hex digits, highest first: U+0100 is written as 0100.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
  };
  for (size_t i = 0; i < json.size();) {
    // Most of a reply is ASCII and Latin-1 (lead bytes below 0xC4), taken over in runs.
    size_t run = i;
    while (run < json.size() && static_cast<unsigned char>(json[run]) < 0xC4) ++run;
    out.append(json, i, run - i);
    // Moves `i` past the copied run and stops when the run reached the end, so next_cp has at
    // least one byte to read.
    if ((i = run) == json.size()) break;
    size_t len = 0;
    const int32_t cp = next_cp(json, i, len);
    if (cp < 0) {
      out += json[i];
    } else if (cp >= 0x10000) {
      // A surrogate pair carries the offset from 0x10000 in two halves of ten bits. U+1F600 has
      // the offset 0xF600, giving 0x3D and 0x200, hence d83d and de00.
      escape(0xD800 + ((cp - 0x10000) >> 10));
      escape(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      escape(cp);
    }
    i += len;
  }
  return out;
}

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  // The count rises once per decoded step, not per byte.
  for (size_t i = 0; i < s.size(); ++n) {
    size_t len = 0;
    (void)next_cp(s, i, len);
    i += len;
  }
  return n;
}

namespace {
// The letters of other scripts drawn as a Latin letter is, in their case-folded form: Unicode
// relates them by no decomposition, so no normalisation finds them.
int32_t latin_look_alike(int32_t cp) {
  // Lower-case forms suffice because utf8_as_read folds case first: a Cyrillic capital U+0410
  // arrives as U+0430 and becomes "a". A capital added here would never match.
  static constexpr struct {
    int32_t from;
    char to;
  } kLookAlikes[] = {
      {0x03B1, 'a'}, {0x03B9, 'i'}, {0x03BA, 'k'}, {0x03BD, 'v'}, {0x03BF, 'o'},
      {0x03C1, 'p'}, {0x03C4, 't'}, {0x03C5, 'u'}, {0x03C7, 'x'}, {0x0430, 'a'},
      {0x0435, 'e'}, {0x043E, 'o'}, {0x0440, 'p'}, {0x0441, 'c'}, {0x0443, 'y'},
      {0x0445, 'x'}, {0x0455, 's'}, {0x0456, 'i'}, {0x0458, 'j'}, {0x04BB, 'h'},
      {0x04CF, 'l'}, {0x0501, 'd'}, {0x051B, 'q'}, {0x051D, 'w'}, {0x0131, 'i'},
  };
  for (const auto& l : kLookAlikes)
    if (l.from == cp) return l.to;
  return cp;
}
}  // namespace

std::string utf8_as_read(std::string_view s) {
  constexpr auto kOptions =
      static_cast<utf8proc_option_t>(UTF8PROC_COMPAT | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD |
                                     UTF8PROC_STRIPMARK | UTF8PROC_LUMP | UTF8PROC_IGNORE);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    const int32_t cp = next_cp(s, i, len);
    utf8proc_int32_t parts[32];
    int last_class = 0;
    const utf8proc_ssize_t n =
        cp < 0 ? -1 : utf8proc_decompose_char(cp, parts, 32, kOptions, &last_class);
    // utf8proc reports the length it needs even when that exceeds the buffer, so a count over 32
    // means `parts` is incomplete and the original bytes are kept. A count of 0 is no error: the
    // character is dropped, as a lone accent is.
    if (n < 0 || n > 32) {
      out.append(s.substr(i, len));
    } else {
      for (utf8proc_ssize_t k = 0; k < n; ++k) {
        utf8proc_uint8_t buf[4];
        auto bytes = utf8proc_encode_char(latin_look_alike(parts[k]), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(bytes));
      }
    }
    i += len;
  }
  return out;
}

std::vector<std::string_view> split_at(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    // At the last piece `at` is npos and the huge count is clamped to the rest of the text. A
    // trailing separator leaves `start` at the size, which substr allows, and yields a final empty
    // piece.
    out.push_back(s.substr(start, at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::vector<std::string> utf8_split_white(std::string_view s) {
  std::vector<std::string> words;
  // npos means that no word is open; otherwise it is the byte where the current word began.
  size_t start = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    size_t len = 0;
    bool white = is_white_space(next_cp(s, i, len));
    if (white && start != std::string_view::npos) {
      words.emplace_back(s.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!white && start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  // A word that runs to the end of the text meets no blank to close it.
  if (start != std::string_view::npos) words.emplace_back(s.substr(start));
  return words;
}

std::vector<std::string> utf8_split_list(std::string_view s) {
  std::string spaced(s);
  // Replacing single bytes is sound in UTF-8, as no multi-byte sequence contains an ASCII byte.
  // "A, B;;C" becomes three words, since a run of blanks yields no empty one.
  for (char& c : spaced) {
    if (c == ',' || c == ';') c = ' ';
  }
  return utf8_split_white(spaced);
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<uint64_t> parse_unsigned(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  uint64_t n = 0;
  // from_chars takes neither a sign nor leading blanks for an unsigned type, so "-1" and "++5"
  // fail. It stops quietly at the first non-digit, so `end` must be compared to refuse "12a".
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  return n;
}

bool is_xml_char(int32_t cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  return cp != 0xFFFE && cp != 0xFFFF;
}

namespace {
// The length of a character that is not an XML character at s[i], else 0. In UTF-8 the controls
// are single bytes that no longer sequence holds, and U+FFFE and U+FFFF are EF BF BE and EF BF
// BF, so the bytes tell without decoding.
size_t non_xml_char_at(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x20) return is_xml_char(b) ? 0 : 1;
  // The mask matches the last bytes BE and BF together. U+FFFD ends in BD and does not match, so
  // text already cleaned by with_xml_chars passes unchanged.
  if (b == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
      (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE)
    return 3;
  return 0;
}
}  // namespace

size_t first_non_xml_char(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (non_xml_char_at(s, i) != 0) return i;
  return std::string_view::npos;
}

std::string with_xml_chars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (size_t n = non_xml_char_at(s, i)) {
      out += "\xEF\xBF\xBD";
      i += n;
    } else {
      out += s[i++];
    }
  }
  return out;
}
