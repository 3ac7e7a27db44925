// Numbers come from std::to_chars, the shortest form that reads back exactly, laid out by hand
// in the writer's own plain or scientific form.
#include "util/json_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    out.push_back('\\');
    switch (c) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '\b':
        out.push_back('b');
        break;
      case '\t':
        out.push_back('t');
        break;
      case '\n':
        out.push_back('n');
        break;
      case '\f':
        out.push_back('f');
        break;
      case '\r':
        out.push_back('r');
        break;
      default:
        out.append("u00", 3);
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xf]);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

namespace {

// Amounts, quantities and most rates sit on the grid of thousandths. Below 1e12 two points of the
// grid are more than two units in the last place apart, so when v is the double nearest to
// c/1000 the decimal c/1000 with its trailing zeros dropped is the shortest text that reads back
// as v, and it is the text the general path lays out; writing it straight from the integer skips
// the shortest-digits search, which is most of a client file's cost.
bool append_thousandths(std::string& out, double v) {
  if (!(v > -1e12 && v < 1e12)) return false;
  double scaled = v * 1000.0;
  auto c = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  if (static_cast<double>(c) / 1000.0 != v) return false;
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  uint64_t m = c < 0 ? static_cast<uint64_t>(-c) : static_cast<uint64_t>(c);
  int frac = static_cast<int>(m % 1000);
  m /= 1000;
  int decimals = 3;
  while (decimals > 1 && frac % 10 == 0) {
    frac /= 10;
    --decimals;
  }
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (c < 0) *--p = '-';
  out.append(p, static_cast<size_t>(end - p));
  return true;
}

}  // namespace

void append_json_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out.append("null", 4);
    return;
  }
  // Negative zero is the residue of a sum or a sign change (-(0.0)); a reply showing "-0,00"
  // would be read as a debt of nothing.
  if (v == 0.0) {
    out.append("0.0");
    return;
  }
  if (append_thousandths(out, v)) return;
  // to_chars in scientific form without a precision gives the shortest round-trip digits as
  // "[-]d[.ddd]e±XX"; we take the digits and the exponent and lay them out ourselves.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const char* p = buf;
  const char* end = res.ptr;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  char digits[32];
  int n = 0;
  while (p < end && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int exp = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exp);

  if (exp < -5 || exp > 15) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits + 1, n - 1);
    }
    out.push_back('e');
    out.push_back(exp < 0 ? '-' : '+');
    char eb[8];
    auto er = std::to_chars(eb, eb + sizeof eb, exp < 0 ? -exp : exp);
    out.append(eb, er.ptr - eb);
    return;
  }
  if (exp < 0) {
    out.append("0.", 2);
    out.append(static_cast<size_t>(-exp - 1), '0');
    out.append(digits, n);
    return;
  }
  int int_digits = exp + 1;
  if (n <= int_digits) {
    out.append(digits, n);
    out.append(static_cast<size_t>(int_digits - n), '0');
    out.append(".0", 2);
  } else {
    out.append(digits, int_digits);
    out.push_back('.');
    out.append(digits + int_digits, n - int_digits);
  }
}

void append_json_int(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr - buf);
}

void append_json_uint(std::string& out, uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr - buf);
}

std::string json_number_text(double v) {
  std::string s;
  append_json_number(s, v);
  return s;
}
