// Dates and times: the texts "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" that the system stores, and
// the one implementation of calendar arithmetic behind them. No other file counts days.
//
// The calendar is the proleptic Gregorian one, counted in days from 1970-01-01 (Hinnant's
// algorithms). Texts are read leniently where the system's rules say so: `year_of_date`,
// `date_month` and `period_key` read fixed character positions and give 0 for what is not a
// number, while `parse_date` is the strict reader that a date parameter must pass. Those
// positions are right because every date the system keeps is YYYY-MM-DD: a date that is read is
// kept as `normalized_date` writes it, and a client file's date of the older unpadded form is
// read as that day.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

struct DateParts {
  int64_t year = 0;
  int64_t month = 0;
  int64_t day = 0;
};

// A day of the calendar: a year of four digits, a month of one or two and a day of one or two,
// separated by "-", the day within its month's length (2025-02-29 and 2026-04-31 are refused,
// 2024-02-29 is a day). A text that is not one fails with the invalid-date message.
Result<DateParts> parse_date(std::string_view text);
// The date as YYYY-MM-DD when `parse_date` takes the text ("2026-3-5" gives "2026-03-05"); any
// other text unchanged.
std::string normalized_date(std::string_view text);

// The first four characters as an integer, 0 when they are not one.
int32_t year_of_date(std::string_view date);
// Characters six and seven as an integer, 0 when there are none or they are not a number.
int32_t date_month(std::string_view date);
// Year * 100 + month, as the two readers above give them: "2025-3-15" gives 202500, which
// matches no ordinary posting period.
int32_t period_key(std::string_view date);

// The date `days` later as YYYY-MM-DD; a text that is not a date counts as 1970-01-01.
std::string add_days(std::string_view date, int64_t days);
// Whether the date `days` after `date` lies on or before 9999-12-31, the last one written with
// four digits of year: dates compare as texts, which a fifth digit would break.
bool within_four_digit_years(std::string_view date, int64_t days);
// The last day of the month: the day before the first day of the month after. A month outside 1
// to 12 is refused with a message: a period run given period 13 would otherwise post, without a
// word, on the last day of January of the next year.
Result<std::string> month_end_date(int32_t year, int32_t month);

// Days since 1970-01-01 and back.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day);
// The days from 1970-01-01 to the date on the same calendar; 0 for a text that is not a date.
int64_t day_number(std::string_view date);
DateParts civil_from_days(int64_t days);
// The date of a day number, as date_text writes it.
std::string date_from_days(int64_t days);
// YYYY-MM-DD, with at least four digits of year and a "-" before a negative one.
std::string date_text(const DateParts& date);

// The date and time of day of a reading of seconds since 1970-01-01 (not before it), as
// YYYY-MM-DDTHH:MM:SS: the date as date_text writes it, "T" and the time.
std::string timestamp_text(int64_t seconds);
