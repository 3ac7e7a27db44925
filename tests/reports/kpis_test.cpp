// The KPI dashboard: the object of a small client whose figures are worked out by hand, the
// worklists on documents made by their transactions, and the rules on the edges of the data
// (no company, a year that is not a number, ledgers, due dates, the chart, valuation).
#include "reports/kpis.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/lookups.h"
#include "support/lang_scope.h"
#include "support/sd_client.h"
#include "util/json_write.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using nlohmann::json;
using sd_test::must;

json gl_lines(std::initializer_list<std::tuple<const char*, double, const char*>> lines) {
  json out = json::array();
  for (auto [gl, amt, dc] : lines) out.push_back({{"gl", gl}, {"amt", amt}, {"dc", dc}});
  return out;
}

TEST(Kpis, ASmallClientComputedByHand) {
  State s = mm_test::client();
  using fi_client::invoice;
  // Revenue 1,000.00 in March, paid; 500.00 in January, due 2025-02-04 and still open.
  const std::string paid = invoice(s, "FB70", 1000, {{"pdate", "2025-03-10"}});
  invoice(s, "FB70", 500, {{"pdate", "2025-01-05"}});
  // An expense of 300.00 in February, blocked for payment.
  invoice(s, "FB60", 300, {{"pdate", "2025-02-10"}, {"pay_block", true}});
  // February: 80.00 on an account of 72 (revenue), 30.00 on one of 73 (expense), 50.00 to the bank.
  must(
      s, "FB50",
      {{"pdate", "2025-02-20"},
       {"lines", gl_lines({{"72000000", 80, "H"}, {"73000000", 30, "S"}, {"11001000", 50, "S"}})}});
  // Last year, the local ledger only and another company: only the bank of the first counts,
  // the leading ledger's view of this company.
  must(s, "FB50",
       {{"pdate", "2024-12-01"},
        {"lines", gl_lines({{"41000000", 999, "H"}, {"11001000", 999, "S"}})}});
  must(s, "FB50L",
       {{"ledger", "2L"},
        {"pdate", "2025-03-01"},
        {"lines", gl_lines({{"41000000", 70, "H"}, {"11001000", 70, "S"}})}});
  must(s, "FB50",
       {{"company", "1710"}, {"lines", gl_lines({{"41000000", 40, "H"}, {"11001000", 40, "S"}})}});
  must(s, "F-28", {{"bp", sd_test::kCustomer}, {"docs", paid}});
  // Stock: 5 of a standard-price material at 10.00 and 3 of a moving-price one at 10.00.
  mm_test::put_stock(s, "FG101", 5);
  mm_test::put_stock(s, "RM101", 3);

  const json k = build_kpis(s, "2025-03-15");
  EXPECT_EQ(
      json_write(k),
      "{\"ap_open\":300.0,\"ar_open\":500.0,\"ar_overdue\":500.0,\"bank\":2049.0,"
      "\"company\":\"1010\",\"counts\":{\"assets\":0,\"bp\":2,\"docs\":10,\"materials\":3,"
      "\"po\":0,\"so\":0},\"expenses\":330.0,\"months\":[{\"cost\":0.0,\"m\":1,\"rev\":500.0},"
      "{\"cost\":330.0,\"m\":2,\"rev\":80.0},{\"cost\":0.0,\"m\":3,\"rev\":1000.0}],"
      "\"profit\":1250.0,\"revenue\":1580.0,\"stock_value\":80.0,\"todos\":{"
      "\"blocked_invoices\":1,\"credit_blocked_orders\":0,\"deliveries_to_bill\":0,"
      "\"open_goods_receipts\":0,\"orders_to_deliver\":0},\"year\":2025}");

  // The day the open receivable falls due it is not overdue yet; a year that is not a number
  // leaves the profit and loss empty and the balances as they are.
  EXPECT_EQ(build_kpis(s, "2025-02-04")["ar_overdue"], 0.0);
  EXPECT_EQ(build_kpis(s, "2025-02-05")["ar_overdue"], 500.0);
  const json none = build_kpis(s, "x025-03-15");
  EXPECT_EQ(none["year"], 0);
  EXPECT_EQ(none["revenue"], 0.0);
  EXPECT_EQ(none["profit"], 0.0);
  EXPECT_EQ(none["months"], json::array());
  EXPECT_EQ(none["bank"], 2049.0);
  EXPECT_EQ(none["ar_open"], 500.0);
  // Last year's figures are last year's documents.
  EXPECT_EQ(build_kpis(s, "2024-06-30")["revenue"], 999.0);
}

TEST(Kpis, WorklistsCountWhatWaitsForItsNextStep) {
  LangScope en(Lang::en);
  State s = sd_test::client();
  // Two items of one order waiting for goods (one partly received), and an order received in full.
  std::string po =
      must(s, "ME21N",
           {{"supp", sd_test::kSupplier},
            {"items",
             json::array({{{"mat", "RM101"}, {"qty", 10}}, {{"mat", "TG101"}, {"qty", 4}}})}})
          .docs.at(0)
          .id;
  must(s, "MIGO",
       {{"mvt", "101"}, {"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 4}}})}});
  po =
      must(s, "ME21N",
           {{"supp", sd_test::kSupplier}, {"items", json::array({{{"mat", "RM101"}, {"qty", 1}}})}})
          .docs.at(0)
          .id;
  must(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  // A credit-blocked order, which is never an order to deliver however much of it is open.
  const std::string blocked =
      sd_test::order(s, sd_test::kLimited, json::array({{{"mat", "FG102"}, {"qty", 10}}}));
  ASSERT_TRUE(find<So>(std::as_const(s), blocked)->credit_block);
  // An order to deliver; one delivered and issued, to bill; one delivered without goods issue.
  sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "TG102"}, {"qty", 3}}}));
  sd_test::deliver(
      s, sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "TG102"}, {"qty", 2}}})));
  sd_test::deliver(
      s, sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}})),
      false);

  const json k = build_kpis(s, sd_test::kToday);
  EXPECT_EQ(k["todos"], json({{"blocked_invoices", 0},
                              {"credit_blocked_orders", 1},
                              {"deliveries_to_bill", 1},
                              {"open_goods_receipts", 2},
                              {"orders_to_deliver", 1}}));
  EXPECT_EQ(k["counts"]["po"], 2);
  EXPECT_EQ(k["counts"]["so"], 4);
}

// The rules on the edges, on States written by hand: each case is about one field of one record.
struct EdgeClient : ::testing::Test {
  State s;
  void SetUp() override {
    s.companies.push_back({.code = "1010"});
    s.gl = {{.id = "41000000", .typ = "PL"},
            {.id = "63000000", .typ = "PL"},
            {.id = "94100000", .typ = "SEC"},
            {.id = "12100000", .typ = "BS", .recon = "AR"},
            {.id = "21100000", .typ = "BS", .recon = "AP"},
            {.id = "11001000", .typ = "BS"}};
  }
  JDoc& entry(std::string company, std::string pdate, std::vector<Line> lines,
              std::string ledger = "") {
    s.journal.push_back({.company = company,
                         .doc = std::to_string(s.journal.size() + 1),
                         .year = year_of(pdate),
                         .pdate = pdate,
                         .ledger = ledger,
                         .lines = lines});
    return s.journal.mut_back();
  }
  static int32_t year_of(const std::string& d) {
    return d.size() >= 4 ? std::stoi(d.substr(0, 4)) : 0;
  }
};

TEST_F(EdgeClient, OnlyProfitAndLossAccountsEnterTheResult) {
  entry("1010", "2025-04-01",
        {{.gl = "41000000", .amt = -100},
         {.gl = "94100000", .amt = 40},
         {.gl = "99999999", .amt = 7},
         {.gl = "11001000", .amt = 53}});
  entry("1010", "2025", {{.gl = "63000000", .amt = 5}, {.gl = "11001000", .amt = -5}});
  json k = build_kpis(s, "2025-06-30");
  EXPECT_EQ(k["revenue"], 100.0);
  EXPECT_EQ(k["expenses"], 5.0);
  // A posting date too short for a month counts in month 0.
  EXPECT_EQ(k["months"], json::array({{{"cost", 5.0}, {"m", 0}, {"rev", 0.0}},
                                      {{"cost", 0.0}, {"m", 4}, {"rev", 100.0}}}));
  EXPECT_EQ(k["bank"], 48.0);

  // Without a chart nothing is a profit-and-loss line nor an open item; the bank is still summed.
  entry("1010", "2025-04-02",
        {{.gl = "12100000", .amt = 10, .due = "2025-01-01"}, {.gl = "41000000", .amt = -10}});
  s.gl.clear();
  k = build_kpis(s, "2025-06-30");
  EXPECT_EQ(k["revenue"], 0.0);
  EXPECT_EQ(k["profit"], 0.0);
  EXPECT_EQ(k["months"], json::array());
  EXPECT_EQ(k["ar_open"], 0.0);
  EXPECT_EQ(k["bank"], 48.0);
}

TEST_F(EdgeClient, OpenItemsOfEveryLedgerAndYear) {
  entry("1010", "2025-03-01",
        {{.gl = "12100000", .amt = 100, .due = "2025-03-14"},
         {.gl = "12100000", .amt = 20, .due = "2025-03-15"},
         {.gl = "12100000", .amt = 3},
         {.gl = "12100000", .amt = 1000, .due = "2025-01-01", .clr = "9"},
         {.gl = "41000000", .amt = -1123}},
        "2L");
  entry("1010", "2023-01-01", {{.gl = "21100000", .amt = -60}, {.gl = "63000000", .amt = 60}});
  json k = build_kpis(s, "2025-03-15");
  EXPECT_EQ(k["ar_open"], 123.0);
  EXPECT_EQ(k["ar_overdue"], 100.0);
  EXPECT_EQ(k["ap_open"], 60.0);
  EXPECT_EQ(k["revenue"], 0.0);  // the local ledger's revenue stays out
  EXPECT_EQ(k["months"], json::array());

  // An id the chart holds twice counts as a receivable when either entry says so.
  s.gl.push_back({.id = "41000000", .typ = "BS", .recon = "AR"});
  EXPECT_EQ(build_kpis(s, "2025-03-15")["ar_open"], 123.0 - 1123.0);
}

TEST_F(EdgeClient, AClientWithoutCompaniesCountsTheEntriesWithoutOne) {
  s.companies.clear();
  entry("", "2025-01-01", {{.gl = "11001000", .amt = 7}, {.gl = "41000000", .amt = -7}});
  entry("1010", "2025-01-01", {{.gl = "11001000", .amt = 9}, {.gl = "41000000", .amt = -9}});
  json k = build_kpis(s, "2025-01-31");
  EXPECT_EQ(k["company"], "");
  EXPECT_EQ(k["bank"], 7.0);
  EXPECT_EQ(k["revenue"], 7.0);
  EXPECT_EQ(k["counts"]["docs"], 2);
  EXPECT_EQ(k["ap_open"], 0.0);
  EXPECT_EQ(json_write(k["ap_open"]), "0.0");  // no payables: zero without a sign
}

// Of the company's own plants only, in its currency: 1710's stock is in dollars.
TEST_F(EdgeClient, StockIsValuedByPriceControl) {
  s.companies.mut(0).plant = "1010";
  s.companies.push_back({.code = "1710", .plant = "1710"});
  s.materials = {{.id = "S1", .price_ctrl = "S", .std = 10, .map = 99},
                 {.id = "V1", .price_ctrl = "V", .std = 99, .map = 2.5}};
  s.stock = {{.mat = "S1", .plant = "1010", .qty = 3},
             {.mat = "V1", .plant = "1010", .qty = 4},
             {.mat = "V1", .plant = "1710", .qty = 1},
             {.mat = "GONE", .plant = "1010", .qty = 100}};
  EXPECT_EQ(build_kpis(s, "2025-01-31")["stock_value"], 40.0);
  s.stock.clear();
  EXPECT_EQ(build_kpis(s, "2025-01-31")["stock_value"], 0.0);
}

TEST_F(EdgeClient, BlockedInvoicesAreUnclearedLinesOfEveryCompany) {
  entry("1710", "2025-01-01",
        {{.gl = "21100000", .amt = -5, .block = "R"},
         {.gl = "21100000", .amt = -5, .block = "R"},
         {.gl = "21100000", .amt = -5, .clr = "7", .block = "R"},
         {.gl = "63000000", .amt = 15}});
  s.pos.push_back(
      {.id = "1",
       .items = {{.qty = 5, .gr_qty = 5}, {.qty = 5, .gr_qty = 6}, {.qty = 5, .gr_qty = 4.5}}});
  EXPECT_EQ(build_kpis(s, "2025-01-31")["todos"], json({{"blocked_invoices", 2},
                                                        {"credit_blocked_orders", 0},
                                                        {"deliveries_to_bill", 0},
                                                        {"open_goods_receipts", 1},
                                                        {"orders_to_deliver", 0}}));
}

}  // namespace
