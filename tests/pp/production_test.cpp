// Bills of materials, routings, production orders, their confirmation and the order list, on
// the production client (see support/pp_client.h): a pump FG101 made of 2 RM101 and 1 TG101 with
// half an hour of labour and a quarter of an hour of machine time per unit.
#include <gtest/gtest.h>

#include "mm/stock.h"
#include "model/lookups.h"
#include "support/pp_client.h"

namespace {

using namespace pp_test;
using fi_client::expect_refusals;

// Reads plant 1010, storage location 0001 only, so stock put in another location does not show in
// the figures checked with it.
double qty_at(const State& s, const char* mat) { return stock_qty(s, mat, "1010", "0001"); }

// A bill of materials is kept by material alone. Saving FG101 for plant 1710 therefore removes the
// client's record for plant 1010 instead of standing beside it, and a routing is replaced in the
// same way.
TEST(BomRouting, SavingReplacesTheMaterialsEarlierRecordWhateverItsPlant) {
  LangScope en(Lang::en);
  State s = production_client();
  // The calls below rely on this material getting the number SG101. Its own bill of materials is
  // the second record, which must survive when that of FG101 is replaced.
  must(s, "MM01", {{"mtype", "HALB"}, {"desc", "Housing"}, {"price", 3}});
  must(s, "CS01", {{"mat", "SG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 1}}})}});
  // Quantities arrive here as text: "1,5" is read with a decimal comma as 1.5, and an explicit "0"
  // is accepted, whereas an empty quantity is refused.
  TxResult r =
      must(s, "CS01",
           {{"mat", "FG101"},
            {"plant", "1710"},
            {"comps",
             json::array({{{"mat", "SG101"}, {"qty", "1,5"}}, {{"mat", "TG101"}, {"qty", "0"}}})}});
  EXPECT_EQ(r.message, "BOM for FG101 saved (2 components)");
  EXPECT_TRUE(r.docs.empty());
  // Still two records after three saves counting the client's own. The old FG101 record is gone
  // and the new one stands at the end, which moves SG101 to index 0.
  ASSERT_EQ(s.boms.size(), 2u);
  EXPECT_EQ(s.boms[0].mat, "SG101");
  EXPECT_EQ(s.boms[1], (Bom{"FG101", "1710", {{"SG101", 1.5}, {"TG101", 0}}}));

  // Unnamed operations take their position's number, a named one keeps its own.
  r = must(
      s, "CA01",
      {{"mat", "FG101"},
       {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"text", "Cut"}, {"hrs", "0"}},
                            {{"op", "X5"}, {"cc", "1010PROD"}, {"act", "MAC"}, {"hrs", 2}},
                            {{"cc", "10101402"}, {"act", "MNT"}, {"hrs", "0,25"}}})}});
  EXPECT_EQ(r.message, "Routing for FG101 saved (3 operations)");
  // The number comes from the position, not from a count of the unnamed operations: the third one
  // becomes 0030 although X5 before it took no number. The missing text of X5 is stored empty.
  ASSERT_EQ(s.routings.size(), 1u);
  EXPECT_EQ(s.routings[0], (Routing{"FG101",
                                    "1010",
                                    {{"0010", "Cut", "1010PROD", "LAB", 0},
                                     {"X5", "", "1010PROD", "MAC", 2},
                                     {"0030", "", "10101402", "MNT", 0.25}}}));

  // Any material may have a routing, and one without operations.
  r = must(s, "CA01", {{"mat", "RM101"}});
  EXPECT_EQ(r.message, "Routing for RM101 saved (0 operations)");
  // Without a plant in the request the routing is stored for 1010.
  EXPECT_EQ(s.routings.back(), (Routing{"RM101", "1010", {}}));
}

TEST(BomRouting, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  // Both rows are valid by themselves. Placed first in a list, they show that a good row does not
  // save the document when the row after it is refused.
  const json rm = {{"mat", "RM101"}, {"qty", 1}};
  const json op = {{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 1}};
  // Each case gives the code, the parameters and the exact message. Where the message names a line
  // item, rows are counted from 1, so the first operation is line item 1.
  expect_refusals(
      production_client(),
      {
          {"CS01", {{"comps", json::array({rm})}}, "Fill in required entry field 'Material'"},
          {"CS01", {{"mat", "NOPE"}, {"comps", json::array({rm})}}, "Material NOPE does not exist"},
          {"CS01",
           {{"mat", "RM101"}, {"comps", json::array({{{"mat", "TG101"}, {"qty", 1}}})}},
           "BOMs are created for finished or semi-finished products"},
          {"CS01",
           {{"mat", "FG101"}, {"comps", json::array({rm, {{"qty", 2}}})}},
           "Fill in required entry field 'Component'"},
          {"CS01",
           {{"mat", "FG101"}, {"comps", json::array({{{"mat", "XX1"}, {"qty", 1}}})}},
           "Material XX1 does not exist"},
          {"CS01",
           {{"mat", "FG101"}, {"comps", json::array({{{"mat", "FG101"}, {"qty", 1}}})}},
           "Recursion: component cannot be the header material"},
          {"CS01", {{"mat", "FG101"}}, "Enter at least one component"},
          {"CA01", {{"mat", "NOPE"}, {"ops", json::array({op})}}, "Material NOPE does not exist"},
          {"CA01",
           {{"mat", "FG101"}, {"ops", json::array({op, {{"act", "LAB"}, {"hrs", 1}}})}},
           "Fill in required entry field 'Work center / cost center'"},
          {"CA01",
           {{"mat", "FG101"},
            {"ops", json::array({{{"cc", "9999X"}, {"act", "LAB"}, {"hrs", 1}}})}},
           "Cost center 9999X does not exist"},
          {"CA01",
           {{"mat", "FG101"}, {"ops", json::array({{{"cc", "1010PROD"}, {"hrs", 1}}})}},
           "Fill in required entry field 'Activity type'"},
          // A quantity or a time left empty would cost the product at 0.
          {"CS01",
           {{"mat", "FG101"}, {"comps", json::array({rm, {{"mat", "TG101"}, {"qty", ""}}})}},
           "Fill in required entry field 'Quantity'"},
          {"CA01",
           {{"mat", "FG101"}, {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}}})}},
           "Fill in required entry field 'Hours per unit'"},
          {"CA01",
           {{"mat", "FG101"},
            {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", "1,5 h"}}})}},
           "Invalid amount or quantity in line item 1, field 'Hours per unit': 1,5 h"},
      });
}

TEST(ProductionOrder, ExplodesTheBomAndCopiesTheRouting) {
  LangScope en(Lang::en);
  State s = production_client();
  s.boms.mut_back().plant = "1710";  // a bill of materials of another plant still serves
  // Chosen so that rounding to three decimals shows: 3 × 0.3333 = 0.9999 gives a requirement of 1,
  // and 2.5 × 0.3333 = 0.83325 gives 0.833.
  s.boms.mut_back().comps[0].qty = 0.3333;
  // The order takes its profit center from the material it produces, so this value must come back
  // in the expected order below.
  s.materials.mut(1).pc = "YB110";
  Result<TxResult> r = run(s, "CO01", {{"mat", "FG101"}, {"qty", 3}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Production order 1000001 created and released");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"ORD", "1000001"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{"BOM explosion: component requirement = order "
                                               "quantity × quantity per unit",
                                               "RM101: 3 × 0.3333 = 1", "TG101: 3 × 1 = 3"}));
  // The expected order is built in full and compared as a whole, so the fields not set here must
  // still hold their defaults; a new order has nothing confirmed or received.
  Order want;
  want.id = "1000001";
  want.otype = "PP";
  // The text is the material number followed by its description.
  want.text = "FG101 Pump";
  want.company = "1010";
  want.pc = "YB110";
  want.status = "REL";
  want.material = "FG101";
  want.plant = "1010";
  want.qty = 3;
  // The order keeps the quantity per unit unrounded, 0.3333, not the rounded requirement of 1
  // shown in the calculation. Later confirmations can then work from the exact figure. The last
  // number is what has been issued so far.
  want.comps = {{"RM101", 0.3333, 0}, {"TG101", 1, 0}};
  // The hours are also per unit, 0.5 and 0.25, and are not multiplied by the order quantity. The
  // trailing 0 is the hours confirmed.
  want.ops = {{"0010", "1010PROD", "LAB", 0.5, 0}, {"0020", "1010PROD", "MAC", 0.25, 0}};
  want.created = fi_client::kToday;
  EXPECT_EQ(s.orders.back(), want);
  // Creating an order posts nothing: the journal is as long as that of a fresh client.
  EXPECT_TRUE(s.journal.size() == production_client().journal.size());

  struct Case {
    json params;
    const char* status;
    const char* message;
  };
  // Release is the default, as the order above shows. An explicit false leaves the order in CRTD,
  // and the text "X" counts as true.
  const Case cases[] = {
      {{{"mat", "FG101"}, {"qty", "2,5"}, {"release", false}},
       "CRTD",
       "Production order 1000002 created"},
      {{{"mat", "FG101"}, {"qty", 2.5}, {"release", "X"}},
       "REL",
       "Production order 1000002 created and released"},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, so both draw the same next number, 1000002.
    State t = s;
    Result<TxResult> rc = run(t, "CO01", c.params);
    ASSERT_TRUE(rc) << rc.error();
    EXPECT_EQ(rc->message, c.message);
    EXPECT_EQ(t.orders.back().status, c.status);
    EXPECT_EQ(t.orders.back().qty, 2.5);
    // Entry 0 is the heading of the explosion, so the first component is at index 1.
    EXPECT_EQ(rc->calc.at(1), "RM101: 2.5 × 0.3333 = 0.833");
  }
}

TEST(ProductionOrder, RefusalsDrawNoNumber) {
  LangScope en(Lang::en);
  State s = production_client();
  // SG101 gets a bill of materials but no routing, so it passes the first check and is stopped by
  // the second. The FERT material created last, FG102, has neither and is refused for the missing
  // bill of materials.
  must(s, "MM01", {{"mtype", "HALB"}, {"desc", "Housing"}, {"price", 3}});
  must(s, "CS01", {{"mat", "SG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 1}}})}});
  must(s, "MM01", {{"mtype", "FERT"}, {"desc", "Bare"}, {"price", 3}});
  // Quantities fail in three ways: absent, empty or boolean values count as not filled in, 0 and
  // negative numbers as missing, and text with a unit such as "10 pz" as invalid.
  expect_refusals(
      s,
      {
          {"CO01", {{"qty", 1}}, "Fill in required entry field 'Material'"},
          {"CO01", {{"mat", "NOPE"}, {"qty", 1}}, "Material NOPE does not exist"},
          {"CO01", {{"mat", "FG101"}}, "Fill in required entry field 'Quantity'"},
          {"CO01", {{"mat", "FG101"}, {"qty", 0}}, "Quantity missing"},
          {"CO01", {{"mat", "FG101"}, {"qty", -2}}, "Quantity missing"},
          {"CO01", {{"mat", "FG101"}, {"qty", ""}}, "Fill in required entry field 'Quantity'"},
          {"CO01", {{"mat", "FG101"}, {"qty", true}}, "Fill in required entry field 'Quantity'"},
          {"CO01",
           {{"mat", "FG101"}, {"qty", "10 pz"}},
           "Invalid amount or quantity in field 'Quantity': 10 pz"},
          {"CO01", {{"mat", "FG101"}, {"qty", 1}, {"plant", "9999"}}, "Plant 9999 does not exist"},
          {"CO01", {{"mat", "FG102"}, {"qty", 1}}, "No BOM for FG102"},
          {"CO01", {{"mat", "SG101"}, {"qty", 1}}, "No routing for SG101"},
      });
}

TEST(Confirmation, PostsActivitiesIssuesComponentsAndReceivesTheProduct) {
  LangScope en(Lang::en);
  State s = production_client();
  const std::string order = pump_order(s, 10);
  Result<TxResult> r = run(s, "CO11N", {{"order", order}, {"qty", 4}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Confirmation saved for 4 units");
  {
    // A quantity is read to the three decimals of stock: below them nothing is confirmed.
    State fine = s;
    // 1.0004 is cut to 1, so the copy goes from 4 confirmed units to 5 exactly. 0.0004 becomes 0
    // and is refused like a confirmation with nothing left to confirm.
    Result<TxResult> some =
        run(fine, "CO11N", {{"order", order}, {"qty", "1.0004"}, {"gr", false}});
    ASSERT_TRUE(some) << some.error();
    EXPECT_EQ(some->message, "Confirmation saved for 1 unit");
    EXPECT_EQ(fine.orders.back().conf_qty, 5);
    const State before = fine;
    EXPECT_EQ(run(fine, "CO11N", {{"order", order}, {"qty", 0.0004}}).error(),
              "No quantity to confirm");
    EXPECT_EQ(fine, before);
  }
  // Documents are listed in posting order: the activity entry, then a material document with its
  // accounting entry for RM101, the same for TG101, and last the same pair for the receipt of
  // FG101.
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/300000001/2025"},
                                           {"MD", "4900000003/2025"},
                                           {"JE", "1010/490000003/2025"},
                                           {"MD", "4900000004/2025"},
                                           {"JE", "1010/490000004/2025"},
                                           {"MD", "4900000005/2025"},
                                           {"JE", "1010/500000001/2025"}}));
  // For 4 units: 4 × 0.5 h = 2 h of labour, 4 × 0.25 h = 1 h of machine time, 4 × 2 = 8 RM101 and
  // 4 × 1 = 4 TG101. Costs are 90 + 80 + 80 + 20 = 270 against a receipt of 40, so 230 stays on
  // the order.
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Op. 0010: 2 h × rate 45.00 = 90.00 (credit cost center 1010PROD, debit order)",
                "Op. 0020: 1 h × rate 80.00 = 80.00 (credit cost center 1010PROD, debit order)",
                "Issue value = 8 × valuation price 10.00 (V) = 80.00",
                "Issue value = 4 × valuation price 5.00 (V) = 20.00",
                "Finished goods receipt at standard cost: 4 × 10.00 = 40.00; the order is "
                "credited (52000000)",
                "The variance (actual costs − receipt at standard) stays on the order until "
                "settlement KO88"}));

  const JDoc* activity = find_doc(s, "1010", "300000001", 2025);
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->typ, "CO");
  EXPECT_EQ(activity->src, "CO");
  EXPECT_EQ(activity->text, "CO11N " + order);
  // Each priced operation posts a pair, credit first and debit second, so two operations give four
  // lines.
  ASSERT_EQ(activity->lines.size(), 4u);
  const Line& credit = activity->lines[0];
  const Line& debit = activity->lines[1];
  // Both lines use the same account, which therefore nets to zero; what moves is the cost object.
  // The credit carries the cost center with negative hours and no order, the debit carries the
  // order and names the cost center only as sender.
  EXPECT_EQ(std::tie(credit.gl, credit.amt, credit.qty, credit.cc, credit.act, credit.order),
            std::make_tuple("94100000", -90.0, -2.0, "1010PROD", "LAB", ""));
  EXPECT_EQ(std::tie(debit.gl, debit.amt, debit.qty, debit.cc, debit.order, debit.sender),
            std::make_tuple("94100000", 90.0, 2.0, "", order, "1010PROD"));
  // The debit of the second pair, 1 h of machine time at 80.
  EXPECT_EQ(activity->lines[3].amt, 80);

  const Order& o = s.orders.back();
  // With 4 of 10 units confirmed and received, the order stays released.
  EXPECT_EQ(o.status, "REL");
  EXPECT_EQ(o.conf_qty, 4);
  EXPECT_EQ(o.gr_qty, 4);
  EXPECT_EQ(o.ops[0].conf_hrs, 2);
  EXPECT_EQ(o.ops[1].conf_hrs, 1);
  EXPECT_EQ(o.comps[0].issued, 8);
  EXPECT_EQ(o.comps[1].issued, 4);
  // Stock was 100 RM101, 50 TG101 and no FG101: 100 − 8 = 92, 50 − 4 = 46, and 4 pumps received.
  EXPECT_EQ(qty_at(s, "RM101"), 92);
  EXPECT_EQ(qty_at(s, "TG101"), 46);
  EXPECT_EQ(qty_at(s, "FG101"), 4);

  // Without a quantity the open rest is confirmed; the order is then confirmed and, with all
  // received, delivered; nothing is left to confirm after that.
  r = run(s, "CO11N", {{"order", order}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Confirmation saved for 6 units");
  EXPECT_EQ(s.orders.back().conf_qty, 10);
  // Hours accumulate over the two confirmations: 2 h for the first 4 units and 3 h for the other
  // 6.
  EXPECT_EQ(s.orders.back().ops[0].conf_hrs, 5);
  EXPECT_EQ(s.orders.back().status, "DLV");
  // Taken before the refused call, so that the comparison covers the whole state and not just the
  // order.
  const State done = s;
  r = run(s, "CO11N", {{"order", order}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No quantity to confirm");
  EXPECT_EQ(s, done);
}

TEST(Confirmation, ActivitiesOnlyAndUnpricedOperations) {
  LangScope en(Lang::en);
  State s = production_client();
  const std::string order = pump_order(s, 10);
  const State before = s;
  // The flags are independent, and the text "0" switches the receipt off just as false does. With
  // both off, only the activity entry is posted.
  Result<TxResult> r =
      run(s, "CO11N", {{"order", order}, {"qty", 10}, {"backflush", false}, {"gr", "0"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/300000001/2025"}}));
  // Everything is confirmed but nothing received, so the order stops at CNF; it needs the receipt
  // to reach DLV.
  EXPECT_EQ(s.orders.back().status, "CNF");
  EXPECT_EQ(s.stock, before.stock);
  EXPECT_EQ(s.matdocs, before.matdocs);

  // Prices planned only for earlier years serve; an operation with no price at all posts
  // nothing, and when no operation has one there is no activity entry.
  s = before;
  // Only the 2025 labour price goes, so an earlier year's must serve, while the machine price goes
  // for all years. The confirmation then has one priced operation: 2 × 0.5 h = 1 h at 45.00,
  // posted as a single pair of lines.
  erase_if(s.rates, [](const ActRate& a) { return a.year == 2025 && a.act == "LAB"; });
  erase_if(s.rates, [](const ActRate& a) { return a.act == "MAC"; });
  r = run(s, "CO11N", {{"order", order}, {"qty", 2}, {"backflush", false}, {"gr", false}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc.at(0),
            "Op. 0010: 1 h × rate 45.00 = 45.00 (credit cost center 1010PROD, debit order)");
  EXPECT_EQ(r->calc.size(), 2u);
  EXPECT_EQ(s.journal.back().lines.size(), 2u);

  s = before;
  erase_if(s.rates, [](const ActRate& a) { return a.cc == "1010PROD"; });
  r = run(s, "CO11N", {{"order", order}, {"qty", 2}});
  ASSERT_TRUE(r) << r.error();
  // With no activity entry, the first document is the material document of the first issue. The
  // quantities confirmed and received are still updated.
  EXPECT_EQ(r->docs.front(), (DocLink{"MD", "4900000003/2025"}));
  EXPECT_EQ(s.orders.back().conf_qty, 2);
  EXPECT_EQ(s.orders.back().gr_qty, 2);
}

TEST(Confirmation, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = production_client();
  // Three production orders, one for each state a confirmation meets: released, created only, and
  // closed. The closed one is set by hand on the last order, so that line must directly follow its
  // creation.
  const std::string rel = pump_order(s, 10);
  const std::string crtd =
      must(s, "CO01", {{"mat", "FG101"}, {"qty", 1}, {"release", false}}).docs.at(0).id;
  const std::string closed = pump_order(s, 1);
  s.orders.mut_back().status = "CLSD";
  // Its status is REL so that it is the order type, not the status, that causes the refusal.
  Order internal;
  internal.id = "400001";
  internal.otype = "IO";
  internal.company = "1010";
  internal.status = "REL";
  s.orders.push_back(internal);
  // 60 pumps need 120 RM101, more than the 100 in stock. Raising it to 200 leaves TG101, with 50
  // for 60 required, as the one component that is short.
  put_stock(s, "RM101", 100);
  expect_refusals(
      s, {
             {"CO11N", json::object(), "Fill in required entry field 'Order'"},
             {"CO11N", {{"order", "999"}}, "Order 999 does not exist"},
             {"CO11N", {{"order", "400001"}}, "Confirmation only for production orders"},
             {"CO11N", {{"order", crtd}}, "Order not released (status CRTD)"},
             // Refused before the backflush check, which would otherwise speak first.
             {"CO11N", {{"order", closed}, {"qty", 1000}}, "Order " + closed + " is closed"},
             {"CO11N", {{"order", rel}, {"pdate", "2025-02-30x"}}, "Invalid date '2025-02-30x'"},
             // A component short in storage location 0001, however much lies elsewhere.
             {"CO11N",
              {{"order", rel}, {"qty", 60}},
              "Backflush not possible: component TG101 available 50, required 60 (check "
              "COGI/MMBE)"},
             // The activity entry falls into a closed period.
             {"CO11N",
              {{"order", rel}, {"pdate", "2026-01-10"}},
              "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
         });

  // TG101 now totals 150 in the plant, yet the message must still report 50 available, because the
  // backflush draws on location 0001 alone.
  put_stock(s, "TG101", 100, "0002");
  expect_refusals(s, {{"CO11N",
                       {{"order", rel}, {"qty", 60}},
                       "Backflush not possible: component TG101 available 50, required 60 "
                       "(check COGI/MMBE)"}});
}

TEST(OrderList, ShowsEveryOrderNewestFirstWithItsCostBalance) {
  LangScope en(Lang::en);
  // A client without orders still gets a result table, just with no rows, rather than a refusal.
  State bare = fi_client::seeded();
  Result<TxResult> empty = run(bare, "COOIS", {});
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(empty->message, "0 rows selected");
  EXPECT_EQ(empty->type, 'I');
  ASSERT_TRUE(empty->main);
  EXPECT_TRUE(empty->main->rows.empty());

  State s = production_client();
  const std::string first = pump_order(s, 10);
  must(s, "CO11N", {{"order", first}, {"qty", 4}});
  const std::string second = pump_order(s, 5);
  // No quantity is given, so all 5 units are confirmed. Leaving out the receipt keeps the full
  // cost on this order, in contrast to the first one.
  must(s, "CO11N", {{"order", second}, {"gr", false}});
  // An entry of one ledger only does not count.
  JDoc ledger = s.journal.back();
  // The copied entry is the last one posted, the issue of 5 TG101 for 25. If it were counted, the
  // balance of the second order would be 362.50 instead of 337.50.
  ledger.ledger = "2L";
  s.journal.push_back(ledger);

  Result<TxResult> r = run(s, "COOIS", {});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "2 rows selected");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Orders (COOIS / KOK5)");
  ASSERT_EQ(r->main->rows.size(), 2u);
  // Activities 112.50 + 100 and components 100 + 25, no receipt yet.
  EXPECT_EQ(r->main->rows[0], (json{{"id", second},
                                    {"typ", "PP"},
                                    {"text", "FG101 Pump"},
                                    {"status", "CNF"},
                                    {"qty", 5},
                                    {"conf", 5},
                                    {"gr", 0},
                                    {"bal", 337.5}}));
  // Activities 170, components 100, less the receipt of 4 at standard, 40.
  EXPECT_EQ(r->main->rows[1]["id"], first);
  EXPECT_EQ(r->main->rows[1]["bal"], 230);
  EXPECT_EQ(r->calc.size(), 1u);
}

}  // namespace
