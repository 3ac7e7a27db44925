#include "aa/depreciation.h"

#include <gtest/gtest.h>

#include "support/asset_client.h"
#include "support/lang_scope.h"
#include "util/dates.h"
#include "util/format.h"

namespace {

using asset_client::acquire;
using asset_client::asset_lines;
using asset_client::create;
using asset_client::depreciate;
using fi_client::run;
using nlohmann::json;

// acq 12,000.00 over 60 months, capitalized in January 2025: 200.00 a month.
State capitalized() {
  State s = fi_client::seeded();
  acquire(s, create(s, "1010", 60), 12000, "2025-01-15");
  return s;
}

TEST(Afab, CatchesUpMissedMonthsAndPostsNothingOnARepeat) {
  LangScope en(Lang::en);
  State s = capitalized();
  Result<TxResult> r = depreciate(s, 3);
  ASSERT_TRUE(r) << r.error();
  const JDoc& e = s.journal.back();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Depreciation posted with document 210000001");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/210000001/2025"}}));
  EXPECT_EQ(e.typ, "AF");
  EXPECT_EQ(e.src, "AFAB");
  EXPECT_EQ(e.pdate, "2025-03-31");
  EXPECT_EQ(e.text, "AFAB 3/2025");
  // January counts in full: three months.
  EXPECT_EQ(asset_lines(s), (std::vector<asset_client::AssetLine>{{"64000000", 600, "100001"},
                                                                  {"16010000", -600, "100001"}}));
  EXPECT_EQ(e.lines[0].cc, "10101101");
  EXPECT_EQ(e.lines[1].cc, "");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Depreciation 3/2025");
  EXPECT_EQ(r->main->rows, (std::vector<json>{{{"asset", "100001"},
                                               {"desc", "Pressa"},
                                               {"acq", 12000},
                                               {"life", 60},
                                               {"planned", 600},
                                               {"posted", 0},
                                               {"dep", 600}}}));
  EXPECT_EQ(r->calc.at(1),
            "100001: 12,000.00 / 60 × elapsed months = 600.00 − posted 0.00 = 600.00");
  EXPECT_EQ(s.assets.back().accum, 600);

  const State after_first = s;
  for (bool test : {false, true}) {
    r = depreciate(s, 3, {{"test", test}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->message, "No depreciation to post (repeat run?)");
    EXPECT_TRUE(r->docs.empty());
    EXPECT_EQ(r->calc.size(), 1u);
    EXPECT_EQ(s, after_first);
  }

  // A test run shows what a run would post and posts nothing.
  r = depreciate(s, 6, {{"test", "X"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "Test run: nothing posted");
  EXPECT_EQ(r->main->rows.at(0)["dep"], 600);
  EXPECT_EQ(s, after_first);

  ASSERT_TRUE(depreciate(s, 6));
  EXPECT_EQ(std::get<1>(asset_lines(s).at(0)), 600);
  EXPECT_EQ(s.assets.back().accum, 1200);

  // Runs go forward: a month before the last one run would take depreciation back on a date
  // before it was posted, and is refused.
  const State after_june = s;
  for (int period : {2, 5}) {
    r = depreciate(s, period);
    ASSERT_FALSE(r) << period;
    EXPECT_EQ(r.error(),
              "Depreciation has already run up to period 6/2025 of company code 1010: an earlier "
              "period can no longer be run");
    EXPECT_EQ(s, after_june);
  }
  EXPECT_EQ(s.assets.back().dep_posted, (std::vector<int32_t>{202503, 202506}));
}

TEST(Afab, PlansFromTheCapitalizationMonthUpToTheValue) {
  LangScope en(Lang::en);
  struct Case {
    int64_t life_m;
    const char* cap_date;
    int year, period;
    double planned;
  };
  const Case cases[] = {
      {60, "2025-01-15", 2025, 1, 200},    // the capitalization month is a full month
      {60, "2025-03-31", 2025, 2, 0},      // before it nothing is planned
      {60, "2024-11-01", 2025, 2, 800},    // across the turn of the year
      {7, "2024-06-01", 2025, 12, 12000},  // never more than the value
      {7, "2025-01-01", 2025, 3, 5142.86},
  };
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    acquire(s, create(s, "1010", c.life_m), 12000, c.cap_date);
    Result<TxResult> r = depreciate(s, c.period, {{"year", c.year}, {"test", true}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->main->rows.at(0)["planned"], c.planned) << c.life_m << " " << c.cap_date;
  }
}

TEST(Afab, SelectsTheCompanysLiveAssetsWithAValue) {
  LangScope en(Lang::en);
  State s = capitalized();
  create(s);                                  // 100002: never acquired
  acquire(s, create(s), 1200, "2025-01-10");  // 100003: retired below
  ASSERT_TRUE(run(s, "ABAVN", {{"asset", "100003"}}));
  // 1710's 100001: a transaction that takes a number reaches 1010's asset of that number, so this
  // one gets its value as an import would give it.
  create(s, "1710");
  s.assets.mut_back().acq = 600;
  s.assets.mut_back().cap_date = "2025-01-10";
  State no_class = s;
  no_class.assets.mut(0).cls = "GONE";

  Result<TxResult> r = depreciate(s, 3);
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(r->main->rows.size(), 1u);
  EXPECT_EQ(r->main->rows[0]["asset"], "100001");
  EXPECT_EQ(s.assets.back().accum, 0);
  EXPECT_TRUE(s.assets.back().dep_posted.empty());

  // The other company's run touches its own asset only, though the number is the same.
  r = depreciate(s, 3, json{{"company", "1710"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.journal.back().company, "1710");
  EXPECT_EQ(s.assets.front().accum, 600);
  EXPECT_EQ(s.assets.back().accum, 15);
  EXPECT_EQ(s.assets.back().dep_posted, (std::vector<int32_t>{202503}));

  // A company without assets has nothing to post.
  r = depreciate(s, 3, json{{"company", "9999"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "No depreciation to post (repeat run?)");

  // An asset whose class is gone cannot be posted: its accounts are unknown.
  EXPECT_EQ(depreciate(no_class, 3).error(), "Asset class GONE of asset 100001 does not exist");
}

TEST(Afab, ExplainsTheFirstFiveAssetsAndPostsThemAll) {
  LangScope it(Lang::it);
  State s = fi_client::seeded();
  for (int i = 0; i < 7; ++i) acquire(s, create(s, "1010", 100), 1000 * (i + 1), "2025-03-01");
  Result<TxResult> r = depreciate(s, 3);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.journal.back().lines.size(), 14u);
  ASSERT_EQ(r->calc.size(), 6u);
  EXPECT_EQ(r->calc[5],
            "100005: 5.000,00 / 100 × mesi trascorsi = 50,00 − già registrato 0,00 = "
            "50,00");
  EXPECT_EQ(r->main->title, "Ammortamenti 3/2025");
  EXPECT_EQ(r->main->rows.size(), 7u);
  EXPECT_EQ(s.assets.back().accum, 70);
}

TEST(Afab, TakesTodaysMonthAndRefusesAMonthOutsideTheYear) {
  LangScope en(Lang::en);
  State s = capitalized();
  const State start = s;
  Result<TxResult> r = run(s, "AFAB", {{"period", ""}, {"year", -1}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.journal.back().pdate, "2025-03-31");

  for (json period : {json(13), json("14"), json(99.5)}) {
    State t = start;
    r = run(t, "AFAB", {{"period", period}});
    ASSERT_FALSE(r) << period;
    EXPECT_EQ(t, start);
  }
  EXPECT_EQ(run(s, "AFAB", {{"period", 13}}).error(),
            "Period 13 is not valid: enter a month from 1 to 12");
  // A closed month fails the whole run with the engine's message.
  State closed = start;
  EXPECT_EQ(depreciate(closed, 1, {{"year", 2026}}).error(),
            "Posting period 1/2026 is not open for company code 1010 (see OB52)");
  EXPECT_EQ(closed, start);
}

}  // namespace

namespace asset_order {

// The asset's balances on its two accounts at a day: (cost, accumulated depreciation, a credit).
std::pair<double, double> balances_at(const State& s, const std::string& day) {
  double cost = 0.0, accumulated = 0.0;
  for (const JDoc& d : s.journal) {
    if (d.pdate > day) continue;
    for (const Line& l : d.lines) {
      if (l.asset != "100001") continue;
      if (l.gl == "16000000") cost += l.amt;
      if (l.gl == "16010000") accumulated += l.amt;
    }
  }
  return {round_cents(cost), round_cents(accumulated)};
}

// Whatever order the runs and the retirement are tried in, at every month end the accumulated
// depreciation lies between 0 and the cost, and both are 0 once the asset is retired.
TEST(AssetOrder, AtEveryMonthEndTheDepreciationLiesWithinTheCost) {
  struct Step {
    const char* code;
    json params;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{"AFAB", {{"period", 6}}}, {"AFAB", {{"period", 3}}}, {"ABAVN", {{"pdate", "2025-03-31"}}}},
      {{"AFAB", {{"period", 6}}},
       {"AFAB", {{"year", 2024}, {"period", 12}}},
       {"ABAVN", {{"pdate", "2025-01-10"}}},
       {"ABAVN", {{"pdate", "2025-07-31"}}}},
      {{"ABAVN", {{"pdate", "2025-01-10"}}},
       {"AFAB", {{"period", 2}}},
       {"ABAVN", {{"pdate", "2025-02-28"}}}},
  };
  for (const auto& steps : sequences) {
    State s = capitalized();
    for (const Step& step : steps) {
      json p = step.params;
      p["asset"] = "100001";
      if (std::string_view(step.code) == "AFAB") {
        p = {{"company", "1010"}, {"year", 2025}};
        p.update(step.params);
      }
      (void)run(s, step.code, p);
    }
    for (int32_t y : {2024, 2025}) {
      for (int32_t m = 1; m <= 12; ++m) {
        const std::string end = *month_end_date(y, m);
        const auto [cost, accumulated] = balances_at(s, end);
        EXPECT_GE(cost, 0) << end;
        EXPECT_LE(accumulated, 0) << end;
        EXPECT_LE(-accumulated, cost) << end;
        if (s.assets.back().retired && end >= s.assets.back().ret_date) {
          EXPECT_EQ(cost, 0) << end;
          EXPECT_EQ(accumulated, 0) << end;
        }
      }
    }
  }
}

}  // namespace asset_order
