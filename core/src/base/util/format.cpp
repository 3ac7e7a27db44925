// Amounts are formatted from whole cents, so the digits never show a floating-point residue.
#include "util/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "util/json_out.h"
#include "util/lang.h"

double round_cents(double x) { return std::round(x * 100.0) / 100.0; }

double round_qty(double x) { return std::round(x * 1000.0) / 1000.0; }

std::string format_amount(double x) {
  int64_t cents = 0;
  if (!std::isnan(x)) {
    double c = std::round(std::fabs(x) * 100.0);
    // 2^63 is the first double beyond the range; every smaller one converts exactly.
    cents =
        c >= 9223372036854775808.0 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(c);
  }
  const bool en = lang_is_en();
  const char group = en ? ',' : '.';
  const char mark = en ? '.' : ',';

  std::string digits = std::to_string(cents / 100);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 5);
  if (x < 0 && cents > 0) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(group);
    out.push_back(digits[i]);
  }
  int64_t frac = cents % 100;
  out.push_back(mark);
  out.push_back(static_cast<char>('0' + frac / 10));
  out.push_back(static_cast<char>('0' + frac % 10));
  return out;
}

std::string plain_number(double x) {
  if (x == 0) return "0";  // -0.0 included
  if (!std::isfinite(x)) return json_number_text(x);
  // Fixed notation of the shortest digits that read back exactly, so never an exponent: at most
  // 309 digits before the point (the largest double) or 326 characters after a sign (the
  // smallest).
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string percent_text(double rate) { return plain_number(std::round(rate * 10000) / 100); }
