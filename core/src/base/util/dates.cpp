// Hinnant's day-count algorithms, with years and day counts held to a range in which nothing
// overflows, so every text gives some date and none makes the arithmetic undefined.
#include "util/dates.h"

#include <charconv>

#include "util/lang.h"
#include "util/text.h"

namespace {

// Years and day counts are held to a range in which no product overflows; no real date comes
// near it.
constexpr int64_t kYearLimit = 1'000'000'000'000;
constexpr int64_t kDayLimit = 365'000'000'000'000;

int64_t clamp64(int64_t v, int64_t limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

// A 64-bit integer of decimal digits with an optional leading "+".
bool read_int64(std::string_view s, int64_t& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An optional sign and digits, the whole text; anything else is 0.
int32_t int_or_zero(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return 0;
  return v;
}

int64_t days_in_month(int64_t year, int64_t month) {
  static constexpr int64_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void append_padded(std::string& out, int64_t v, size_t width) {
  std::string digits = std::to_string(v);
  if (digits.size() < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

Result<DateParts> parse_date(std::string_view text) {
  std::string_view s = utf8_trim(text);
  std::string_view parts[3];
  size_t n = 0;
  size_t start = 0;
  for (size_t i = 0; i <= s.size() && n <= 3; ++i) {
    if (i == s.size() || s[i] == '-') {
      if (n < 3) parts[n] = s.substr(start, i - start);
      ++n;
      start = i + 1;
    }
  }
  if (n != 3) {
    return Err(fill(lang_text("Data non valida '{}' (formato AAAA-MM-GG)",
                              "Invalid date '{}' (format YYYY-MM-DD)"),
                    text));
  }
  // Digits only, of the widths a date has: a year of other than four digits would be cut into a
  // period of another year by every reader of fixed positions.
  auto digits = [](std::string_view p, size_t lo, size_t hi) {
    if (p.size() < lo || p.size() > hi) return false;
    for (char c : p) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  DateParts d;
  if (!digits(parts[0], 4, 4) || !digits(parts[1], 1, 2) || !digits(parts[2], 1, 2) ||
      !read_int64(parts[0], d.year) || !read_int64(parts[1], d.month) ||
      !read_int64(parts[2], d.day) || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > days_in_month(d.year, d.month)) {
    return Err(fill(lang_text("Data non valida '{}'", "Invalid date '{}'"), text));
  }
  return d;
}

std::string normalized_date(std::string_view text) {
  Result<DateParts> d = parse_date(text);
  return d ? date_text(*d) : std::string(text);
}

int32_t year_of_date(std::string_view date) {
  return date.size() >= 4 ? int_or_zero(date.substr(0, 4)) : 0;
}

int32_t date_month(std::string_view date) {
  return date.size() >= 7 ? int_or_zero(date.substr(5, 2)) : 0;
}

int32_t period_key(std::string_view date) { return year_of_date(date) * 100 + date_month(date); }

std::string add_days(std::string_view date, int64_t days) {
  DateParts p{1970, 1, 1};
  if (auto d = parse_date(date)) p = *d;
  const int64_t z =
      days_from_civil(clamp64(p.year, kYearLimit), p.month, p.day) + clamp64(days, kDayLimit);
  return date_text(civil_from_days(z));
}

int64_t day_number(std::string_view date) {
  Result<DateParts> p = parse_date(date);
  if (!p) return 0;
  return days_from_civil(clamp64(p->year, kYearLimit), p->month, p->day);
}

bool within_four_digit_years(std::string_view date, int64_t days) {
  // Compared as a difference, so that no number of days can overflow the sum.
  return days <= days_from_civil(9999, 12, 31) - day_number(date);
}

Result<std::string> month_end_date(int32_t year, int32_t month) {
  if (month < 1 || month > 12) {
    return Err(fill(lang_text("Periodo {} non valido: indicare un mese da 1 a 12",
                              "Period {} is not valid: enter a month from 1 to 12"),
                    std::to_string(month)));
  }
  const int64_t next_year = month == 12 ? int64_t{year} + 1 : year;
  const int64_t next_month = month == 12 ? 1 : month + 1;
  return date_text(civil_from_days(days_from_civil(next_year, next_month, 1) - 1));
}

int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateParts civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

std::string date_from_days(int64_t days) { return date_text(civil_from_days(days)); }

std::string date_text(const DateParts& date) {
  std::string out;
  if (date.year < 0) out.push_back('-');
  append_padded(out, date.year < 0 ? -date.year : date.year, 4);
  out.push_back('-');
  append_padded(out, date.month, 2);
  out.push_back('-');
  append_padded(out, date.day, 2);
  return out;
}

std::string timestamp_text(int64_t seconds) {
  const int64_t t = seconds < 0 ? 0 : seconds;
  const int64_t secs = t % 86400;
  std::string out = date_text(civil_from_days(t / 86400));
  out.push_back('T');
  append_padded(out, secs / 3600, 2);
  out.push_back(':');
  append_padded(out, secs / 60 % 60, 2);
  out.push_back(':');
  append_padded(out, secs % 60, 2);
  return out;
}
