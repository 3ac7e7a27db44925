// Numbers come from std::to_chars, the shortest form that reads back exactly, laid out by hand
// in the writer's own plain or scientific form. Everything writes through a raw pointer into room
// the caller made, so that the client file writer, which writes millions of these, pays no
// bounds check per byte; the std::string forms make the room and then do the same.
#include "util/json_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Which bytes a string escapes, and how: 0 none, 'u' the \u00xx form, else the letter after the
// backslash.
constexpr struct EscapeTable {
  char how[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) how[c] = 'u';
    how[static_cast<unsigned char>('"')] = '"';
    how[static_cast<unsigned char>('\\')] = '\\';
    how[static_cast<unsigned char>('\b')] = 'b';
    how[static_cast<unsigned char>('\t')] = 't';
    how[static_cast<unsigned char>('\n')] = 'n';
    how[static_cast<unsigned char>('\f')] = 'f';
    how[static_cast<unsigned char>('\r')] = 'r';
  }
} kEscape;

}  // namespace

char* put_escaped_json_string(char* p, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  *p++ = '"';
  const char* run = s.data();  // start of the bytes not yet copied
  const char* end = s.data() + s.size();
  for (const char* q = run; q < end; ++q) {
    auto c = static_cast<unsigned char>(*q);
    char how = kEscape.how[c];
    if (how == 0) continue;
    std::memcpy(p, run, static_cast<size_t>(q - run));
    p += q - run;
    run = q + 1;
    *p++ = '\\';
    if (how == 'u') {
      std::memcpy(p, "u00", 3);
      p[3] = kHex[c >> 4];
      p[4] = kHex[c & 0xf];
      p += 5;
    } else {
      *p++ = how;
    }
  }
  std::memcpy(p, run, static_cast<size_t>(end - run));
  p += end - run;
  *p++ = '"';
  return p;
}

char* put_json_int(char* p, int64_t v) { return std::to_chars(p, p + 24, v).ptr; }

char* put_json_uint(char* p, uint64_t v) { return std::to_chars(p, p + 24, v).ptr; }

namespace {

// Amounts, quantities and most rates sit on the grid of thousandths. Below 1e12 two points of the
// grid are more than two units in the last place apart, so when v is the double nearest to
// c/1000 the decimal c/1000 with its trailing zeros dropped is the shortest text that reads back
// as v, and it is the text the general path lays out; writing it straight from the integer skips
// the shortest-digits search, which is most of a client file's cost. Zero, of either sign, is on
// the grid and comes out as 0.0. Null when v is off the grid, not finite included.
char* put_thousandths(char* p, double v) {
  if (!(std::fabs(v) < 1e12)) return nullptr;
  double scaled = v * 1000.0;
  auto c = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  if (static_cast<double>(c) / 1000.0 != v) return nullptr;
  if (c < 0) *p++ = '-';
  uint64_t m = c < 0 ? static_cast<uint64_t>(-c) : static_cast<uint64_t>(c);
  auto frac = static_cast<unsigned>(m % 1000);
  uint64_t whole = m / 1000;  // below 1e12; most fit the shorter conversion
  if (whole <= UINT32_MAX)
    p = std::to_chars(p, p + 24, static_cast<uint32_t>(whole)).ptr;
  else
    p = std::to_chars(p, p + 24, whole).ptr;
  // The fraction keeps at least one digit and loses its trailing zeros: 500 is ".5", 50 ".05".
  unsigned d0 = frac / 100, d1 = frac / 10 % 10, d2 = frac % 10;
  p[0] = '.';
  p[1] = static_cast<char>('0' + d0);
  p[2] = static_cast<char>('0' + d1);
  p[3] = static_cast<char>('0' + d2);
  return p + (d2 != 0 ? 4 : d1 != 0 ? 3 : 2);
}

}  // namespace

char* put_json_number(char* p, double v) {
  // Negative zero is the residue of a sum or a sign change (-(0.0)); a reply showing "-0,00"
  // would be read as a debt of nothing. The grid writes it as 0.0.
  if (char* end = put_thousandths(p, v)) return end;
  if (!std::isfinite(v)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  // to_chars in scientific form without a precision gives the shortest round-trip digits as
  // "[-]d[.ddd]e±XX"; we take the digits and the exponent and lay them out ourselves.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* q = buf;
  const char* end = res.ptr;
  if (*q == '-') {
    *p++ = '-';
    ++q;
  }
  char digits[32];
  int n = 0;
  while (q < end && *q != 'e') {
    if (*q != '.') digits[n++] = *q;
    ++q;
  }
  int exp = 0;
  std::from_chars(q + 1 + (q[1] == '+' ? 1 : 0), end, exp);

  if (exp < -5 || exp > 15) {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<size_t>(n - 1));
      p += n - 1;
    }
    *p++ = 'e';
    *p++ = exp < 0 ? '-' : '+';
    return std::to_chars(p, p + 8, exp < 0 ? -exp : exp).ptr;
  }
  if (exp < 0) {
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<size_t>(-exp - 1));
    p += -exp - 1;
    std::memcpy(p, digits, static_cast<size_t>(n));
    return p + n;
  }
  int int_digits = exp + 1;
  if (n <= int_digits) {
    std::memcpy(p, digits, static_cast<size_t>(n));
    p += n;
    std::memset(p, '0', static_cast<size_t>(int_digits - n));
    p += int_digits - n;
    std::memcpy(p, ".0", 2);
    return p + 2;
  }
  std::memcpy(p, digits, static_cast<size_t>(int_digits));
  p += int_digits;
  *p++ = '.';
  std::memcpy(p, digits + int_digits, static_cast<size_t>(n - int_digits));
  return p + (n - int_digits);
}

namespace {

// Appends what `put` writes, given the most it can take.
template <class Put>
void append_put(std::string& out, size_t room, Put put) {
  size_t at = out.size();
  out.resize(at + room);
  char* end = put(out.data() + at);
  out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  // The room a text with no byte to escape takes is known exactly, and a long one in a reply
  // should not make the reply six times its size first.
  size_t room = s.size() + 2;
  for (char c : s) {
    if (kEscape.how[static_cast<unsigned char>(c)] != 0) {
      room = json_string_room(s);
      break;
    }
  }
  append_put(out, room, [&](char* p) { return put_json_string(p, s); });
}

void append_json_number(std::string& out, double v) {
  char buf[kJsonNumberRoom];
  out.append(buf, static_cast<size_t>(put_json_number(buf, v) - buf));
}

void append_json_int(std::string& out, int64_t v) {
  char buf[kJsonNumberRoom];
  out.append(buf, static_cast<size_t>(put_json_int(buf, v) - buf));
}

void append_json_uint(std::string& out, uint64_t v) {
  char buf[kJsonNumberRoom];
  out.append(buf, static_cast<size_t>(put_json_uint(buf, v) - buf));
}

std::string json_number_text(double v) {
  std::string s;
  append_json_number(s, v);
  return s;
}
