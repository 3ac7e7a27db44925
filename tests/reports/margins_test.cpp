#include "reports/margins.h"

#include <gtest/gtest.h>

#include "support/sd_client.h"

namespace {

using nlohmann::json;
using sd_test::kCustomer;  // 10300002 Cliente Uno
using sd_test::kForeign;   // 10300004 Kunde Drei
using sd_test::kLimited;   // 10300003 Cliente Due
using sd_test::must;
using sd_test::run;

void sell(State& s, const std::string& cust, const char* mat, int qty, bool bill) {
  const std::string so = sd_test::order(s, cust, json::array({{{"mat", mat}, {"qty", qty}}}));
  const std::string dlv = sd_test::deliver(s, so);
  if (bill) must(s, "VF01", {{"dlv", dlv}});
}

json bank_posting(const char* pdate, const char* gl, double amt, const char* cc) {
  json line = {{"gl", gl}, {"amt", amt}};
  if (*cc) line["cc"] = cc;
  return {{"company", "1010"},
          {"pdate", pdate},
          {"lines", json::array({line, {{"gl", "11001000"}, {"amt", -amt}}})}};
}

// The sales client of 2025 (pumps FG102 at 60.00 cost and 100.00 price, valves TG102 at 5.00 and
// 8.00, both of profit center YB110):
//   Cliente Uno  2 pumps billed; 3 valves delivered, not billed; an FB70 sale of 100.00 on
//                41000000 with cost center 10101201 (profit center YB120)
//   Kunde Drei   5 valves billed, on the foreign revenue account 41000100
//   Cliente Due  1 valve delivered, not billed; an FB70 service of 300.00 on 42000000
// and outside KE30's company and accounts: rent of 80.00 on 10101101 (YB600), an exchange gain of
// 10.00 on 72100000, an FB70 sale of 500.00 in company 1710, rent of 1,000.00 in ledger 2L alone
// and rent of 50.00 in 2024.
const State& sales_client() {
  static const State s = [] {
    State c = sd_test::client();
    sell(c, kCustomer, "FG102", 2, true);
    sell(c, kForeign, "TG102", 5, true);
    sell(c, kCustomer, "TG102", 3, false);
    sell(c, kLimited, "TG102", 1, false);
    must(c, "FB70",
         {{"bp", kLimited},
          {"tax", "A0"},
          {"lines", json::array({{{"gl", "42000000"}, {"amt", 300}}})}});
    must(c, "FB70",
         {{"bp", kCustomer},
          {"tax", "A0"},
          {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}, {"cc", "10101201"}}})}});
    must(c, "FB50", bank_posting("2025-03-10", "63000000", 80, "10101101"));
    must(c, "FB50", bank_posting("2025-03-10", "72100000", -10, ""));
    must(c, "FB70",
         {{"company", "1710"},
          {"bp", kCustomer},
          {"tax", "A0"},
          {"lines", json::array({{{"gl", "41000000"}, {"amt", 500}}})}});
    json local = bank_posting("2025-03-10", "63000000", 1000, "10101101");
    local["ledger"] = "2L";
    must(c, "FB50L", local);
    must(c, "FB50", bank_posting("2024-06-01", "63000000", 50, "10101101"));
    return c;
  }();
  return s;
}

json margin(const char* key, const char* name, double qty, double rev, double cogs, double m,
            double pct) {
  return {{"key", key},   {"name", name}, {"qty", qty}, {"rev", rev},
          {"cogs", cogs}, {"margin", m},  {"pct", pct}};
}

TEST(MarginAnalysis, GroupsRevenueAndCostOfGoodsSoldBySegment) {
  LangScope en(Lang::en);
  State s = sales_client();
  struct Case {
    json by;
    const char* title;
    std::vector<json> rows;
    const char* total;
  };
  const char* const all_sales = "Contribution margin = revenue 340.00 − COGS 165.00 = 175.00";
  const std::vector<json> by_customer = {
      margin(kCustomer, "Cliente Uno", 2, 300, 135, 165, 55),
      margin(kLimited, "Cliente Due", 0, 0, 5, -5, 0),
      margin(kForeign, "Kunde Drei", 5, 40, 25, 15, 37.5),
  };
  const std::vector<json> by_material = {margin("FG102", "Pump Pro", 2, 200, 120, 80, 40),
                                         margin("TG102", "Valve", 5, 40, 45, -5, -12.5)};
  // The FB70 sales name no material.
  const char* const material_sales = "Contribution margin = revenue 240.00 − COGS 165.00 = 75.00";
  const Case cases[] = {
      {nullptr, "Margin analysis 2025 by customer", by_customer, all_sales},
      {"", "Margin analysis 2025 by customer", by_customer, all_sales},
      {"material", "Margin analysis 2025 by material", by_material, material_sales},
      {"Material", "Margin analysis 2025 by material", by_material, material_sales},
      {"pc",
       "Margin analysis 2025 by profit center",
       {margin("YB110", "Industrial products", 7, 240, 165, 75, 31.3),
        margin("YB120", "Trading and spare parts", 0, 100, 0, 100, 100)},
       all_sales},
  };
  for (const Case& c : cases) {
    Result<TxResult> r = run(s, "KE30", {{"company", "1010"}, {"year", 2025}, {"by", c.by}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->main->title, c.title);
    EXPECT_EQ(r->main->rows, c.rows) << c.by;
    EXPECT_EQ(r->message, std::to_string(c.rows.size()) + " rows selected");
    ASSERT_EQ(r->calc.size(), 2u);
    EXPECT_EQ(r->calc[0], c.total) << c.by;
  }
}

// A grouping that the report does not know is refused rather than taken for the customer under
// a title that names it.
TEST(MarginAnalysis, RefusesAGroupingItDoesNotKnow) {
  State s = sales_client();
  for (auto [lang, message] :
       {std::pair{Lang::en,
                  "Unknown grouping ZZ999: enter customer, material or pc (profit "
                  "center)"},
        std::pair{Lang::it,
                  "Raggruppamento ZZ999 sconosciuto: indicare customer (cliente), "
                  "material (materiale) o pc (profit center)"}}) {
    LangScope scope(lang);
    Result<TxResult> r = run(s, "KE30", {{"by", "ZZ999"}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), message);
  }
}

TEST(MarginAnalysis, AYearWithoutDocumentsListsNothing) {
  LangScope it(Lang::it);
  State s = sales_client();
  TxResult r = *run(s, "KE30", {{"year", "2023"}});
  EXPECT_TRUE(r.main->rows.empty());
  EXPECT_EQ(r.message, "0 righe selezionate");
  EXPECT_EQ(r.main->title, "Analisi margini 2023 per cliente");
  EXPECT_EQ(r.calc[0], "Margine di contribuzione = ricavi 0,00 − costo del venduto 0,00 = 0,00");
}

TEST(MarginAnalysis, ReadsTheYearAsAWholeNumberAndDefaultsToToday) {
  State s = sales_client();
  for (const json& year : {json("2025"), json(2025), json(2025.0), json(0), json(-1), json()}) {
    Result<TxResult> r = run(s, "KE30", {{"year", year}});
    ASSERT_TRUE(r) << year << ": " << r.error();
    EXPECT_EQ(r->main->rows.size(), 3u) << year;
  }
  EXPECT_TRUE(run(s, "KE30", {{"year", "2024"}})->main->rows.empty());
  // A fraction is no year, rather than the year before it.
  LangScope en(Lang::en);
  for (const char* code : {"KE30", "KE5Z"}) {
    Result<TxResult> r = run(s, code, {{"year", 2025.9}});
    ASSERT_FALSE(r) << code;
    EXPECT_EQ(r.error(), "Invalid whole number in field 'Fiscal year': 2025.9") << code;
  }
}

json pnl(const char* pc, const char* name, double rev, double cost, double result,
         const char* company = "1010", const char* curr = "EUR") {
  return {{"pc", pc},   {"name", name}, {"company", company}, {"curr", curr},
          {"rev", rev}, {"cost", cost}, {"result", result}};
}

// A row is a profit center in one company, in its currency: the group's profit centers serve both
// companies, and 1710's dollars are never added to 1010's euros.
TEST(ProfitCenterPnl, SumsEveryProfitAndLossAccountByProfitCenterAndCompany) {
  LangScope en(Lang::en);
  State s = sales_client();
  Result<TxResult> r = run(s, "KE5Z", {{"year", 2025}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->main->title, "Profit centers 2025");
  // YB900: the service of 300.00 and the exchange gain in 1010, the sale of company 1710.
  EXPECT_EQ(r->main->rows, (std::vector<json>{
                               pnl("YB110", "Industrial products", 240, 165, 75),
                               pnl("YB120", "Trading and spare parts", 100, 0, 100),
                               pnl("YB600", "Corporate services", 0, 80, -80),
                               pnl("YB900", "Dummy profit center", 310, 0, 310),
                               pnl("YB900", "Dummy profit center", 500, 0, 500, "1710", "USD"),
                           }));
  EXPECT_EQ(r->message, "5 rows selected");
  EXPECT_EQ(r->calc.size(), 1u);

  EXPECT_EQ(run(s, "KE5Z", {{"year", "2024"}})->main->rows,
            (std::vector<json>{pnl("YB600", "Corporate services", 0, 50, -50)}));
}

TEST(ProfitCenterPnl, LinesWithoutProfitCenterFormOneRowAndEmptyGroupsStay) {
  State s = sales_client();
  // The posting engine always stores a profit center; a client file may lack one, and a pair of
  // lines that offset each other leaves a group at zero.
  JDoc rent = s.journal.back();  // the rent of 2024 on YB600
  rent.lines[0].pc = "";
  s.journal.push_back(rent);
  rent.lines[0].pc = "YB999";
  s.journal.push_back(rent);
  rent.lines[0].amt = -rent.lines[0].amt;
  s.journal.push_back(rent);
  TxResult r = *run(s, "KE5Z", {{"year", 2024}});
  EXPECT_EQ(r.main->rows, (std::vector<json>{pnl("", "", 0, 50, -50),
                                             pnl("YB600", "Corporate services", 0, 50, -50),
                                             pnl("YB999", "", 0, 0, 0)}));
}

}  // namespace
