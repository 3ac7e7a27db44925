// Costs land on cost objects of the entry's own company and only cost lines count as a cost
// center's costs: the financial client (1010 in EUR, 1710 in USD) through the users' runner.
#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"
#include "util/format.h"

namespace cost_objects {

using nlohmann::json;
using runner_client::against_bank;
using runner_client::must;
using runner_client::refused;
using runner_client::run;

// The costs of a cost center in the leading ledger, as the invariant reads them: lines on
// profit-and-loss and secondary accounts.
double cost_of(const State& s, std::string_view cc) {
  double sum = 0.0;
  for (const JDoc& d : s.journal) {
    if (!d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      const GlAccount* a = find<GlAccount>(s, l.gl);
      if (l.cc == cc && a && (a->typ == "PL" || a->typ == "SEC")) sum += l.amt;
    }
  }
  return round_cents(sum);
}

TEST(CostObjects, APostingNamingAnotherCompanysCostObjectIsRefusedNamingBoth) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  must(s, "KO01", {{"text", "Fiera"}, {"company", "1010"}, {"settle_to", "10101202"}});
  struct Case {
    json params;
    const char* error;
  };
  const Case cases[] = {
      {{{"lines", against_bank("63000000", 100, {{"cc", "17101201"}})}},
       "Cost center 17101201 belongs to company code 1710, not to company code 1010"},
      {{{"company", "1710"}, {"lines", against_bank("63000000", 100, {{"order", "400001"}})}},
       "Order 400001 belongs to company code 1010, not to company code 1710"},
      {{{"company", "1710"},
        {"lines", against_bank("63000000", 100, {{"cc", "17101201"}, {"order", "400001"}})}},
       "Order 400001 belongs to company code 1010, not to company code 1710"},
  };
  for (const Case& c : cases) {
    json p = c.params;
    p["pdate"] = "2025-03-10";
    refused(s, "FB50", p, c.error);
  }
  // The chart's default cost center is 1010's: 1710 takes its own cost center of that number.
  must(s, "FB50", {{"company", "1710"}, {"lines", against_bank("67000000", 5)}});
  EXPECT_EQ(s.journal.back().lines[0].cc, "17101101");
  must(s, "FB50", {{"lines", against_bank("67000000", 5)}});
  EXPECT_EQ(s.journal.back().lines[0].cc, "10101101");
}

TEST(CostObjects, PayrollPostsOnTheCostCentersOfItsOwnCompany) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  must(s, "PA30", {{"name", "Anna"}, {"cc", "10101101"}, {"gross", 3000}, {"start", "2025-01-01"}});
  refused(s, "PA30", {{"pernr", "50000001"}, {"cc", "17101101"}},
          "Cost center 17101101 belongs to company code 1710, not to company code 1010");
  must(s, "PC00", {{"company", "1010"}, {"year", 2025}, {"period", 1}});
  for (const Line& l : s.journal.back().lines) {
    if (!l.cc.empty()) {
      EXPECT_EQ(find<CostCenter>(s, l.cc)->company, "1010") << l.gl;
    }
  }
}

// 300.00 of costs on the purchasing cost center and an asset of 10,000.00 on it: the acquisition
// carries the cost center on the asset's balance-sheet account, and is no cost of it.
TEST(CostObjects, OnlyCostLinesCountAsACostCentersCosts) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  must(s, "FB50",
       {{"pdate", "2025-03-05"}, {"lines", against_bank("63000000", 300, {{"cc", "10101301"}})}});
  must(s, "AS01", {{"cls", "3000"}, {"cc", "10101301"}, {"desc", "Pressa"}});
  must(s, "ABZON", {{"asset", "100001"}, {"amount", 10000}, {"pdate", "2025-03-06"}});
  must(s, "KSU1",
       {{"id", "C1"},
        {"sender", "10101301"},
        {"receivers", json::array({{{"cc", "10101101"}, {"pct", 100}}})}});

  const TxResult test_run =
      must(s, "KSU5", {{"cycle", "C1"}, {"year", 2025}, {"period", 3}, {"test", true}});
  EXPECT_EQ(test_run.main->rows.at(0)["amt"], 300.0);
  const TxResult ksb1 = must(s, "KSB1", {{"obj", "10101301"}});
  EXPECT_EQ(ksb1.main->rows.size(), 1u);
  EXPECT_EQ(ksb1.calc.back(), "Total 1010 = 300.00 EUR");
  const TxResult plan = must(s, "S_ALR_87013611", {{"year", 2025}, {"cc", "10101301"}});
  ASSERT_EQ(plan.main->rows.size(), 1u);
  EXPECT_EQ(plan.main->rows[0]["gl"], "63000000");

  // The sender's credit is what the receiver gets, and the sender is left with nothing.
  must(s, "KSU5", {{"cycle", "C1"}, {"year", 2025}, {"period", 3}});
  EXPECT_EQ(cost_of(s, "10101301"), 0.0);
  EXPECT_EQ(cost_of(s, "10101101"), 300.0);
  EXPECT_EQ(must(s, "KSU5", {{"cycle", "C1"}, {"year", 2025}, {"period", 3}}).type, 'I');
}

TEST(CostObjects, ACycleTakesNoSenderAmongItsReceiversNorAnotherCompanysReceiver) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  auto cycle = [](json receivers) {
    return json{{"id", "C2"}, {"sender", "10101501"}, {"receivers", std::move(receivers)}};
  };
  refused(
      s, "KSU1",
      cycle(json::array({{{"cc", "10101101"}, {"pct", 50}}, {{"cc", "10101501"}, {"pct", 50}}})),
      "Sender cost center 10101501 cannot also be a receiver");
  refused(s, "KSU1", cycle(json::array({{{"cc", "17101101"}, {"pct", 100}}})),
          "Cost center 17101101 belongs to company code 1710, not to company code 1010");
  must(s, "KSU1", cycle(json::array({{{"cc", "10101101"}, {"pct", 100}}})));
}

// A back-dated second acquisition moves the capitalisation to its own date, and the next run
// catches up the months from there.
TEST(CostObjects, TheCapitalisationDateIsTheEarliestAcquisitions) {
  State s = fi_client::seeded();
  must(s, "AS01", {{"cls", "3000"}, {"cc", "10101101"}, {"desc", "Pressa"}, {"life_m", 12}});
  must(s, "ABZON", {{"asset", "100001"}, {"amount", 6000}, {"pdate", "2025-03-10"}});
  must(s, "ABZON", {{"asset", "100001"}, {"amount", 6000}, {"pdate", "2025-01-10"}});
  EXPECT_EQ(s.assets.back().cap_date, "2025-01-10");
  must(s, "AFAB", {{"company", "1010"}, {"year", 2025}, {"period", 3}});
  EXPECT_EQ(s.assets.back().accum, 3000);
}

}  // namespace cost_objects
