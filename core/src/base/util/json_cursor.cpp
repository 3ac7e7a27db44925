// The cursor's scanning: strings with their escapes and UTF-8 checked, numbers against the JSON
// grammar, literals, and the iterative walk over a value nobody reads.
//
// Strings are the bulk of a client file, so their loop looks at one byte per step through a table
// and only stops for a quote, a backslash, a control byte or the start of a multi-byte sequence.
#include "util/json_cursor.h"

#include <utf8proc.h>

#include <array>
#include <system_error>

#include "util/lang.h"

namespace {

// 1 for the bytes that end the plain run of a string.
constexpr std::array<unsigned char, 256> make_stops() {
  std::array<unsigned char, 256> t{};
  // Bytes from 0x80 up stop the run as well, so that each multi-byte sequence is checked before it
  // is taken.
  for (int b = 0; b < 256; ++b) t[b] = b < 0x20 || b == '"' || b == '\\' || b >= 0x80;
  return t;
}
constexpr std::array<unsigned char, 256> kStops = make_stops();

bool is_digit(int b) { return b >= '0' && b <= '9'; }

int hex_value(char h) {
  if (h >= '0' && h <= '9') return h - '0';
  if (h >= 'a' && h <= 'f') return h - 'a' + 10;
  if (h >= 'A' && h <= 'F') return h - 'A' + 10;
  return -1;
}

// The four hex digits after "\u" at `at`, or -1.
int32_t read_hex4(std::string_view text, size_t at) {
  // The length is tested first, so an escape cut off by the end of the text gives -1 and no byte
  // past it is read.
  if (at + 4 > text.size()) return -1;
  int32_t v = 0;
  for (size_t i = 0; i < 4; ++i) {
    int h = hex_value(text[at + i]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// The length of the valid UTF-8 sequence at `at` (overlong forms, surrogates and values above
// U+10FFFF are invalid), or 0.
size_t utf8_length(std::string_view text, size_t at) {
  utf8proc_int32_t cp = 0;
  // Only the length matters here; the code point is decoded because the library checks the
  // sequence while reading it. Its negative error codes become 0.
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                            static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

bool fail_utf8(JsonCursor& c) {
  return fail_syntax(c, "UTF-8 non valido in un testo", "invalid UTF-8 in a string");
}

// Decodes the escape at c.pos (on the backslash) into c.scratch.
bool decode_escape(JsonCursor& c) {
  std::string_view t = c.text;
  // On every failure below c.pos stays on the backslash, so the reported column is the start of
  // the escape.
  if (c.pos + 1 >= t.size()) return fail_syntax(c, "testo non terminato", "unterminated string");
  char e = t[c.pos + 1];
  char simple = 0;
  switch (e) {
    case '"':
    case '\\':
    case '/':
      simple = e;
      break;
    case 'b':
      simple = '\b';
      break;
    case 'f':
      simple = '\f';
      break;
    case 'n':
      simple = '\n';
      break;
    case 'r':
      simple = '\r';
      break;
    case 't':
      simple = '\t';
      break;
    case 'u':
      break;
    default:
      return fail_syntax(c, "sequenza di escape non valida", "invalid escape sequence");
  }
  if (simple) {
    c.scratch.push_back(simple);
    c.pos += 2;
    return true;
  }
  int32_t cp = read_hex4(t, c.pos + 2);
  if (cp < 0) return fail_syntax(c, "escape \\u non valido", "invalid \\u escape");
  size_t used = 6;
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    return fail_syntax(c, "surrogato basso senza surrogato alto", "lone low surrogate");
  }
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // A high surrogate stands for nothing on its own: UTF-8 has no form for it.
    int32_t low = -1;
    if (c.pos + 7 < t.size() && t[c.pos + 6] == '\\' && t[c.pos + 7] == 'u') {
      low = read_hex4(t, c.pos + 8);
    }
    // The -1 of a missing or malformed second escape also falls below 0xDC00, so this one test
    // covers an absent, an unreadable and a wrong second half.
    if (low < 0xDC00 || low > 0xDFFF) {
      return fail_syntax(c, "surrogato alto senza surrogato basso", "lone high surrogate");
    }
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    used = 12;
  }
  utf8proc_uint8_t buf[4];
  auto n = utf8proc_encode_char(cp, buf);
  c.scratch.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  c.pos += used;
  return true;
}

bool read_literal(JsonCursor& c, std::string_view word) {
  // The byte after the word is not examined: "truex" matches here and leaves the "x" to whatever
  // reads next.
  if (c.text.substr(c.pos, word.size()) != word) {
    return fail_syntax(c, "parola non valida", "invalid literal");
  }
  c.pos += word.size();
  return true;
}

}  // namespace

bool fail(JsonCursor& c, std::string_view message) {
  if (!c.error.empty()) return false;
  size_t line = 1, col = 1;
  for (size_t i = 0; i < c.pos && i < c.text.size(); ++i) {
    if (c.text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  c.error =
      std::string(message) + fill(lang_text(" (riga {}, colonna {})", " at line {} column {}"),
                                  std::to_string(line), std::to_string(col));
  return false;
}

// For messages that need no line and column; the first error still wins, as in fail.
bool fail_plain(JsonCursor& c, std::string message) {
  if (c.error.empty()) c.error = std::move(message);
  return false;
}

bool fail_syntax(JsonCursor& c, std::string_view it, std::string_view en) {
  return fail(c, lang_text("JSON non valido: ", "invalid JSON: ") + lang_text(it, en));
}

// Without escapes the result is a view into the text itself and nothing is copied. With one, it is
// a view of c.scratch, which the next string holding an escape overwrites, even one passed over by
// skip_value; a caller that needs the value longer must copy it first.
bool read_string(JsonCursor& c, std::string_view& out) {
  std::string_view t = c.text;
  if (peek(c) != '"') return fail_syntax(c, "atteso un testo", "expected a string");
  size_t start = ++c.pos;
  bool escaped = false;
  while (c.pos < t.size()) {
    // The cast matters: a plain char may be signed, and a byte from 0x80 up would then index the
    // table with a negative number.
    auto b = static_cast<unsigned char>(t[c.pos]);
    if (!kStops[b]) {
      if (escaped) c.scratch.push_back(static_cast<char>(b));
      ++c.pos;
      continue;
    }
    if (b == '"') {
      out = escaped ? std::string_view(c.scratch) : t.substr(start, c.pos - start);
      ++c.pos;
      return true;
    }
    if (b == '\\') {
      if (!escaped) {
        // At the first escape the plain bytes read so far move to the scratch buffer; from here on
        // every branch must append what it passes. For a\nb the buffer gets "a", then the newline,
        // then "b".
        c.scratch.assign(t.data() + start, c.pos - start);
        escaped = true;
      }
      if (!decode_escape(c)) return false;
      continue;
    }
    if (b < 0x20) {
      return fail_syntax(c, "carattere di controllo in un testo", "control character in a string");
    }
    size_t n = utf8_length(t, c.pos);
    if (n == 0) return fail_utf8(c);
    if (escaped) c.scratch.append(t.data() + c.pos, n);
    c.pos += n;
  }
  return fail_syntax(c, "testo non terminato", "unterminated string");
}

bool read_number(JsonCursor& c, JsonNumber& out) {
  std::string_view t = c.text;
  size_t start = c.pos;
  // Past the end this gives -1, which equals no character and is no digit, so the grammar checks
  // below need no bounds test of their own.
  auto at = [&](size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : -1; };
  size_t p = c.pos;
  if (at(p) == '-') ++p;
  if (at(p) == '0') {
    // A leading zero ends the whole part, as JSON allows no further digit: of "012" only "0" is
    // taken and "12" is left for the next reader.
    ++p;
  } else if (is_digit(at(p))) {
    while (is_digit(at(p))) ++p;
  } else {
    c.pos = p;
    return fail_syntax(c, "numero non valido", "invalid number");
  }
  bool integer = true;
  if (at(p) == '.') {
    integer = false;
    ++p;
    if (!is_digit(at(p))) {
      c.pos = p;
      return fail_syntax(c, "numero non valido", "invalid number");
    }
    while (is_digit(at(p))) ++p;
  }
  if (at(p) == 'e' || at(p) == 'E') {
    integer = false;
    ++p;
    if (at(p) == '+' || at(p) == '-') ++p;
    if (!is_digit(at(p))) {
      c.pos = p;
      return fail_syntax(c, "numero non valido", "invalid number");
    }
    while (is_digit(at(p))) ++p;
  }
  c.pos = p;
  // The token is a view of the text, not yet converted. The flag follows the spelling, not the
  // value: "1.0" and "1e2" are not integers.
  out = {t.substr(start, p - start), integer};
  return true;
}

bool read_bool(JsonCursor& c, bool& out) {
  int b = peek(c);
  if (b == 't' && read_literal(c, "true")) {
    out = true;
    return true;
  }
  if (b == 'f' && read_literal(c, "false")) {
    out = false;
    return true;
  }
  // A misspelt word such as "trux" has already recorded its error in read_literal, so only another
  // kind of value needs the message here.
  return c.error.empty() ? fail_syntax(c, "atteso true o false", "expected true or false") : false;
}

// Each level opened here takes one from the allowance, and next_item gives it back at the closing
// bracket. A caller therefore has to go on calling next_item until it returns Next::end, or later
// brackets would find too little left.
bool open_bracket(JsonCursor& c) {
  if (c.allowance <= 1) {
    return fail(c, lang_text("troppi livelli annidati (al massimo 127)",
                             "nesting too deep (at most 127 levels)"));
  }
  --c.allowance;
  ++c.pos;
  return true;
}

Next next_item(JsonCursor& c, char close, bool first) {
  skip_ws(c);
  int b = peek(c);
  if (b == close) {
    ++c.pos;
    ++c.allowance;
    return Next::end;
  }
  // Nothing is consumed before the first element, not even a check for the end of the text; the
  // reader of the element reports that.
  if (first) return Next::item;
  if (b != ',') {
    if (b < 0) {
      fail_syntax(c, "fine del testo inattesa", "unexpected end of text");
    } else if (close == ']') {
      fail_syntax(c, "attesa ',' o ']'", "expected ',' or ']'");
    } else {
      fail_syntax(c, "attesa ',' o '}'", "expected ',' or '}'");
    }
    return Next::failed;
  }
  ++c.pos;
  skip_ws(c);
  // Without this check "[1,]" would pass as an item followed by a normal end.
  if (peek(c) == close) {
    fail_syntax(c, "virgola prima della chiusura", "trailing comma");
    return Next::failed;
  }
  return Next::item;
}

bool read_key(JsonCursor& c, std::string_view& key) {
  skip_ws(c);
  if (peek(c) != '"') return fail_syntax(c, "atteso il nome di un campo", "expected a key");
  if (!read_string(c, key)) return false;
  skip_ws(c);
  if (peek(c) != ':') return fail_syntax(c, "atteso ':'", "expected ':'");
  ++c.pos;
  return true;
}

// The open brackets are kept as their closing characters in a string, so deep nesting uses heap
// memory and not the call stack, and the allowance is not touched. What is skipped is still
// checked in full. For {"a":[1]} the stack grows to "}" and "}]", and after the 1 both are popped
// in turn.
bool skip_value(JsonCursor& c) {
  std::string& open = c.skip_stack;
  open.clear();
  std::string_view key;
  for (;;) {
    // A value is expected here.
    skip_ws(c);
    int b = peek(c);
    if (b == '{' || b == '[') {
      ++c.pos;
      skip_ws(c);
      char close = b == '{' ? '}' : ']';
      if (peek(c) == close) {
        ++c.pos;
      } else {
        open.push_back(close);
        if (close == '}' && !read_key(c, key)) return false;
        continue;
      }
    } else if (b == '"') {
      if (!read_string(c, key)) return false;
    } else if (b == '-' || is_digit(b)) {
      JsonNumber n;
      if (!read_number(c, n)) return false;
    } else if (b == 't') {
      if (!read_literal(c, "true")) return false;
    } else if (b == 'f') {
      if (!read_literal(c, "false")) return false;
    } else if (b == 'n') {
      if (!read_literal(c, "null")) return false;
    } else if (b < 0) {
      return fail_syntax(c, "fine del testo inattesa", "unexpected end of text");
    } else {
      return fail_syntax(c, "atteso un valore", "expected a value");
    }
    // A value has ended: close what it ends, or go on to the next element or member.
    for (;;) {
      // An empty stack means the value just ended is the one the caller asked to skip; the cursor
      // stands right behind it.
      if (open.empty()) return true;
      skip_ws(c);
      b = peek(c);
      if (b == open.back()) {
        ++c.pos;
        open.pop_back();
        continue;
      }
      if (b != ',') {
        return b < 0 ? fail_syntax(c, "fine del testo inattesa", "unexpected end of text")
                     : fail_syntax(c, "attesa una virgola o una chiusura",
                                   "expected a comma or a closing bracket");
      }
      ++c.pos;
      // An object's next value comes after a key, an array's directly. A comma before a closing
      // bracket fails either here, for want of a key, or at the top of the loop, for want of a
      // value.
      if (open.back() == '}' && !read_key(c, key)) return false;
      break;
    }
  }
}

// Expects a token that read_number accepted. False means the number is too large for a double; one
// too small becomes a zero of the same sign and counts as read.
bool number_to_double(std::string_view token, double& out) {
  const char* end = token.data() + token.size();
  auto r = std::from_chars(token.data(), end, out);
  if (r.ec == std::errc()) return true;
  // Out of range: too large, or too small. The decimal exponent of the first significant digit
  // tells which; the two sides lie hundreds of powers of ten apart.
  size_t sign = token[0] == '-' ? 1 : 0;
  size_t e = token.find_first_of("eE");
  std::string_view mantissa = token.substr(sign, e == std::string_view::npos ? e : e - sign);
  size_t point = mantissa.find('.');
  std::string_view whole = mantissa.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  int64_t lead = 0;
  size_t nz = whole.find_first_not_of('0');
  if (nz != std::string_view::npos) {
    // The power of ten of the first significant digit: "250" gives 2, and "0.004" gives -3 in the
    // other branch. That branch finds a nonzero digit, because a mantissa of zeros alone is never
    // out of range.
    lead = static_cast<int64_t>(whole.size() - nz) - 1;
  } else {
    lead = -static_cast<int64_t>(fraction.find_first_not_of('0')) - 1;
  }
  int64_t exp = 0;
  if (e != std::string_view::npos) {
    size_t d = e + 1;
    bool neg = token[d] == '-';
    if (token[d] == '-' || token[d] == '+') ++d;
    for (; d < token.size(); ++d) {
      // Growth stops once the value reaches a million, so an exponent of any length cannot
      // overflow the integer.
      if (exp < 1000000) exp = exp * 10 + (token[d] - '0');
    }
    if (neg) exp = -exp;
  }
  // "1e400" gives 0 + 400 and is refused; "-2.5e-400" gives 0 - 400 and becomes -0.0.
  if (lead + exp >= 0) return false;
  out = token[0] == '-' ? -0.0 : 0.0;
  return true;
}
