/*
 * Checks the group report of tx_cxe, which translates each company's balances into one currency,
 * adds them up by item and eliminates what the companies owe each other. The tests share the small
 * two-company client of group_client, call the report through run and compare its rows with those
 * built by row. Amounts are signed, debit positive, so each column of the full report adds up to
 * zero.
 */
#include "fi/consolidation.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace {

using fixture::entry;
using fixture::L;
using nlohmann::json;

// Company 1010 keeps its books in EUR and 2010 in USD. The rate table holds USD to EUR alone, so
// the opposite direction has to come from the inverse, 1 / 0.5 = 2.
State group_client() {
  State s = fixture::client();
  Fx usd;
  usd.from = "USD";
  usd.to = "EUR";
  usd.rate = 0.5;
  usd.date = "2025-01-01";
  s.fx = {usd};
  // Several entries are there to be left out of the 2025 figures: the 900 posted with "0L", the
  // pair 94100000/99999999, and the one dated 2026. The 2024 entry counts only as a balance
  // carried forward. Lines naming the other company are the intercompany items.
  s.journal = {
      entry("1010", "2024-05-01", {{"11001000", 100}, {"41000000", -100}}),
      entry("1010", "2025-02-01", {L{"12100000", 300, "", "2010"}, {"41000000", -300}}),
      entry("1010", "2025-03-01", {{"61000000", 40}, {"11001000", -40}}),
      entry("1010", "2025-03-01", {{"61000000", 900}, {"11001000", -900}}, "0L"),
      entry("1010", "2025-03-02", {{"94100000", 5}, {"99999999", -5}}),
      entry("2010", "2025-02-01",
            {L{"61000000", 300, "", "1010"}, L{"21100000", -300, "", "1010"}}),
      entry("2010", "2025-04-01", {{"11001000", 200}, {"41000000", -200}}),
      entry("2010", "2026-01-01", {{"11001000", 5}, {"41000000", -5}}),
  };
  return s;
}

// The state is const, so the report cannot post into it.
TxResult run(const State& s, const json& params) { return fixture::report(tx_cxe, s, params); }

// The company codes are the column keys, so this fits only reports showing both companies.
json row(const char* grp, double c1010, double c2010, double elim, double cons) {
  return {{"grp", grp}, {"1010", c1010}, {"2010", c2010}, {"elim", elim}, {"cons", cons}};
}

TEST(Cxe, TranslatesSumsAndEliminatesIntercompanyItems) {
  LangScope en(Lang::en);
  State s = group_client();
  TxResult r = run(s, json::object());
  EXPECT_EQ(r.type, 'I');
  EXPECT_EQ(r.main->title, "Group consolidation 2025 (EUR)");
  EXPECT_EQ(r.main->cols,
            (std::vector<ReportCol>{{"grp", "Voce/Item", 's'},
                                    {"1010", "1010", 'a', kAdds},
                                    {"2010", "2010", 'a', kAdds},
                                    {"elim", "Eliminazioni/Eliminations", 'a', kAdds},
                                    {"cons", "Consolidato/Consolidated", 'a', kAdds}}));
  // Cash of 1010 is 100 - 40 = 60, and that of 2010 is 200 × 0.5 = 100. The intercompany expense
  // and payable of 2010 become 150 and -150 and cancel out, leaving the 300 receivable of 1010 to
  // eliminate. Its counterpart goes to equity: -100 + 0 + 300 = 200.
  EXPECT_EQ(fixture::rows(r), (std::vector<json>{
                                  row("Cash and banks", 60, 100, 0, 160),
                                  // 2024's revenue, carried into retained earnings, and what
                                  // the eliminated items leave: 2010 booked its side at 0.
                                  row("Equity", -100, 0, 300, 200),
                                  row("Intercompany items", 300, 0, -300, 0),
                                  row("Operating expenses", 40, 0, 0, 40),
                                  row("Revenue", -300, -100, 0, -400),
                              }));
  EXPECT_EQ(r.message, "5 rows selected");
  // One translation line only, for 2010, since 1010 already reports in EUR.
  ASSERT_EQ(r.calc.size(), 3u);
  EXPECT_EQ(r.calc[0], "Translation 2010 USD→EUR at rate 0.5 (simplified: single closing rate)");
  EXPECT_TRUE(r.calc[1].starts_with("Intercompany elimination:")) << r.calc[1];
  EXPECT_EQ(r.calc[2],
            "Difference of the eliminated intercompany items 300.00 (exchange rates or "
            "reconciliation) shown in equity");
}

// Rows are sorted by the translated label, not by a fixed item order: cash comes first in English
// but second here, as "Disponibilità liquide".
TEST(Cxe, OrdersRowsByTheLabelsOfTheLanguage) {
  LangScope it(Lang::it);
  State s = group_client();
  TxResult r = run(s, json::object());
  std::vector<std::string> labels;
  for (const json& row : fixture::rows(r)) labels.push_back(row["grp"]);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Costi operativi", "Disponibilità liquide",
                                      "Partite infragruppo", "Patrimonio netto", "Ricavi"}));
  EXPECT_EQ(r.main->title, "Consolidato di gruppo 2025 (EUR)");
  EXPECT_EQ(fixture::rows(r)[2]["cons"], 0.0);
}

// With USD as group currency the roles swap: 1010 is translated at 2, so its cash of 60 becomes
// 120, while the 200 of 2010 stays as booked. The rate prints as "2", without decimals.
TEST(Cxe, GroupCurrencyIsUpperCasedAndWholeRatesHaveNoDecimals) {
  LangScope en(Lang::en);
  State s = group_client();
  TxResult r = run(s, {{"group_curr", "usd"}});
  EXPECT_EQ(r.main->title, "Group consolidation 2025 (USD)");
  ASSERT_EQ(r.calc.size(), 3u);
  EXPECT_EQ(r.calc[0], "Translation 1010 EUR→USD at rate 2 (simplified: single closing rate)");
  EXPECT_EQ(fixture::rows(r)[0], row("Cash and banks", 120, 200, 0, 320));
}

// Dropping 2010 removes its column and its translation note. In 2024 the revenue of 100 belongs to
// the reported year, so it shows as revenue and not as equity, where the 2025 report carries it.
TEST(Cxe, SingleCompanyInTheGroupCurrency) {
  LangScope en(Lang::en);
  State s = group_client();
  s.companies.pop_back();
  TxResult r = run(s, {{"year", 2024}});
  EXPECT_EQ(r.main->cols.size(), 4u);
  EXPECT_EQ(r.calc.size(), 1u);
  EXPECT_EQ(fixture::rows(r),
            (std::vector<json>{
                {{"grp", "Cash and banks"}, {"1010", 100.0}, {"elim", 0.0}, {"cons", 100.0}},
                {{"grp", "Revenue"}, {"1010", -100.0}, {"elim", 0.0}, {"cons", -100.0}}}));
}

}  // namespace
