/*
 * Checks the FMRP budget availability report, which lists budget, commitments, actuals, remaining
 * amount and percentage used for each funds center and commitment item. The tests build up state
 * through budget, earmark and invoice transactions, then call the report function directly with a
 * chosen date. The expected rows are fixed figures, and the available amounts are also compared
 * with the engine's own availability function, so the report and that rule cannot drift apart
 * unnoticed.
 */
#include "fm/availability.h"

#include <gtest/gtest.h>

#include "engine/funds.h"
#include "fm/funds_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::run;
using funds_client::budget;
using funds_client::kCi;
using funds_client::kFc;
using nlohmann::json;

// Calls the report without the transaction dispatcher, which lets a test choose today's date. The
// state is passed as const, so several selections can be run on the same postings.
Result<TxResult> fmrp(const State& s, json params = json::object(),
                      const char* today = fi_client::kToday) {
  ReportCtx ctx{"STUDENT", today, s};
  return tx_fmrp(ctx, params, "");
}

// One row per pair with budget in the year, by funds center and then commitment item; each
// row's available amount is what the availability rule gives.
TEST(Fmrp, ShowsBudgetCommitmentsActualsAndAvailabilityPerPair) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FMBB", budget(1000)));
  ASSERT_TRUE(run(s, "FMX1", budget(300)));
  ASSERT_TRUE(funds_client::post_rent(s, 200));
  ASSERT_TRUE(run(s, "FMBB", budget(300, {{"fc", "FC-COMM"}, {"ci", "SERVIZI"}})));
  // A transfer lowers the sender and raises the receiver: SERVIZI goes from 300 to 200, and BENI
  // gets a row of its own with 100.
  ASSERT_TRUE(run(s, "FMBB",
                  budget(100, {{"fc", "FC-COMM"},
                               {"ci", "SERVIZI"},
                               {"typ", "TRAN"},
                               {"to_fc", "FC-COMM"},
                               {"to_ci", "BENI"}})));
  ASSERT_TRUE(run(s, "FMBB", budget(50, {{"fc", "FC-IT"}})));
  // Returning the full 50 leaves a budget of 0, yet the pair keeps its row because it has budget
  // entries in the year.
  ASSERT_TRUE(run(s, "FMBB", budget(50, {{"fc", "FC-IT"}, {"typ", "RETN"}})));
  // Belongs to 2024, so it must stay out of the 2025 rows. The year selection further down picks
  // it up.
  ASSERT_TRUE(run(s, "FMBB", budget(999, {{"year", 2024}})));
  // A reversed actual and its reversal cancel out; an entry of one ledger is no actual.
  ASSERT_TRUE(funds_client::post_rent(s, 40));
  // Must directly follow the 40 rent posting, because it reverses whatever document is last in the
  // journal.
  ASSERT_TRUE(run(s, "FB08", {{"doc", s.journal.back().doc}}));
  ASSERT_TRUE(run(s, "FB50L",
                  {{"ledger", "2L"},
                   {"lines", json::array({{{"gl", "63000000"}, {"amt", 70}, {"cc", "10101101"}},
                                          {{"gl", "11001000"}, {"amt", 70}, {"dc", "H"}}})}}));

  Result<TxResult> r = fmrp(s);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "4 rows selected");
  // The report only reads, so it returns no document numbers.
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Available = budget (original ± changes) − open commitments (earmarks + "
                         "commitments not yet invoiced) − actuals (posted invoices/costs)"}));
  ASSERT_TRUE(r->main.has_value());
  const ReportTable& t = *r->main;
  EXPECT_EQ(t.title, "Budget availability 2025");
  // The amount columns carry kAdds but the percentage does not, as percentages of different
  // budgets cannot be summed.
  EXPECT_EQ(t.cols, (std::vector<ReportCol>{{"fc", "Centro fondi/Funds ctr", 's'},
                                            {"ci", "Posta/Cmmt item", 's'},
                                            {"budget", "Budget", 'a', kAdds},
                                            {"commit", "Impegnato/Committed", 'a', kAdds},
                                            {"actual", "Consuntivo/Actual", 'a', kAdds},
                                            {"avail", "Disponibile/Available", 'a', kAdds},
                                            {"pct", "% consumo/% used", 'n'}}));
  auto row = [](const char* fc, const char* ci, double b, double c, double a, double av,
                double pct) {
    return json{{"fc", fc},    {"ci", ci},    {"budget", b}, {"commit", c},
                {"actual", a}, {"avail", av}, {"pct", pct}};
  };
  // In the first row, 1,000 - 300 - 200 leaves 500, and the 500 used is 50%. BENI precedes SERVIZI
  // although its budget came later, which shows that rows are sorted. The row with zero budget
  // reports 0% instead of dividing by zero.
  EXPECT_EQ(t.rows,
            (std::vector<json>{
                row(kFc, kCi, 1000, 300, 200, 500, 50), row("FC-COMM", "BENI", 100, 0, 0, 100, 0),
                row("FC-COMM", "SERVIZI", 200, 0, 0, 200, 0), row("FC-IT", kCi, 0, 0, 0, 0, 0)}));
  for (const json& x : t.rows) {
    EXPECT_EQ(x["avail"],
              budget_available(s, x["fc"].get<std::string>(), x["ci"].get<std::string>(), 2025));
  }

  Result<TxResult> last_year = fmrp(s, {{"year", "2024"}});
  ASSERT_TRUE(last_year);
  EXPECT_EQ(last_year->main->title, "Budget availability 2024");
  EXPECT_EQ(last_year->main->rows, (std::vector<json>{row(kFc, kCi, 999, 0, 0, 999, 0)}));
  // A year without budget gives an empty table and still succeeds.
  Result<TxResult> none = fmrp(s, {{"year", 2030}});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->message, "0 rows selected");
  // Year 0 counts as not given, so the year is taken from the date passed in.
  EXPECT_EQ(fmrp(s, {{"year", 0}}, "2024-05-01")->main->title, "Budget availability 2024");
}

// The share used is rounded to one decimal, halves away from zero, and may pass 100.
TEST(Fmrp, UsedShareInTenthsOfAPercent) {
  struct Case {
    double budget, commit;
    double pct;
  };
  // 200 of 300 is 66.67%, which truncation would turn into 66.6. 1 of 800 is 0.125% and rounds
  // down to 0.1, while 1 of 2,000 is exactly 0.05%, the half that must round up to 0.1.
  const Case cases[] = {
      {300, 100, 33.3}, {300, 200, 66.7}, {800, 1, 0.1}, {2000, 1, 0.1}, {100, 100, 100}};
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    ASSERT_TRUE(run(s, "FMBB", budget(c.budget)));
    ASSERT_TRUE(run(s, "FMX1", budget(c.commit)));
    Result<TxResult> r = fmrp(s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->main->rows.at(0)["pct"], c.pct) << c.budget << " " << c.commit;
  }
  State over = fi_client::seeded();
  ASSERT_TRUE(run(over, "FMBB", budget(100)));
  ASSERT_TRUE(run(over, "FMX1", budget(100)));
  // Copies the 100 budget entry and changes only the copy to -50, writing to the state directly
  // instead of posting a return. Budget is then 50 against a commitment of 100, which gives 200%.
  over.budget.push_back(over.budget.back());  // a return beyond what the commitment left
  over.budget.mut_back().amt = -50;
  EXPECT_EQ(fmrp(over)->main->rows.at(0)["pct"], 200);
}

TEST(Fmrp, ItalianTexts) {
  LangScope it(Lang::it);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FMBB", budget(10)));
  Result<TxResult> r = fmrp(s);
  ASSERT_TRUE(r);
  // A single row also checks the singular form of the message.
  EXPECT_EQ(r->message, "1 riga selezionata");
  EXPECT_EQ(r->main->title, "Controllo budget 2025");
  EXPECT_EQ(r->calc.at(0),
            "Disponibile = budget (stanziamenti ± variazioni) − impegni aperti (prenotazioni + "
            "impegni non ancora fatturati) − consuntivo (fatture/costi registrati)");
}

}  // namespace
