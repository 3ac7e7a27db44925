/*
 * Checks how an exchange rate is picked for two currencies and a date. The first test calls
 * find_fx_rate, which looks in the stated direction and may come back empty; the other two call
 * fx_rate, which also tries the opposite direction and a path through EUR, and still returns a
 * number when the table has nothing to offer.
 */
#include "engine/fx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/state.h"

namespace {

TEST(FxRate, FindsTheRateValidOnTheDate) {
  State st;
  st.fx = {{"EUR", "USD", 1.10, "2025-01-01"}, {"EUR", "USD", 1.20, "2025-03-01"},
           {"EUR", "GBP", 0.80, "2025-01-01"}, {"EUR", "GBP", 0.82, "2025-01-01"},
           {"EUR", "GBP", 0.90, "2024-12-01"}, {"EUR", "CHF", 0.95, "2025-01-01"},
           {"EUR", "CHF", 0.96, "2025-01-01"}};
  struct Case {
    const char* to;
    const char* date;
    double rate;
  };
  const Case cases[] = {
      {"USD", "2025-02-15", 1.10}, {"USD", "2025-03-01", 1.20},
      {"USD", "2099-01-01", 1.20}, {"USD", "2024-12-31", 1.10},  // none valid yet: the earliest
      {"GBP", "2025-06-30", 0.82},  // equal dates: the last in the table
      {"GBP", "2024-12-15", 0.90}, {"CHF", "2024-06-30", 0.95},  // earliest fallback: the first of
                                                                 // equal dates
  };
  for (const auto& c : cases) {
    auto r = find_fx_rate(st, "EUR", c.to, c.date);
    ASSERT_TRUE(r) << c.to << " " << c.date;
    EXPECT_DOUBLE_EQ(*r, c.rate) << c.to << " " << c.date;
  }
  EXPECT_FALSE(find_fx_rate(st, "USD", "EUR", "2025-02-15"));  // only the stated direction
}

TEST(FxRate, DirectInverseCrossOrPar) {
  State st;
  st.fx = {{"EUR", "USD", 1.25, "2025-01-01"},
           {"EUR", "GBP", 0.85, "2025-01-01"},
           {"JPY", "EUR", 0.0062, "2025-01-01"},
           {"CHF", "EUR", 1.05, "2025-01-01"},
           {"EUR", "CHF", 0.90, "2025-06-01"}};
  struct Case {
    const char* from;
    const char* to;
    double rate;
  };
  // USD to GBP has no row either way, so it passes through EUR: 1 / 1.25 = 0.8, times 0.85 gives
  // 0.68. SEK has no row, so even CHF, which has one to EUR, converts to it at 1.
  const Case cases[] = {
      {"EUR", "EUR", 1},
      {"EUR", "USD", 1.25},
      {"USD", "EUR", 0.8},
      {"USD", "GBP", 0.8 * 0.85},
      {"GBP", "USD", 1.25 / 0.85},
      {"JPY", "USD", 0.0062 * 1.25},
      {"USD", "JPY", 0.8 / 0.0062},
      {"CHF", "EUR", 1.05},  // a direct rate wins over a more recent inverse one
      {"CHF", "SEK", 1},
      {"SEK", "NOK", 1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(fx_rate(st, c.from, c.to, "2025-07-01"), c.rate, 1e-12) << c.from << c.to;
  }
}

// A stored zero counts as a found rate, not as a missing one: read directly it gives 0, read
// inversely 1 / 0. Callers have to check the result before they convert with it.
TEST(FxRate, StoredZeroGivesZeroOrInfinity) {
  State st;
  st.fx = {{"EUR", "USD", 0, "2025-01-01"}};
  EXPECT_EQ(fx_rate(st, "EUR", "USD", "2025-02-01"), 0);
  EXPECT_TRUE(std::isinf(fx_rate(st, "USD", "EUR", "2025-02-01")));
}

}  // namespace
