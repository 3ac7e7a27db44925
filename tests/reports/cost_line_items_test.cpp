/*
 * Posts a small set of cost documents through transactions, then runs the two line-item reports
 * KSB1 and KOB1 on that client. Expected rows are built from the journal entries themselves,
 * picked by position, so the order in which the client is posted is part of each expectation. The
 * tests cover selection by object, the total line, both languages, and an account gone from the
 * chart.
 */
#include "reports/cost_line_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/lang_scope.h"
#include "support/mm_client.h"

namespace {

using fi_client::run;
using mm_test::must;
using nlohmann::json;

// `object_key` names the field that carries the cost object, "cc" or "order". Only the expense
// line gets it; the bank line takes the opposite amount, so the entry balances and adds no row to
// either report.
json charged_expense(const char* object_key, const char* object, double amt) {
  return {{"company", "1010"},
          {"pdate", "2025-03-05"},
          {"lines", json::array({{{"gl", "63000000"}, {"amt", amt}, {object_key, object}},
                                 {{"gl", "11001000"}, {"amt", -amt}}})}};
}

// Journal of company 1010, in this order: a supplier invoice of 500 on cost center 10101101
// (FB60), rent of 80 on 10101102 (FB50), 300 charged to internal order 400001 (FB50), 1,000 on
// 10101101 in ledger 2L alone (FB50L), and the order's settlement to 10101202 (KO88): its credit
// of -300 on the order, its debit of 300 on the cost center with the order as sender.
State cost_client() {
  State s = fi_client::with_partners();
  fi_client::invoice(s, "FB60", 500);
  must(s, "FB50", charged_expense("cc", "10101102", 80));
  // The order must exist before costs are charged to it. Creating it adds no journal entry, so the
  // 300 is entry 2 and the settlement entry 4.
  must(s, "KO01", {{"text", "Fiera"}, {"settle_to", "10101202"}});
  must(s, "FB50", charged_expense("order", "400001", 300));
  json local = charged_expense("cc", "10101101", 1000);
  // If KSB1 read this ledger too, 10101101 would total 1,500 instead of 500.
  local["ledger"] = "2L";
  must(s, "FB50L", local);
  must(s, "KO88", {{"order", "400001"}, {"pdate", "2025-03-31"}});
  return s;
}

// `entry` is a zero-based journal position. Document key, date and source come from that entry;
// the caller states what the report must work out for the line.
json row(const State& s, size_t entry, const char* obj, const char* gl, const char* text,
         double amt, const char* partner) {
  const JDoc& d = s.journal[entry];
  // The entry as the display opens it: company, number and year.
  const std::string key = d.company + "/" + d.doc + "/" + std::to_string(d.year);
  return {{"obj", obj},         {"company", d.company}, {"doc", key}, {"pdate", d.pdate},
          {"gl", gl},           {"text", text},         {"amt", amt}, {"qty", 0},
          {"partner", partner}, {"src", d.src}};
}

TEST(CostLineItems, ListsTheLinesOfCostCentersOrOrdersInJournalOrder) {
  LangScope en(Lang::en);
  State s = cost_client();
  const json invoice = row(s, 0, "10101101", "63000000", "Rent expense", 500, "");
  const json rent = row(s, 1, "10101102", "63000000", "Rent expense", 80, "");
  const json settled = row(s, 4, "10101202", "94300000", "Order settlement", 300, "400001");
  struct Case {
    const char* code;
    json obj;
    std::vector<json> rows;
    const char* total;
  };
  // A blank or null object selects every cost center: 500 + 80 + 300 = 880. KOB1 nets 300 - 300 to
  // zero yet still names company and currency, which the total without rows does not. An order
  // number given to KSB1 finds nothing, even though the settlement line has it as partner.
  const Case cases[] = {
      {"KSB1", "", {invoice, rent, settled}, "Total 1010 = 880.00 EUR"},
      {"KSB1", nullptr, {invoice, rent, settled}, "Total 1010 = 880.00 EUR"},
      {"KSB1", " 10101101 ", {invoice}, "Total 1010 = 500.00 EUR"},
      {"KSB1", "10101999", {}, "Total = 0.00"},
      {"KSB1", "400001", {}, "Total = 0.00"},
      {"KOB1",
       "400001",
       {row(s, 2, "400001", "63000000", "Rent expense", 300, ""),
        row(s, 4, "400001", "94300000", "Order settlement", -300, "")},
       "Total 1010 = 0.00 EUR"},
  };
  for (const Case& c : cases) {
    Result<TxResult> r = run(s, c.code, {{"obj", c.obj}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->main->rows, c.rows) << c.code << " " << c.obj;
    EXPECT_EQ(r->message, c.rows.size() == 1 ? "1 row selected"
                                             : std::to_string(c.rows.size()) + " rows selected");
    EXPECT_EQ(r->calc, (std::vector<std::string>{c.total})) << c.code << " " << c.obj;
  }
}

TEST(CostLineItems, TitlesAndTotalFollowTheLanguage) {
  State s = cost_client();
  struct Case {
    Lang lang;
    const char* code;
    const char* title;
    const char* total;
  };
  const Case cases[] = {
      {Lang::en, "KSB1", "Cost center line items (KSB1)", "Total 1010 = 880.00 EUR"},
      {Lang::it, "KSB1", "Partite singole centri di costo (KSB1)", "Totale 1010 = 880,00 EUR"},
      {Lang::en, "KOB1", "Order line items (KOB1)", "Total 1010 = 0.00 EUR"},
      {Lang::it, "KOB1", "Partite singole ordini (KOB1)", "Totale 1010 = 0,00 EUR"},
  };
  for (const Case& c : cases) {
    // The scope lasts one iteration, so the same postings are reported in each case's language.
    LangScope lang(c.lang);
    TxResult r = *run(s, c.code, json::object());
    EXPECT_EQ(r.main->title, c.title);
    EXPECT_EQ(r.calc, (std::vector<std::string>{c.total}));
  }
}

TEST(CostLineItems, ALineOnAnAccountMissingFromTheChartIsListedWithoutText) {
  State s = cost_client();
  // Only a hand-edited client file loses an account that was posted to.
  erase_if(s.gl, [](const GlAccount& a) { return a.id == "63000000"; });
  TxResult r = *run(s, "KSB1", {{"obj", "10101101"}});
  // Stops the test here if the row is missing, before it is indexed below.
  ASSERT_EQ(r.main->rows.size(), 1u);
  EXPECT_EQ(r.main->rows[0]["text"], "");
  EXPECT_EQ(r.main->rows[0]["amt"], 500);
}

}  // namespace
