// Confirmations add up over time: what is issued and charged over several confirmations is what
// one confirmation of their total would issue and charge, and the status follows what has been
// received. Activity allocations reach one receiver of their own company.
#include <gtest/gtest.h>

#include "mm/stock.h"
#include "support/lang_scope.h"
#include "support/mm_client.h"
#include "support/runner_client.h"

namespace confirmation_totals {

using nlohmann::json;
using runner_client::must;
using runner_client::refused;

// A pump needing 0.3333 of RM101 and 0.3333 h of labour per unit, and an order of 3.
State third_parts_client() {
  State s = mm_test::client();
  must(s, "CS01",
       {{"mat", "FG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 0.3333}}})}});
  must(s, "CA01",
       {{"mat", "FG101"},
        {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 0.3333}}})}});
  mm_test::put_stock(s, "RM101", 100);
  must(s, "CO01", {{"mat", "FG101"}, {"qty", 3}});
  return s;
}

TEST(ConfirmationTotals, SeveralConfirmationsIssueWhatOneOfTheirTotalIssues) {
  for (const std::vector<double>& steps :
       {std::vector<double>{1, 1, 1}, std::vector<double>{3}, std::vector<double>{2, 1}}) {
    State s = third_parts_client();
    const std::string order = s.orders.back().id;
    for (double qty : steps) must(s, "CO11N", {{"order", order}, {"qty", qty}});
    EXPECT_DOUBLE_EQ(stock_qty(s, "RM101", "1010", "0001"), 99) << steps.size();
    EXPECT_DOUBLE_EQ(s.orders.back().ops.at(0).conf_hrs, 1) << steps.size();
    EXPECT_EQ(s.orders.back().status, "DLV") << steps.size();
  }
}

// A confirmation after the full receipt leaves a delivered order delivered.
TEST(ConfirmationTotals, TheStatusFollowsWhatIsReceived) {
  State s = third_parts_client();
  const std::string order = s.orders.back().id;
  must(s, "CO11N", {{"order", order}, {"qty", 2}, {"gr", false}});
  EXPECT_EQ(s.orders.back().status, "REL");
  must(s, "MIGO", {{"mvt", "101"}, {"order", order}, {"qty", 3}});
  EXPECT_EQ(s.orders.back().status, "DLV");
  must(s, "CO11N", {{"order", order}, {"qty", 1}, {"gr", false}});
  EXPECT_EQ(s.orders.back().status, "DLV");

  State confirmed = third_parts_client();
  must(confirmed, "CO11N", {{"order", order}, {"qty", 3}, {"gr", false}});
  EXPECT_EQ(confirmed.orders.back().status, "CNF");
}

TEST(ConfirmationTotals, AnActivityAllocationHasOneReceiverOfItsOwnCompany) {
  LangScope en(Lang::en);
  State s = mm_test::client();
  must(s, "KO01", {{"text", "Fiera"}, {"company", "1010"}, {"settle_to", "10101101"}});
  const std::string io = s.orders.back().id;
  const json kb21n = {{"sender", "1010PROD"}, {"act", "LAB"}, {"qty", 2}, {"pdate", "2025-03-10"}};
  auto with = [&](json receiver) {
    json p = kb21n;
    p.update(receiver);
    return p;
  };
  refused(s, "KB21N", with({{"rcv_cc", "10101101"}, {"rcv_order", io}}),
          "Enter one receiver only: a cost center or an order");
  refused(s, "KB21N", with({{"sender", "1710PROD"}, {"rcv_order", io}}),
          "Order " + io + " belongs to company code 1010, not to company code 1710");
  refused(s, "KB21N", with({{"rcv_cc", "17101101"}}),
          "Cost center 17101101 belongs to company code 1710, not to company code 1010");
  must(s, "KB21N", with({{"rcv_order", io}}));
  double sum = 0.0;
  for (const Line& l : s.journal.back().lines) sum += l.amt;
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(s.journal.back().lines.size(), 2u);
}

}  // namespace confirmation_totals
