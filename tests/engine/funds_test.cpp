#include "engine/funds.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/state.h"
#include "util/format.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

JDoc posting(int32_t year, std::string ledger, double amt) {
  JDoc d{.year = year, .ledger = std::move(ledger)};
  d.lines = {Line{.gl = "61000000", .amt = amt, .fc = "FC01", .ci = "EXP"},
             Line{.gl = "11001000", .amt = -amt}};
  return d;
}

TEST(Funds, EmptyPairHasNothingAvailable) {
  State st;
  EXPECT_EQ(budget_available(st, "FC01", "EXP", 2025), 0);
}

TEST(Funds, BudgetLessOpenCommitmentsLessActuals) {
  State st;
  st.budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .typ = "ORIG", .amt = 1000},
               FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .typ = "SUPL", .amt = 200},
               FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .typ = "RETN", .amt = -100},
               FmBudget{.fc = "FC01", .ci = "EXP", .year = 2026, .typ = "ORIG", .amt = 5000},
               FmBudget{.fc = "FC01", .ci = "OTHER", .year = 2025, .typ = "ORIG", .amt = 5000}};
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 1100);

  st.commits = {
      FmCommit{.id = "E1", .fc = "FC01", .ci = "EXP", .year = 2025, .amt = 500, .consumed = 120},
      FmCommit{.id = "E2", .fc = "FC01", .ci = "EXP", .year = 2025, .amt = 300, .closed = true},
      FmCommit{.id = "E3", .fc = "FC01", .ci = "EXP", .year = 2025, .amt = 50, .consumed = 80},
      FmCommit{.id = "E4", .fc = "FC01", .ci = "EXP", .year = 2024, .amt = 70}};
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 720);  // 1100 - 380

  st.journal = {posting(2025, "", 300), posting(2025, "", -300),  // a posting and its reversal
                posting(2025, "0L", 999), posting(2024, "", 999), posting(2025, "", 20.01)};
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 699.99);
}

TEST(Funds, ActualsFollowTheJournalAsItChanges) {
  State st;
  st.budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 1000}};
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 1000);
  st.journal.push_back(posting(2025, "", 100));
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 900);
  st.journal.push_back(posting(2025, "", 50));
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 850);

  // The last entry rewritten, the journal cut back, a copy, another State in the same place.
  st.journal.mut_back() = posting(2025, "", 70);
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 830);
  st.journal.pop_back();
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 900);
  State copy = st;
  copy.journal.push_back(posting(2025, "", 1));
  EXPECT_DOUBLE_EQ(budget_available(copy, "FC01", "EXP", 2025), 899);
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 900);
  st = State{};
  st.budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 1000}};
  st.journal.push_back(posting(2025, "", 5));
  EXPECT_DOUBLE_EQ(budget_available(st, "FC01", "EXP", 2025), 995);
}

// Every pair with budget in the year, in order, with the figures that budget_available gives.
TEST(Funds, FiguresOfEveryBudgetedPairAtOnce) {
  State st;
  st.budget = {FmBudget{.fc = "FC02", .ci = "EXP", .year = 2025, .amt = 100.006},
               FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 1000},
               FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = -0.004},
               FmBudget{.fc = "FC01", .ci = "AAA", .year = 2025, .amt = 0},
               FmBudget{.fc = "FC09", .ci = "EXP", .year = 2024, .amt = 5}};
  st.commits = {FmCommit{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 300, .consumed = 100},
                FmCommit{.fc = "FC03", .ci = "EXP", .year = 2025, .amt = 300}};
  st.journal = {posting(2025, "", 50.5), posting(2025, "", -0.5), posting(2025, "2L", 7),
                posting(2024, "", 9)};
  std::map<FundsPair, FundsFigures> f = budget_figures(st, 2025);
  std::vector<FundsPair> pairs;
  for (const auto& [pair, figures] : f) {
    pairs.push_back(pair);
    EXPECT_EQ(figures.available, budget_available(st, pair.first, pair.second, 2025));
  }
  EXPECT_EQ(pairs, (std::vector<FundsPair>{{"FC01", "AAA"}, {"FC01", "EXP"}, {"FC02", "EXP"}}));
  const FundsFigures& exp = f.at({"FC01", "EXP"});
  EXPECT_DOUBLE_EQ(exp.budget, 1000);
  EXPECT_DOUBLE_EQ(exp.committed, 200);
  EXPECT_DOUBLE_EQ(exp.actual, 50);
  EXPECT_DOUBLE_EQ(exp.available, 750);
  EXPECT_DOUBLE_EQ(f.at({"FC02", "EXP"}).budget, 100.01);
  EXPECT_TRUE(budget_figures(st, 2023).empty());
}

// A client's summed actuals belong to it alone: a second client built in the very same place,
// with a journal buffer of the same size and the same last entry, must not reuse the first one's.
TEST(Funds, ClientInThePlaceOfAnotherHasItsOwnActuals) {
  std::optional<State> slot;
  auto build = [&](JDoc first) {
    slot.emplace();
    slot->budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 1000}};
    slot->journal.reserve(2);
    slot->journal.push_back(std::move(first));
    slot->journal.push_back(posting(2025, "", 10));
    index_funds_actuals(*slot);
  };
  build(posting(2025, "", 30));
  EXPECT_DOUBLE_EQ(budget_available(*slot, "FC01", "EXP", 2025), 960);
  const State* first_place = &*slot;
  build(posting(2024, "", 30));
  ASSERT_EQ(&*slot, first_place);
  EXPECT_DOUBLE_EQ(budget_available(*slot, "FC01", "EXP", 2025), 990);
}

// The index kept while posting, one left behind by entries appended without it, and none at all
// (a loaded client) give the same actuals, for a copy as for the original.
TEST(Funds, SummedActualsEqualAScanOfTheJournal) {
  State st;
  st.budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 100000}};
  for (int i = 0; i < 50; ++i) {
    st.journal.push_back(posting(2025 - i % 2, i % 7 ? "" : "0L", 0.01 * (i * 37 % 101)));
    if (i % 5) index_funds_actuals(st);  // every fifth entry is left for the next one to sum
  }
  State plain = st;
  plain.funds_actuals = FundsActuals{};
  for (int32_t year : {2024, 2025, 2026}) {
    double expected = budget_available(plain, "FC01", "EXP", year);
    EXPECT_EQ(budget_available(st, "FC01", "EXP", year), expected) << year;
    State copy = st;
    copy.journal.push_back(posting(year, "", 1));
    EXPECT_DOUBLE_EQ(budget_available(copy, "FC01", "EXP", year), round_cents(expected - 1))
        << year;
    EXPECT_EQ(budget_available(st, "FC01", "EXP", year), expected) << year;
  }
  // A journal cut back below what was summed is summed afresh.
  st.journal.resize(3);
  plain.journal.resize(3);
  EXPECT_EQ(budget_available(st, "FC01", "EXP", 2025),
            budget_available(plain, "FC01", "EXP", 2025));
  index_funds_actuals(st);
  EXPECT_EQ(st.funds_actuals.entries, 3u);
  EXPECT_EQ(budget_available(st, "FC01", "EXP", 2025),
            budget_available(plain, "FC01", "EXP", 2025));
}

}  // namespace
