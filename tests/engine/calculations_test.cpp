/*
 * Checks the lookups and sums that turn stored records into a tax rate, an activity rate, a
 * customer's credit exposure and a line's profit center. Each test builds its own few records, so
 * none depends on another or on the order they run in. The records include near misses, such as
 * another company, a cleared line or an unknown account, chosen so that a rule applied too widely
 * changes the expected number.
 */
#include "engine/calculations.h"

#include <gtest/gtest.h>

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// An unknown code gives 0 and no error, so it looks the same as an exempt one. Case and trailing
// blanks count: "a1" and "V1 " are unknown.
TEST(Calculations, TaxRateMatchesTheCodeExactly) {
  struct Case {
    const char* code;
    double rate;
  };
  const Case cases[] = {{"A1", 0.22}, {"V1", 0.22}, {"A2", 0.10}, {"V2", 0.10}, {"A3", 0.04},
                        {"V3", 0.04}, {"A0", 0},    {"", 0},      {"a1", 0},    {"V1 ", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(tax_rate(c.code), c.rate) << c.code;
}

TEST(Calculations, ActivityRateFallsBackToTheLatestYear) {
  // The years are out of order and 2026 appears twice, so position in the list matters as well as
  // the year.
  std::vector<ActRate> rates = {
      {"1101", "LAB", 2024, 40}, {"1101", "LAB", 2026, 50}, {"1101", "LAB", 2026, 55},
      {"1101", "MCH", 2025, 90}, {"1102", "LAB", 2025, 70}, {"1101", "LAB", 2023, 30},
  };
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2024), 40);
  // The 2025 records belong to another activity or cost center and must not be taken.
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2025), 55);  // 2026, the later record
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2026), 50);  // the first of that year
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1103", "LAB", 2025), 0);
}

// Of one company only: another company's items and orders are in another currency.
TEST(Calculations, CreditExposureCountsOpenReceivablesAndUnbilledOrdersOfTheCompany) {
  State st;
  st.gl = {GlAccount{.id = "12100000", .recon = "AR"}, GlAccount{.id = "40000000", .typ = "PL"}};
  Line ar{.gl = "12100000", .amt = 1220, .bp = "C1"};
  Line cleared{.gl = "12100000", .amt = 500, .bp = "C1", .clr = "140000001"};
  Line revenue{.gl = "40000000", .amt = -1000, .bp = "C1"};
  // An account missing from the chart is passed over, so the 77 adds nothing.
  Line unknown{.gl = "99999999", .amt = 77, .bp = "C1"};
  Line other{.gl = "12100000", .amt = 300, .bp = "C2"};
  st.journal.push_back(JDoc{.company = "1010", .lines = {ar, cleared, revenue, unknown, other}});
  st.journal.push_back(JDoc{.company = "1710", .lines = {ar}});
  st.sos.push_back(
      So{.cust = "C1",
         .company = "1010",
         .items = {SoItem{.qty = 10, .net = 1000, .tax = 220, .bill_qty = 4},
                   SoItem{.qty = 2, .net = 50, .bill_qty = 3}, SoItem{.qty = 0, .net = 999}}});
  st.sos.push_back(So{.cust = "C1", .company = "1710", .items = {SoItem{.qty = 1, .net = 10}}});
  st.sos.push_back(So{.cust = "C2", .company = "1010", .items = {SoItem{.qty = 1, .net = 10}}});
  auto e = credit_exposure(st, "C1", "1010");
  EXPECT_DOUBLE_EQ(e.open_items, 1220);
  // Of the first item 6 of 10 are unbilled: (1000 + 220) * 6 / 10 = 732. The second is billed
  // beyond its quantity and counts as nothing, not as a negative amount; the third has quantity
  // zero and must not be divided by it.
  EXPECT_DOUBLE_EQ(e.open_orders, 732);
  e = credit_exposure(st, "C1", "1710");
  EXPECT_DOUBLE_EQ(e.open_items, 1220);
  EXPECT_DOUBLE_EQ(e.open_orders, 10);

  // The listing over all customers gives each one the figures it gets alone.
  auto all = credit_exposures(st, "1010");
  for (const char* id : {"C1", "C2"}) {
    auto one = credit_exposure(st, id, "1010");
    ASSERT_TRUE(all.count(id)) << id;
    // Compared exactly, without the tolerance used above: both functions must arrive at the very
    // same doubles.
    EXPECT_EQ(all.at(id).open_items, one.open_items) << id;
    EXPECT_EQ(all.at(id).open_orders, one.open_orders) << id;
  }
}

TEST(Calculations, LineProfitCenterTakesTheFirstRuleThatApplies) {
  State st;
  // Center 1199 and order 400002 exist without a profit center, and differ: the center ends the
  // search with an empty result, the order passes it on to the material.
  st.ccs = {CostCenter{.id = "1101", .pc = "YB110"}, CostCenter{.id = "1199"}};
  st.orders = {Order{.id = "400001", .pc = "YB120"}, Order{.id = "400002"}};
  st.materials = {Material{.id = "RM101", .pc = "YB130"}};
  // Another company's asset of the same number is not the line's.
  st.assets = {Asset{.id = "AS1", .company = "1710", .cc = "1199"},
               Asset{.id = "AS1", .company = "1010", .cc = "1101"},
               Asset{.id = "AS2", .company = "1010", .cc = "NOPE"}};
  struct Case {
    Line line;
    const char* pc;
  };
  const Case cases[] = {
      {Line{.cc = "1101", .pc = "YB999"}, "YB999"},
      {Line{.cc = "1101", .order = "400001"}, "YB110"},
      {Line{.cc = "1199", .order = "400001"}, ""},  // an existing cost center wins, even empty
      {Line{.cc = "NOPE", .material = "RM101"}, "YB130"},
      {Line{.order = "400002", .material = "RM101"}, "YB130"},
      {Line{.order = "400001"}, "YB120"},
      {Line{.asset = "AS1"}, "YB110"},
      {Line{.asset = "AS2"}, "YB900"},
      {Line{}, "YB900"},
  };
  for (const auto& c : cases) EXPECT_EQ(line_profit_center(st, "1010", c.line), c.pc);
}

}  // namespace
