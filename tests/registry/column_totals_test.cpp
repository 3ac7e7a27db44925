// The screen adds a Σ row under the columns that a table states to add up, and under no other: a
// price, a cumulative or a balance carried from row to row has no total, and neither has a column
// whose rows are in two currencies or two units. Each report is run on a client with stock of
// two units in both companies, an order, an asset and open items.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/asset_client.h"
#include "support/mm_client.h"

namespace column_totals_test {

using nlohmann::json;

// RM101 (unit PC) in plants 1010 and 1710, TG101 (unit EA) in 1010; an order of both; an asset
// of 6,000.00 over 60 months; a customer invoice in each company.
const State& client() {
  static const State s = [] {
    State st = mm_test::client();
    mm_test::put_stock(st, "RM101", 10);
    mm_test::put_stock(st, "RM101", 3, "0002", "1710");
    mm_test::put_stock(st, "TG101", 4.5);
    mm_test::order_po(st, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}},
                                       {{"mat", "TG101"}, {"qty", 4}, {"price", 5}}}));
    asset_client::acquire(st, asset_client::create(st, "1010", 60), 6000, "2024-03-15");
    fi_client::invoice(st, "FB70", 500);
    fi_client::invoice(st, "FB70", 700, {{"company", "1710"}});
    return st;
  }();
  return s;
}

std::vector<std::string> adding(const ReportTable& t) {
  std::vector<std::string> keys;
  for (const ReportCol& c : t.cols) {
    if (c.adds) keys.push_back(c.key);
  }
  return keys;
}

TEST(ColumnTotals, OnlyColumnsOfOneUnitAndCurrencyThatAddUpStateATotal) {
  struct Case {
    const char* code;
    json params;
    std::vector<std::string> adds;
  };
  const std::string asset = client().assets.back().id;
  const Case cases[] = {
      // Prices never add; quantities of two units and values of two companies neither.
      {"MMBE", json::object(), {}},
      {"MMBE", {{"material", "RM101"}}, {"qty"}},
      {"MMBE", {{"material", "TG101"}}, {"qty", "value"}},
      {"MB51", json::object(), {}},
      {"MB51", {{"material", "RM101"}}, {"qty"}},
      {"MB51", {{"material", "TG101"}}, {"qty", "amt"}},
      {"ME2N", json::object(), {}},
      // The last row carries the others forward: no column is a sum of its rows.
      {"FF7A", {{"company", "1010"}}, {}},
      // Each year starts with the book value the last one ended with.
      {"AW01N", {{"asset", asset}}, {"dep"}},
      {"KE5Z", json::object(), {}},
      {"FBL5N", {{"company", "1710"}}, {"amt"}},
  };
  for (const Case& c : cases) {
    State s = client();
    Result<TxResult> r = fi_client::run(s, c.code, c.params);
    ASSERT_TRUE(r) << c.code << ": " << r.error();
    ASSERT_TRUE(r->main) << c.code;
    EXPECT_EQ(adding(*r->main), c.adds) << c.code << " " << c.params.dump();
  }
}

}  // namespace column_totals_test
