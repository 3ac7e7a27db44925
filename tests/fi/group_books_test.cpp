// The group's reports add up in one ledger view and one currency: the consolidation of every
// year, the carry-forward of every ledger, the dashboard's bank and a customer's exposure, on the
// financial client and on a short simulated history of both companies that crosses a new year.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "reports/kpis.h"
#include "seed/client.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace group_books {

using nlohmann::json;
using runner_client::against_bank;
using runner_client::must;

// December to February at volume S, with the group's second company.
const State& simulated_group() {
  static const State s = [] {
    LangScope en(Lang::en);
    Result<State> made = create_client(
        {{"client", "202"}, {"mode", "sim"}, {"months", 3}, {"volume", "S"}, {"group", true}},
        "2026-02-13");
    EXPECT_TRUE(made) << made.error();
    return made ? *made : State{};
  }();
  return s;
}

// The consolidated rows of a year add up to 0 within half a cent a row: each row is translated
// and rounded on its own.
void expect_consolidation_adds_up(State& s, int32_t year) {
  const TxResult r = must(s, "CXE", {{"year", year}}, "2026-02-13");
  double sum = 0.0;
  for (const json& row : r.main->rows) sum += row["cons"].get<double>();
  EXPECT_NEAR(sum, 0.0, 0.005 * static_cast<double>(r.main->rows.size()) + 1e-9) << year;
}

// An account's balance in FAGLB03's row for it (carry-forward plus the year), 0 without a row.
std::map<std::string, double> trial_balance(State& s, const json& params, const char* field) {
  std::map<std::string, double> out;
  const TxResult r = must(s, "FAGLB03", params, "2026-02-13");
  for (const json& row : r.main->rows) {
    if (row["gl"] != "Σ" && row[field] != 0.0) out[row["gl"]] = row[field];
  }
  return out;
}

TEST(GroupBooks, EveryYearsConsolidationAddsUpToZero) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // Last year's cost and this year's: last year's result stands in equity.
  must(s, "FB50",
       {{"pdate", "2024-06-10"}, {"lines", against_bank("63000000", 1000, {{"cc", "10101201"}})}});
  must(s, "FB50",
       {{"pdate", "2025-02-10"}, {"lines", against_bank("63000000", 500, {{"cc", "10101201"}})}});
  expect_consolidation_adds_up(s, 2025);

  State group = simulated_group();
  std::set<int32_t> years;
  for (const JDoc& d : group.journal) years.insert(d.year);
  ASSERT_GE(years.size(), 2u);
  for (int32_t y : years) expect_consolidation_adds_up(group, y);
}

TEST(GroupBooks, EachLedgerCarriesForwardWhatItsNextYearOpensWith) {
  State s = simulated_group();
  must(s, "FB50L",
       {{"ledger", "2L"}, {"pdate", "2025-12-20"}, {"lines", against_bank("21900000", -200)}},
       "2026-02-13");
  for (const Company& c : s.companies) {
    for (const char* ledger : {"0L", "2L"}) {
      const TxResult r = must(
          s, "FAGLGVTR", {{"company", c.code}, {"year", 2025}, {"ledger", ledger}}, "2026-02-13");
      std::map<std::string, double> carried;
      for (const json& row : r.main->rows) carried[row["gl"]] = row["cf"];
      EXPECT_EQ(carried,
                trial_balance(s, {{"company", c.code}, {"year", 2026}, {"ledger", ledger}}, "cf"))
          << c.code << " " << ledger;
    }
  }
}

// FB50L of 200 in the leading and again in the local ledger: the dashboard reads the leading
// ledger's view, as its trial balance shows the bank.
TEST(GroupBooks, TheDashboardsBankIsTheLeadingLedgersBankBalance) {
  State s = fi_client::seeded();
  for (const char* ledger : {"0L", "2L"}) {
    must(s, "FB50L",
         {{"ledger", ledger}, {"pdate", "2025-03-01"}, {"lines", against_bank("21900000", -200)}});
  }
  must(s, "FB50",
       {{"pdate", "2025-03-02"}, {"lines", against_bank("63000000", 1300, {{"cc", "10101101"}})}});
  const double bank = build_kpis(s, "2025-03-15")["bank"];
  EXPECT_EQ(bank, -1100.0);
  EXPECT_EQ(bank, trial_balance(s, {{"year", 2025}, {"ledger", "0L"}}, "bal")["11001000"]);
}

// What a customer owes 1710 in dollars is no part of its exposure in 1010's euros.
TEST(GroupBooks, ACustomersExposureIsThatOfOneCompany) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  fi_client::invoice(s, "FB70", 12200, {{"company", "1710"}, {"curr", "USD"}});
  fi_client::invoice(s, "FB70", 100);
  auto exposure = [&](const char* company) {
    const TxResult r = must(s, "UKM_BP", {{"company", company}});
    for (const json& row : r.main->rows) {
      if (row["bp"] == fi_client::kCustomer) return row["exp"].get<double>();
    }
    return 0.0;
  };
  EXPECT_EQ(exposure("1010"), 100.0);
  EXPECT_EQ(exposure("1710"), 12200.0);
}

}  // namespace group_books
