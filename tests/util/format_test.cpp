/*
 * Checks the rounding of amounts and quantities and the two ways of writing a number:
 * format_amount with two decimals and the grouping of the current language, plain_number as short
 * as possible with a decimal point. Halves round away from zero, but it is the binary value that
 * counts, so 1.005 goes down to 1.00. A result of zero is written without a minus sign.
 */
#include "util/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "support/lang_scope.h"

namespace {

TEST(FormatAmount, GroupsThousandsInBothLanguages) {
  struct Case {
    double x;
    const char* it;
    const char* en;
  };
  // Rounding comes before grouping, so 999.999 becomes 1,000.00, and before the sign, so -0.004
  // loses its minus. NaN is written as zero and infinity as the largest int64 count of cents.
  const Case cases[] = {
      {0, "0,00", "0.00"},
      {-1234567.891, "-1.234.567,89", "-1,234,567.89"},
      {999.999, "1.000,00", "1,000.00"},
      {1000000, "1.000.000,00", "1,000,000.00"},
      {123456, "123.456,00", "123,456.00"},
      {12.3, "12,30", "12.30"},
      {-0.004, "0,00", "0.00"},
      {-6.8e-13, "0,00", "0.00"},
      {-0.005, "-0,01", "-0.01"},
      {-0.0, "0,00", "0.00"},
      {1.005, "1,00", "1.00"},  // 1.005 * 100 lies just below 100.5
      {12.345, "12,35", "12.35"},
      {std::numeric_limits<double>::quiet_NaN(), "0,00", "0.00"},
      {std::numeric_limits<double>::infinity(), "92.233.720.368.547.758,07",
       "92,233,720,368,547,758.07"},
  };
  for (const auto& c : cases) {
    {
      LangScope it(Lang::it);
      EXPECT_EQ(format_amount(c.x), c.it) << c.x;
    }
    LangScope en(Lang::en);
    EXPECT_EQ(format_amount(c.x), c.en) << c.x;
  }
}

TEST(FormatAmount, ANewThreadWritesItalian) {
  LangScope en(Lang::en);
  std::string other;
  // The join has to come before the comparison, since the thread writes to other by reference.
  std::thread([&] { other = format_amount(1234.5); }).join();
  EXPECT_EQ(other, "1.234,50");
}

TEST(RoundCents, RoundsHalfAwayFromZero) {
  struct Case {
    double x;
    double cents;
  };
  const Case cases[] = {
      {0.125, 0.13}, {-0.125, -0.13}, {12.345, 12.35}, {-12.345, -12.35},
      {1.005, 1.0},  {0.004, 0.0},    {100, 100},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_cents(c.x), c.cents) << c.x;
}

TEST(PlainNumber, ShortestFormWithoutGroupingOrTrailingZeros) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {{10, "10"},
                        {2.5, "2.5"},
                        {0.125, "0.125"},
                        {-3, "-3"},
                        {0, "0"},
                        {-0.0, "0"},
                        {1234567, "1234567"},
                        {1.0 / 3, "0.3333333333333333"},
                        {1e20, "100000000000000000000"},
                        {1e-7, "0.0000001"}};
  for (const auto& c : cases) EXPECT_EQ(plain_number(c.x), c.text) << c.x;
}

TEST(RoundQty, ThreeDecimalsHalvesAwayFromZero) {
  // Compared exactly: 0.1 + 0.2 is slightly above 0.3 and must land on the very double that 0.3
  // names.
  EXPECT_EQ(round_qty(0.1 + 0.2), 0.3);
  EXPECT_EQ(round_qty(0.0625), 0.063);  // exactly half a thousandth above 0.062
  EXPECT_EQ(round_qty(-0.0625), -0.063);
  EXPECT_EQ(round_qty(10.0004), 10);
}

}  // namespace
