/*
 * Runs tables of dates through the date helpers and compares the exact text or number that comes
 * back. Parsing is checked in both languages, since its refusals are worded in the language that
 * LangScope sets. The helpers treat a text that is no date differently: parse_date refuses it,
 * normalized_date hands it back unchanged, and add_days and day_number take it as day 0,
 * 1970-01-01.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/lang_scope.h"

namespace {

TEST(ParseDate, ChecksPartsAndRanges) {
  struct Case {
    const char* text;
    bool ok;
    const char* it;  // the message, or the parts "y m d" when ok
    const char* en;
  };
  // A year has exactly four digits, a month or day one or two, so 02026 and 001 are refused. The
  // hint about the format comes only when the text does not split at its dashes into three parts:
  // '2025--1' splits into 2025, nothing and 1 and gets none, while '2025-01-01-01' has four parts
  // and gets it. Outer blanks are ignored in reading but kept in the quoted text.
  const Case cases[] = {
      {" 2025-3-7 ", true, "2025 3 7", ""},
      {"2024-02-29", true, "2024 2 29", ""},
      {"2028-02-29", true, "2028 2 29", ""},
      {"2000-02-29", true, "2000 2 29", ""},
      {"2025-02-29", false, "Data non valida '2025-02-29'", "Invalid date '2025-02-29'"},
      {"1900-02-29", false, "Data non valida '1900-02-29'", "Invalid date '1900-02-29'"},
      {"2026-02-30", false, "Data non valida '2026-02-30'", "Invalid date '2026-02-30'"},
      {"2026-04-31", false, "Data non valida '2026-04-31'", "Invalid date '2026-04-31'"},
      {"61217-02-02", false, "Data non valida '61217-02-02'", "Invalid date '61217-02-02'"},
      {"02026-12-17", false, "Data non valida '02026-12-17'", "Invalid date '02026-12-17'"},
      {"25-01-01", false, "Data non valida '25-01-01'", "Invalid date '25-01-01'"},
      {"+2025-+01-+01", false, "Data non valida '+2025-+01-+01'", "Invalid date '+2025-+01-+01'"},
      {"2025-001-01", false, "Data non valida '2025-001-01'", "Invalid date '2025-001-01'"},
      {"2025-13-01", false, "Data non valida '2025-13-01'", "Invalid date '2025-13-01'"},
      {"2025-00-10", false, "Data non valida '2025-00-10'", "Invalid date '2025-00-10'"},
      {"2025-01-32", false, "Data non valida '2025-01-32'", "Invalid date '2025-01-32'"},
      {"2025--1", false, "Data non valida '2025--1'", "Invalid date '2025--1'"},
      {"2025-0a-01", false, "Data non valida '2025-0a-01'", "Invalid date '2025-0a-01'"},
      {"99999999999999999999-01-01", false, "Data non valida '99999999999999999999-01-01'",
       "Invalid date '99999999999999999999-01-01'"},
      {"2025/01/01", false, "Data non valida '2025/01/01' (formato AAAA-MM-GG)",
       "Invalid date '2025/01/01' (format YYYY-MM-DD)"},
      {"2025-01-01-01", false, "Data non valida '2025-01-01-01' (formato AAAA-MM-GG)",
       "Invalid date '2025-01-01-01' (format YYYY-MM-DD)"},
      {" ", false, "Data non valida ' ' (formato AAAA-MM-GG)",
       "Invalid date ' ' (format YYYY-MM-DD)"},
  };
  for (const auto& c : cases) {
    for (Lang l : {Lang::it, Lang::en}) {
      LangScope scope(l);
      auto r = parse_date(c.text);
      // Stops the test on a mismatch, because the branches below read either the value or the
      // error, and only one of them exists.
      ASSERT_EQ(r.has_value(), c.ok) << c.text;
      if (c.ok) {
        EXPECT_EQ(
            std::to_string(r->year) + " " + std::to_string(r->month) + " " + std::to_string(r->day),
            c.it);
      } else {
        EXPECT_EQ(r.error(), l == Lang::en ? c.en : c.it);
      }
    }
  }
}

TEST(Dates, NormalizedDateWritesADayAsYearMonthDay) {
  EXPECT_EQ(normalized_date("2026-1-5"), "2026-01-05");
  EXPECT_EQ(normalized_date(" 2026-12-31 "), "2026-12-31");
  EXPECT_EQ(normalized_date("2026-02-30"), "2026-02-30");  // no day: left as it is
  EXPECT_EQ(normalized_date(""), "");
}

TEST(Dates, PeriodAndYearOfDate) {
  struct Case {
    const char* date;
    int32_t period;
    int32_t year;
  };
  // A period is year * 100 + month, and a half that cannot be read counts as 0 by itself:
  // '20x5-03-01' gives 0 * 100 + 3. The month needs two digits, so '2025-3-15' gives 202500 where
  // its normalized form gives 202503.
  const Case cases[] = {
      {"2025-03-15", 202503, 2025},
      {"2025-3-15", 202500, 2025},
      {"2025-12", 202512, 2025},
      {"2025", 202500, 2025},
      {"abc", 0, 0},
      {"20x5-03-01", 3, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(period_key(c.date), c.period) << c.date;
    EXPECT_EQ(year_of_date(c.date), c.year) << c.date;
  }
}

TEST(Dates, AddDaysUsesCalendarArithmetic) {
  struct Case {
    const char* date;
    int64_t days;
    const char* out;
  };
  // A text that is no date starts from 1970-01-01, so 30 days on is 1970-01-31. From 2025-01-31,
  // 28 days reach the end of February and 2 more reach 2025-03-02.
  const Case cases[] = {
      {"2024-02-28", 1, "2024-02-29"},   {"2025-12-31", 1, "2026-01-01"},
      {"no date", 30, "1970-01-31"},     {"2025-02-30", 0, "1970-01-01"},
      {"2025-01-31", 30, "2025-03-02"},  {"2025-03-01", -1, "2025-02-28"},
      {"2000-03-01", -1, "2000-02-29"},  {"1900-03-01", -1, "1900-02-28"},
      {"2025-3-7", 0, "2025-03-07"},     {"25-01-01", 0, "1970-01-01"},
      {"2025-01-01", 365, "2026-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(add_days(c.date, c.days), c.out) << c.date;
  // Far out of any real range, but no overflow.
  EXPECT_FALSE(add_days("9223372036854775807-12-31", INT64_MAX).empty());
  EXPECT_FALSE(add_days("2025-01-01", INT64_MIN).empty());

  // Day numbers count the same calendar; a text that is not a date is day 0.
  EXPECT_EQ(day_number("1970-01-02"), 1);
  EXPECT_EQ(day_number("2025-03-01") - day_number("2025-02-01"), 28);
  // The same 0 as for 1970-01-01, so the number alone cannot tell that date from a bad text.
  EXPECT_EQ(day_number("no date"), 0);
}

// Day numbers written back as dates: leap days, the turn of 1970 and centuries that are or are
// not leap years, both ways.
TEST(Dates, DateFromDaysIsTheInverseOfDayNumber) {
  struct Case {
    int64_t days;
    const char* date;
  };
  // Neighbouring numbers pin the leap days: 19781 to 19783 pass through 2024-02-29, while 19416
  // and 19417 go straight from February 28 to March 1. Days before 1970 are negative: 1600-01-01
  // lies 370 * 365 days and 90 leap days back, hence -135140.
  const Case cases[] = {
      {0, "1970-01-01"},      {-1, "1969-12-31"},      {19781, "2024-02-28"},
      {19782, "2024-02-29"},  {19783, "2024-03-01"},   {19416, "2023-02-28"},
      {19417, "2023-03-01"},  {11016, "2000-02-29"},   {-25508, "1900-03-01"},
      {-25509, "1900-02-28"}, {-135140, "1600-01-01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_from_days(c.days), c.date) << c.days;
    EXPECT_EQ(day_number(c.date), c.days) << c.date;
  }
}

TEST(Dates, MonthEndIsTheDayBeforeTheNextMonth) {
  struct Case {
    int32_t year, month;
    const char* date;
  };
  // The day after each of these is the first of a month, in the next year for December. The
  // five-digit year is written in full, though parse_date would refuse it.
  const Case cases[] = {
      {2024, 2, "2024-02-29"}, {2026, 2, "2026-02-28"},    {2026, 12, "2026-12-31"},
      {1900, 2, "1900-02-28"}, {2000, 2, "2000-02-29"},    {2025, 1, "2025-01-31"},
      {2025, 4, "2025-04-30"}, {99999, 12, "99999-12-31"},
  };
  for (const auto& c : cases) {
    Result<std::string> d = month_end_date(c.year, c.month);
    ASSERT_TRUE(d) << c.year << "/" << c.month << ": " << d.error();
    EXPECT_EQ(*d, c.date) << c.year << "/" << c.month;
  }
}

// A period run typed with month 13 or 0 must say so rather than post in the neighbouring year.
TEST(Dates, MonthEndRefusesAMonthOutsideTheYear) {
  LangScope en(Lang::en);
  // The two int32 limits would overflow in a month - 1 or month + 1, so the range has to be
  // checked before such arithmetic.
  for (int32_t month : {0, 13, -1, 25, INT32_MIN, INT32_MAX}) {
    Result<std::string> d = month_end_date(2025, month);
    ASSERT_FALSE(d) << month;
    EXPECT_EQ(d.error(),
              "Period " + std::to_string(month) + " is not valid: enter a month from 1 to 12");
  }
  LangScope it(Lang::it);
  EXPECT_EQ(month_end_date(2025, 13).error(), "Periodo 13 non valido: indicare un mese da 1 a 12");
}

}  // namespace
