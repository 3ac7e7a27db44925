/*
 * Creates orders with KO01, loads them with costs and settles them with KO88, then checks the
 * message, the calculation notes, the journal entry and the order's status. The helpers build the
 * starting State: costs reach an order only through the order number on a journal line, and KO88
 * settles what those lines add up to. Order and document numbers run on within one State, so the
 * expected numbers depend on how many calls came before. A production order is put into the State
 * by hand, as it settles on other accounts than an internal one.
 */
#include "co/internal_orders.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::expect_refusals;
using fi_client::run;
using nlohmann::json;

// Costs of `amount` on the order paid from the bank; a negative amount credits the order.
void charge(State& s, const std::string& order, double amount, const char* ledger = "") {
  // The two lines sum to zero for either sign of the amount: 70.25 gives 70.25 on 63000000 with
  // the order and -70.25 on 11001000 without it. Were the bank line to name the order too, its
  // balance would stay at zero.
  json lines = json::array({{{"gl", "63000000"}, {"amt", amount}, {"order", order}},
                            {{"gl", "11001000"}, {"amt", -amount}}});
  // A named ledger goes through FB50L, an empty one through FB50. The ledger field is sent in both
  // cases.
  Result<TxResult> r = run(s, *ledger ? "FB50L" : "FB50",
                           {{"pdate", "2025-03-05"}, {"ledger", ledger}, {"lines", lines}});
  if (!r) ADD_FAILURE() << r.error();
}

// The receiver is built from the company, 1010 giving 10101202 and 1710 giving 17101202, because
// KO01 refuses a cost center of another company.
std::string create_order(State& s, const std::string& company = "1010") {
  Result<TxResult> r =
      run(s, "KO01", {{"text", "Fiera"}, {"company", company}, {"settle_to", company + "1202"}});
  // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded and
  // the helper goes on.
  if (!r) ADD_FAILURE() << r.error();
  // Relies on KO01 appending the new order at the end of the list.
  return s.orders.back().id;
}

// A production order as the production module leaves it: material, plant and profit center.
State with_production_order() {
  State s = fi_client::seeded();
  Order o;
  o.id = "1000001";
  // The type decides how KO88 settles: PP goes to the variance account, while IO follows the
  // settlement rule. That is why no settle_to is set here.
  o.otype = "PP";
  o.company = "1010";
  // Profit center, material and plant are expected again on the variance line of the settlement.
  o.pc = "YB110";
  o.status = "DLV";
  o.material = "FG-100";
  o.plant = "1010";
  s.orders.push_back(o);
  return s;
}

TEST(Ko01, CreatesReleasedOrdersNumberedFromTheRange) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // No company is named, and the order is still expected in 1010.
  Result<TxResult> r = run(s, "KO01", {{"text", "Fiera Milano"}, {"settle_to", "10101202"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Internal order 400001 created and released");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"ORD", "400001"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "The order collects temporary costs (e.g. a trade fair) and is settled "
                         "(KO88) at period end to the cost center in its settlement rule"}));
  // The whole record is compared, so a field not set here must keep its default value in the
  // created order.
  Order expected;
  expected.id = "400001";
  expected.otype = "IO";
  expected.text = "Fiera Milano";
  expected.company = "1010";
  // The request names only the receiver: the responsible cost center and the profit center are
  // filled in by KO01.
  expected.cc_resp = "10101202";
  expected.pc = "YB120";
  expected.settle_to = "10101202";
  expected.status = "REL";
  expected.created = fi_client::kToday;
  EXPECT_EQ(s.orders, std::vector<Order>{expected});
  EXPECT_EQ(create_order(s, "1710"), "400002");
  EXPECT_EQ(s.orders.back().company, "1710");
  EXPECT_EQ(s.orders.back().settle_to, "17101202");

  // An order that takes no posting, or whose costs could never be settled to its receiver in
  // another company's currency, is not made.
  expect_refusals(
      fi_client::seeded(),
      {{"KO01", {{"settle_to", "10101202"}}, "Fill in required entry field 'Description'"},
       {"KO01",
        {{"text", "Fiera"}},
        "Fill in required entry field 'Settlement receiver (cost center)'"},
       {"KO01", {{"text", "Fiera"}, {"settle_to", "X"}}, "Cost center X does not exist"},
       {"KO01",
        {{"text", "Fiera"}, {"company", "9999"}, {"settle_to", "10101202"}},
        "Company code 9999 does not exist"},
       {"KO01",
        {{"text", "Fiera"}, {"company", "1710"}, {"settle_to", "10101202"}},
        "Cost center 10101202 belongs to company code 1010, not to company code 1710"}});
}

// Follows one order through a settlement, a second run with nothing left, a settlement of one cent
// with closing, and a closing without balance. Each stage builds on the journal left by the one
// before, except the last, which starts from the copy taken after the first settlement.
TEST(Ko88, SettlesAnInternalOrderToItsCostCenterOnce) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  const std::string id = create_order(s);
  charge(s, id, 500);
  charge(s, id, 70.25);
  charge(s, id, 1000, "2L");  // not in the leading ledger
  // The balance is 500 + 70.25 = 570.25. The 1000 in ledger 2L stays out of it.
  Result<TxResult> r = run(s, "KO88", {{"order", id}, {"pdate", "2025-03-31"}});
  ASSERT_TRUE(r) << r.error();
  const JDoc& e = s.journal.back();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Order 400001 settled: document " + e.doc);
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{{"JE", "1010/" + e.doc + "/" + std::to_string(e.year)}}));
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{"Order balance (costs − credits) = 570.25",
                                      "Internal order: settlement rule 100% to cost center "
                                      "10101202"}));
  EXPECT_EQ(e.typ, "CO");
  EXPECT_EQ(e.src, "CO");
  EXPECT_EQ(e.pdate, "2025-03-31");
  EXPECT_EQ(e.text, "KO88 400001");
  ASSERT_EQ(e.lines.size(), 2u);
  // The credit names the order and no cost center, the debit names the cost center and keeps the
  // order as its sender. Both are on 94300000, so the account itself nets to zero.
  EXPECT_EQ(std::tie(e.lines[0].gl, e.lines[0].amt, e.lines[0].order, e.lines[0].cc),
            std::make_tuple(std::string("94300000"), -570.25, id, std::string()));
  EXPECT_EQ(std::tie(e.lines[1].gl, e.lines[1].amt, e.lines[1].cc, e.lines[1].sender),
            std::make_tuple(std::string("94300000"), 570.25, std::string("10101202"), id));
  // Without the close flag the order stays released, which is what lets it take the further cent
  // below.
  EXPECT_EQ(s.orders.back().status, "REL");

  // The settlement's credit carries the order: nothing is left to settle, again or ever.
  const State settled = s;
  // 570.25 of costs less the 570.25 credited leaves 0.00, which is answered with a warning and not
  // with an error.
  r = run(s, "KO88", {{"order", id}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'W');
  EXPECT_EQ(r->message, "No balance to settle");
  EXPECT_EQ(r->calc, (std::vector<std::string>{"Order balance (costs − credits) = 0.00"}));
  EXPECT_TRUE(r->docs.empty());
  // Comparing the whole State shows that the run posted nothing and changed no order.
  EXPECT_EQ(s, settled);

  // A cent is a balance.
  charge(s, id, 0.01);
  // The flag is accepted as the text X here and as a JSON true further down.
  r = run(s, "KO88", {{"order", id}, {"close", "X"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  // Only the new cent is settled, not 570.26, since the earlier credit still counts in the
  // balance.
  EXPECT_EQ(s.journal.back().lines[1].amt, 0.01);
  EXPECT_EQ(s.orders.back().status, "CLSD");

  // A settled order with nothing left closes, and takes no postings after.
  State open = settled;
  // With the close flag a zero balance is a success and not a warning, because the run has
  // something to do.
  r = run(open, "KO88", {{"order", id}, {"close", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Order 400001 closed");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(open.orders.back().status, "CLSD");
  EXPECT_EQ(open.journal.size(), settled.journal.size());
  json lines = json::array(
      {{{"gl", "63000000"}, {"amt", 5}, {"order", id}}, {{"gl", "11001000"}, {"amt", -5}}});
  expect_refusals(
      open, {{"FB50", {{"pdate", "2025-03-05"}, {"lines", lines}}, "Order 400001 is closed"}});
}

TEST(Ko88, SettlesAProductionOrderAsAVarianceEitherWay) {
  LangScope it(Lang::it);
  for (double balance : {80.0, -50.0}) {
    State s = with_production_order();
    charge(s, "1000001", 100);
    // The second charge brings the total to the wanted balance: 100 - 20 = 80 for a debit balance
    // and 100 - 150 = -50 for a credit one.
    charge(s, "1000001", balance - 100);
    Result<TxResult> r = run(s, "KO88", {{"order", "1000001"}, {"close", true}});
    ASSERT_TRUE(r) << r.error();
    const JDoc& e = s.journal.back();
    EXPECT_EQ(e.typ, "SA");
    EXPECT_EQ(e.src, "KO88");
    // The two charges took 100000001 and 100000002. Each pass starts from a new State, so the
    // number is the same both times.
    EXPECT_EQ(e.doc, "100000003");
    EXPECT_EQ(r->message, "Ordine 1000001 liquidato: documento 100000003");
    ASSERT_EQ(e.lines.size(), 2u);
    // The signs follow the balance: 80 puts -80 on 52000000 and 80 on 52300000, while -50 puts 50
    // and -50 there.
    EXPECT_EQ(std::tie(e.lines[0].gl, e.lines[0].amt, e.lines[0].order, e.lines[0].text),
              std::make_tuple(std::string("52000000"), -balance, std::string("1000001"),
                              std::string("KO88")));
    EXPECT_EQ(std::tie(e.lines[1].gl, e.lines[1].amt, e.lines[1].pc, e.lines[1].material,
                       e.lines[1].plant),
              std::make_tuple(std::string("52300000"), balance, std::string("YB110"),
                              std::string("FG-100"), std::string("1010")));
    // The first note is the balance, the second explains the way of settling.
    EXPECT_EQ(r->calc.at(1),
              "Ordine di produzione: il saldo è lo scostamento (consumi + attività − carico "
              "prodotto a costo standard) viene liquidato in FI: Avere ordine (52000000) / Dare "
              "scostamenti di produzione 52300000");
    EXPECT_EQ(s.orders.back().status, "CLSD");
  }
}

TEST(Ko88, RefusesWithoutClosingTheOrder) {
  LangScope en(Lang::en);
  State start = fi_client::seeded();
  const std::string id = create_order(start);
  const std::string foreign = create_order(start, "1710");
  charge(start, id, 100);
  // An order of another company takes no costs of 1010.
  json lines = json::array({{{"gl", "63000000"}, {"amt", 100}, {"order", foreign}},
                            {{"gl", "11001000"}, {"amt", -100}}});
  expect_refusals(start, {{"FB50",
                           {{"pdate", "2025-03-05"}, {"lines", lines}},
                           "Order 400002 belongs to company code 1710, not to company code 1010"}});
  // The order is closed in a copy, so the cases run on start still meet it open.
  State closed = start;
  closed.orders.mut(0).status = "CLSD";
  expect_refusals(start, {{"KO88", json::object(), "Fill in required entry field 'Order'"},
                          {"KO88", {{"order", "400009"}}, "Order 400009 does not exist"},
                          {"KO88",
                           {{"order", id}, {"pdate", "31.3.2025"}},
                           "Invalid date '31.3.2025' (format YYYY-MM-DD)"},
                          {"KO88",
                           {{"order", id}, {"pdate", "2026-01-31"}, {"close", true}},
                           "Posting period 1/2026 is not open for company code 1010 (see OB52)"}});
  // The 100 charged above is still unsettled: the closed status refuses the run even with a
  // balance left.
  expect_refusals(closed, {{"KO88", {{"order", id}, {"close", true}}, "Order 400001 is closed"}});
}

}  // namespace
