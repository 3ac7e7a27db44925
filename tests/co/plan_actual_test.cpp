/*
 * Runs the plan/actual report straight on a State filled by hand and compares its rows with
 * expected JSON rows. The journal entries and plan lines are chosen so that each selection takes
 * in some and must leave out others. A row stands for one cost center and account, and appears
 * when either a plan or an actual amount falls in the selection.
 */
#include "co/plan_actual.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace {

using fixture::entry;
using nlohmann::json;

PlanLine plan(std::string cc, std::string gl, int32_t period, double amt) {
  PlanLine p;
  p.cc = std::move(cc);
  p.gl = std::move(gl);
  p.year = 2025;
  p.period = period;
  p.amt = amt;
  return p;
}

State cost_client() {
  State s = fixture::client();
  JDoc prior_year = entry("1010", "2025-01-05", {{"61000000", 70, "1101"}, {"11001000", -70}});
  prior_year.year = 2024;  // posted in January into the previous fiscal year
  // The 999 in ledger 0L must never reach the actuals: March rent on 1101 stays at 150.
  s.journal = {
      entry("1010", "2025-03-10", {{"61000000", 150, "1101"}, {"11001000", -150}}),
      prior_year,
      entry("2010", "2025-03-12", {{"94100000", 40, "1102"}, {"94100000", -40, "1101"}}),
      entry("1010", "2025-03-15", {{"61000000", 999, "1101"}, {"11001000", -999}}, "0L"),
      entry("1010", "2025-05-01", {{"61000000", 10, "1101"}, {"11001000", -10}}),
  };
  // The line on 99999999 has no postings and no account text, so it tests a row that exists by its
  // plan alone.
  s.plan = {plan("1101", "61000000", 3, 200), plan("1102", "61000000", 1, 100),
            plan("1103", "99999999", 3, 50)};
  return s;
}

TxResult run(const State& s, const json& params) {
  return fixture::report(tx_s_alr_87013611, s, params);
}

json row(const char* cc, const char* gl, const char* text, double plan, double act, double var,
         double pct) {
  return {{"cc", cc},   {"gl", gl},   {"text", text}, {"plan", plan},
          {"act", act}, {"var", var}, {"pct", pct}};
}

TEST(PlanActual, ComparesPlanWithActualPerCostCenterAndAccount) {
  LangScope en(Lang::en);
  State s = cost_client();
  TxResult r = run(s, {{"from", 3}, {"to", "3"}});
  EXPECT_EQ(r.type, 'I');
  EXPECT_EQ(r.main->title, "Cost centers: plan/actual 2025 periods 3-3");
  EXPECT_EQ(r.main->cols.size(), 7u);
  // The variance is actual less plan, and the percentage is taken on the plan: 150 - 200 = -50,
  // and -50 / 200 = -25%. With a plan of 0 the percentage is 0. The plan of 1102 is in period 1
  // and drops out.
  EXPECT_EQ(fixture::rows(r), (std::vector<json>{
                                  row("1101", "61000000", "Rent", 200, 150, -50, -25),
                                  row("1101", "94100000", "Allocation", 0, -40, -40, 0),
                                  row("1102", "94100000", "Allocation", 0, 40, 40, 0),
                                  row("1103", "99999999", "", 50, 0, -50, -100),
                              }));
  EXPECT_EQ(r.message, "4 rows selected");
  EXPECT_EQ(r.calc.size(), 1u);
}

TEST(PlanActual, SelectsYearPeriodsAndCostCenter) {
  State s = cost_client();
  struct Case {
    json params;
    std::vector<json> rows;
  };
  // The year 2024 finds the entry by its fiscal year and not by its January 2025 posting date. An
  // unknown cost center gives no rows.
  const Case cases[] = {
      {{{"cc", "1102"}},
       {row("1102", "61000000", "Rent", 100, 0, -100, -100),
        row("1102", "94100000", "Allocation", 0, 40, 40, 0)}},
      {{{"year", 2024}}, {row("1101", "61000000", "Rent", 0, 70, 70, 0)}},
      {{{"cc", "1101"}, {"from", 4}}, {row("1101", "61000000", "Rent", 0, 10, 10, 0)}},
      {{{"cc", "9999"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fixture::rows(run(s, c.params)), c.rows) << c.params;
}

TEST(PlanActual, RoundsThePercentageToOneDecimal) {
  State s = fixture::client();
  s.plan = {plan("1101", "61000000", 1, 300)};
  s.journal = {entry("1010", "2025-01-10", {{"61000000", 400, "1101"}, {"11001000", -400}})};
  // (400 - 300) / 300 is 33.33...%, shown as 33.3.
  EXPECT_EQ(fixture::rows(run(s, json::object()))[0]["pct"], 33.3);
}

}  // namespace
