/*
 * Runs the MIGO goods movement transaction against an in-memory client and checks what each
 * movement type leaves behind. A typical test builds a State with client(), adds stock, purchase
 * orders or production orders, calls run() with JSON parameters, and then reads the newest journal
 * entry and material document together with stock, prices and order quantities. Setup order
 * matters, because a posting values goods at the stock and average price it finds and takes the
 * next free number. Refusal tests run on a State and compare it whole with a copy taken earlier,
 * so a partial change anywhere shows up. The last tests also touch ME51N and ME21N, and call
 * items_param directly.
 */
#include "mm/goods_movements.h"

#include <gtest/gtest.h>

#include <ostream>

#include "mm/stock.h"
#include "model/lookups.h"
#include "model/valuation.h"
#include "registry/run.h"
#include "support/mm_client.h"

namespace {

using namespace mm_test;

// The fields of a journal line that a goods movement decides.
struct Posted {
  std::string gl;
  // Signed: debits are positive and credits negative, so the amounts of a balanced entry add up to
  // 0.
  double amt = 0;
  double qty = 0;
  // Expected lines are written as positional lists, so this order is part of every expectation.
  // Swapping two of these strings here would still compile and would silently compare the wrong
  // fields, unless posted() and all the lists changed with it.
  std::string material, plant, cc, order, refdoc;
  // EXPECT_EQ on vectors of Posted needs this. The doubles are compared exactly, without a
  // tolerance, so the tests also require amounts and quantities to come out already rounded.
  bool operator==(const Posted&) const = default;
};
// GoogleTest finds this through the namespace of Posted and uses it to print a failed comparison.
// Without it a mismatch would show up as raw bytes.
std::ostream& operator<<(std::ostream& os, const Posted& p) {
  return os << "{" << p.gl << " " << p.amt << " qty " << p.qty << " mat " << p.material << " plant "
            << p.plant << " cc " << p.cc << " order " << p.order << " ref " << p.refdoc << "}";
}
// Keeps the order of the journal lines, so a test that compares the result also fixes which line
// comes first. The text of a line is left out and has to be checked separately.
std::vector<Posted> posted(const JDoc& d) {
  std::vector<Posted> out;
  for (const Line& l : d.lines) {
    out.push_back({l.gl, l.amt, l.qty, l.material, l.plant, l.cc, l.order, l.refdoc});
  }
  return out;
}

// The plant is fixed at 1010 and the storage location defaults to 0001, which is also where
// movements without a "sloc" parameter post in these tests.
double qty_at(const State& s, const char* mat, const char* sloc = "0001") {
  return stock_qty(s, mat, "1010", sloc);
}

// The order values the receipt at 5 × 12 = 60, which is credited to GR/IR, while stock takes 5 ×
// 10 = 50 at the standard price. The remaining 10 goes to price differences.
TEST(Migo101, StandardPriceGoesToStockAtStandardAndTheRestToPriceDifferences) {
  // Messages and calculation texts depend on the current language, which this guard sets until the
  // end of its block. Tests that compare English texts need it before the call to run().
  LangScope en(Lang::en);
  State s = client();
  const std::string po = order_po(s, json::array({{{"mat", "FG101"}, {"qty", 5}, {"price", 12}}}));
  Result<TxResult> r = run(s, "MIGO", {{"mvt", "101"}, {"po", po}, {"text", "Delivery 7"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Material document 4900000001 posted");
  // The link carries company code, number and year, whereas fi_doc in the material document,
  // checked below, holds the same entry without the year.
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{{"MD", "4900000001/2025"}, {"JE", "1010/500000001/2025"}}));
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Standard price 10.00 ≠ PO price 12.00: difference 10.00 to 52100000",
                "Item 10: debit inventory 13200000 50.00 / credit GR/IR 60.00 (qty 5 × PO price "
                "12.00)"}));

  const JDoc& je = s.journal.back();
  EXPECT_EQ(je.typ, "WE");
  EXPECT_EQ(je.src, "MIGO");
  EXPECT_EQ(je.refr, "4900000001");
  EXPECT_EQ(je.text, "MIGO 101 Delivery 7");
  EXPECT_EQ(je.pdate, kToday);
  // The lines balance: 50 − 60 + 10 = 0. The inventory line refers to the purchase order alone,
  // but the GR/IR line adds the item number, which ties the credit to one order item.
  EXPECT_EQ(posted(je), (std::vector<Posted>{
                            {"13200000", 50, 5, "FG101", "1010", "", "", po},
                            {"21700000", -60, 0, "FG101", "", "", "", po + "/10"},
                            {"52100000", 10, 0, "FG101", "1010", "", "", ""},
                        }));
  const MatDoc& md = s.matdocs.back();
  EXPECT_EQ(md.id, "4900000001");
  EXPECT_EQ(md.year, 2025);
  EXPECT_EQ(md.date, kToday);
  EXPECT_EQ(md.mvt, "101");
  EXPECT_EQ(md.text, "Delivery 7");
  EXPECT_EQ(md.user, "STUDENT");
  EXPECT_EQ(md.fi_doc, "1010/500000001");
  EXPECT_EQ(md.cancelled_by, "");
  // The amount is the order value of 60, not the 50 that went to the inventory account.
  EXPECT_EQ(md.items,
            (std::vector<MdItem>{{"FG101", "1010", "0001", 5, 60, po, "10", "", "", "", ""}}));
  EXPECT_EQ(qty_at(s, "FG101"), 5);
  EXPECT_EQ(s.pos.back().items[0].gr_qty, 5);
  // A receipt at another price leaves the standard price as it was; only a moving average reacts
  // to it.
  EXPECT_EQ(s.materials[1].std, 10);
}

// With a moving average the whole order value goes to stock, so there is no price difference line.
// The new price is (100 × 10 + 50 × 12) / 150 = 10.666…, kept as 10.67.
TEST(Migo101, MovingPriceGoesToStockAtThePoPriceAndMovesTheAverage) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "RM101", 100);
  const std::string po = order_po(s, json::array({{{"mat", "RM101"}, {"qty", 50}, {"price", 12}}}));
  Result<TxResult> r = run(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Moving average price = (100 × 10.00 + 600.00) / 150 = 10.67 (was 10.00)",
                         "Item 10: debit inventory 13100000 600.00 / credit GR/IR 600.00 (qty 50 "
                         "× PO price 12.00)"}));
  // The text parameter was left out, and the blank that would precede it stays in the entry.
  EXPECT_EQ(s.journal.back().text, "MIGO 101 ");
  EXPECT_EQ(posted(s.journal.back()), (std::vector<Posted>{
                                          {"13100000", 600, 50, "RM101", "1010", "", "", po},
                                          {"21700000", -600, 0, "RM101", "", "", "", po + "/10"},
                                      }));
  EXPECT_EQ(moving_price(s.materials[0], "1010"), 10.67);
  EXPECT_EQ(qty_at(s, "RM101"), 150);
}

// Each receipt of one entry sees the stock and the average that the receipts before it left.
TEST(Migo101, ReceivesEveryOpenItemInOneEntry) {
  LangScope en(Lang::en);
  State s = client();
  // The two RM101 items go to different storage locations but share one average, because the price
  // belongs to the plant. Item 10 brings it to 120 / 10 = 12, and item 30 then counts the 10
  // pieces in 0001 although it posts to 0002: (10 × 12 + 140) / 20 = 13. The text item in between
  // has no material and goes to its cost center.
  const std::string po = order_po(
      s, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 12}},
                      {{"text", "Cleaning"}, {"qty", 1}, {"price", 80}, {"cc", "10101501"}},
                      {{"mat", "RM101"}, {"qty", 10}, {"price", 14}, {"sloc", "0002"}}}));
  Result<TxResult> r = run(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Moving average price = (0 × 10.00 + 120.00) / 10 = 12.00 (was 10.00)",
                         "Item 10: debit inventory 13100000 120.00 / credit GR/IR 120.00 (qty 10 "
                         "× PO price 12.00)",
                         "Item 20 assigned to cost center 10101501: expense 80.00 at receipt",
                         "Moving average price = (10 × 12.00 + 140.00) / 20 = 13.00 (was 12.00)",
                         "Item 30: debit inventory 13100000 140.00 / credit GR/IR 140.00 (qty 10 "
                         "× PO price 14.00)"}));
  EXPECT_EQ(posted(s.journal.back()), (std::vector<Posted>{
                                          {"13100000", 120, 10, "RM101", "1010", "", "", po},
                                          {"21700000", -120, 0, "RM101", "", "", "", po + "/10"},
                                          {"61500000", 80, 0, "", "", "10101501", "", po},
                                          {"21700000", -80, 0, "", "", "", "", po + "/20"},
                                          {"13100000", 140, 10, "RM101", "1010", "", "", po},
                                          {"21700000", -140, 0, "RM101", "", "", "", po + "/30"},
                                      }));
  EXPECT_EQ(s.journal.back().lines[2].text, "Cleaning");
  EXPECT_EQ(moving_price(s.materials[0], "1010"), 13);
  EXPECT_EQ(qty_at(s, "RM101"), 10);
  EXPECT_EQ(qty_at(s, "RM101", "0002"), 10);
  EXPECT_EQ(s.stock.size(), 2u);  // the account-assigned item is expensed, not stocked
  const MatDoc& md = s.matdocs.back();
  ASSERT_EQ(md.items.size(), 3u);
  // The expensed item still appears in the material document, with an empty material and its cost
  // center, although no stock entry belongs to it.
  EXPECT_EQ(md.items[1], (MdItem{"", "1010", "0001", 1, 80, po, "20", "", "10101501", "", ""}));
  for (const PoItem& it : s.pos.back().items) EXPECT_EQ(it.gr_qty, it.qty) << it.item;

  // Without a list of items a receipt takes what is still open. Nothing is open after the first
  // run, so the second is refused rather than posted empty.
  Result<TxResult> again = run(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No quantity to receive: PO already fully received");
}

// Both amounts are in cents, but their difference in binary is not: 10.01 - 10.00 is just
// below 0.01, and leaving the difference line out would leave the entry a cent unbalanced.
TEST(Migo101, PostsADifferenceOfOneCent) {
  State s = client();
  const std::string po =
      order_po(s, json::array({{{"mat", "FG101"}, {"qty", 1}, {"price", 10.01}}}));
  ASSERT_TRUE(run(s, "MIGO", {{"mvt", "101"}, {"po", po}}));
  // The difference is the third line. at() throws if that line is missing, which fails the test,
  // where [] would read past the end.
  EXPECT_EQ(s.journal.back().lines.at(2).gl, "52100000");
  EXPECT_EQ(s.journal.back().lines.at(2).amt, 0.01);

  // An initial stock entry reaches a difference by its own route: the value of 10.01 that is
  // passed in, against 1 × 10.00 at standard.
  State t = client();
  ASSERT_TRUE(
      run(t, "MIGO", {{"mvt", "561"}, {"material", "FG101"}, {"qty", 1}, {"value", 10.01}}));
  EXPECT_EQ(t.journal.back().lines.at(2).gl, "52100000");
  EXPECT_EQ(t.journal.back().lines.at(2).amt, 0.01);
}

TEST(Migo101, ToleratesTenPercentOverTheOrderedQuantity) {
  LangScope en(Lang::en);
  struct Case {
    double before, qty;
    const char* error;  // nullptr: received
  };
  const Case cases[] = {
      {0, 110, nullptr},
      {0, 110.01,
       "Item 10: quantity 110.01 exceeds ordered (0 received of 100) beyond 10% tolerance"},
      {100, 10, nullptr},
      {100, 10.01,
       "Item 10: quantity 10.01 exceeds ordered (100 received of 100) beyond 10% tolerance"},
      {104.5, 5.5, nullptr},
  };
  for (const Case& c : cases) {
    State s = client();
    const std::string po = order_po(s, json::array({{{"mat", "TG101"}, {"qty", 100}}}));
    // Sets the earlier receipt directly on the order item, without posting it. The copy for the
    // comparison has to be taken after this line, or a correct refusal would look like a change.
    s.pos.mut_back().items[0].gr_qty = c.before;
    const State before = s;
    Result<TxResult> r = run(
        s, "MIGO",
        {{"mvt", "101"}, {"po", po}, {"items", json::array({{{"item", "10"}, {"qty", c.qty}}})}});
    if (c.error) {
      ASSERT_FALSE(r) << c.before << " + " << c.qty;
      EXPECT_EQ(r.error(), c.error);
      EXPECT_TRUE(s == before);
    } else {
      ASSERT_TRUE(r) << c.before << " + " << c.qty << ": " << r.error();
      EXPECT_EQ(s.pos.back().items[0].gr_qty, c.before + c.qty);
    }
  }
}

// Named items are received with the quantities given; without a list every open quantity is.
// An item received beyond its order has a negative open quantity and is not received again.
TEST(Migo101, ReceivesNamedItemsOrWhatIsOpen) {
  State s = client();
  const std::string po = order_po(s, json::array({{{"mat", "RM101"}, {"qty", 5}},
                                                  {{"mat", "TG101"}, {"qty", 3}},
                                                  {{"mat", "FG101"}, {"qty", 10}}}));
  // The first element for an item counts: item 20 receives 2.5, and the later 99 for it is
  // ignored, as is item 99, which the order does not have. Item 30 takes 11 of 10, which the
  // tolerance allows. Item 10 is not named and stays at 0.
  ASSERT_TRUE(run(s, "MIGO",
                  {{"mvt", "101"},
                   {"po", po},
                   {"items", json::array({{{"item", "20"}, {"qty", "2,5"}},
                                          {{"item", "30"}, {"qty", 11}},
                                          {{"item", "20"}, {"qty", 99}},
                                          {{"item", "99"}, {"qty", 1}}})}}));
  std::vector<PoItem> items = s.pos.back().items;
  EXPECT_EQ(items[0].gr_qty, 0);
  EXPECT_EQ(items[1].gr_qty, 2.5);
  EXPECT_EQ(items[2].gr_qty, 11);
  // The open quantities are now 5, 0.5 and −1, so the document gets two items and the third is
  // passed over.
  ASSERT_TRUE(run(s, "MIGO", {{"mvt", "101"}, {"po", po}}));
  EXPECT_EQ(s.matdocs.back().items.size(), 2u);
  items = s.pos.back().items;
  EXPECT_EQ(items[0].gr_qty, 5);
  EXPECT_EQ(items[1].gr_qty, 3);
  EXPECT_EQ(items[2].gr_qty, 11);
  // Four ways of asking for nothing: no list, a quantity of 0, an item the order does not have,
  // and an element that is not an object and so names no item. All are refused with the same text.
  for (const json& wanted : {json(nullptr), json::array({{{"item", "30"}, {"qty", 0}}}),
                             json::array({{{"item", "40"}, {"qty", 1}}}), json::array({"10"})}) {
    LangScope en(Lang::en);
    State t = s;
    Result<TxResult> r = run(t, "MIGO", {{"mvt", "101"}, {"po", po}, {"items", wanted}});
    ASSERT_FALSE(r) << wanted;
    EXPECT_EQ(r.error(), "No quantity to receive: PO already fully received");
    EXPECT_TRUE(t == s);
  }
}

TEST(Migo101, ReceivesTheProductOfAProductionOrder) {
  LangScope en(Lang::en);
  State s = client();
  // Six pieces of the ordered 10 count as received beforehand, so a receipt without a quantity
  // takes the open 4, worth 4 × 10.00 = 40.
  s.orders.push_back(production_order(6));
  // The order decides: a purchase order given as well plays no part.
  Result<TxResult> r = run(s, "MIGO", {{"mvt", "101"}, {"order", "1000001"}, {"po", "4500000001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc, std::vector<std::string>{
                         "Finished goods receipt at standard cost: 4 × 10.00 = 40.00; the order is "
                         "credited (52000000)"});
  EXPECT_EQ(s.journal.back().typ, "WE");
  EXPECT_EQ(posted(s.journal.back()), (std::vector<Posted>{
                                          {"13200000", 40, 4, "FG101", "1010", "", "", ""},
                                          {"52000000", -40, 0, "FG101", "", "", "1000001", ""},
                                      }));
  EXPECT_EQ(s.matdocs.back().items,
            (std::vector<MdItem>{{"FG101", "1010", "0001", 4, 40, "", "", "1000001", "", "", ""}}));
  EXPECT_EQ(s.orders[0].gr_qty, 10);
  // The receipt brought the order up to its full quantity of 10, and that sets the status.
  EXPECT_EQ(s.orders[0].status, "DLV");
  EXPECT_EQ(qty_at(s, "FG101"), 4);

  // Beyond the order when a quantity is given, into the storage location given.
  ASSERT_TRUE(run(s, "MIGO", {{"mvt", "101"}, {"order", "1000001"}, {"qty", 3}, {"sloc", "0002"}}));
  // The 10% limit of purchase orders does not hold for production orders: 3 more on top of a
  // completed 10 are accepted, which makes 13.
  EXPECT_EQ(s.orders[0].gr_qty, 13);
  EXPECT_EQ(qty_at(s, "FG101", "0002"), 3);

  // With nothing left open there is nothing to receive, rather than a receipt of 0 or of -3.
  const State before = s;
  Result<TxResult> none = run(s, "MIGO", {{"mvt", "101"}, {"order", "1000001"}});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Order 1000001: no quantity left to receive (13 received of 10)");
  EXPECT_TRUE(s == before);
  // This inner guard takes over from the English one for the rest of the test, so the next message
  // is expected in Italian.
  LangScope it(Lang::it);
  // A negative quantity given explicitly meets the same refusal as an order with nothing left
  // open.
  EXPECT_EQ(run(s, "MIGO", {{"mvt", "101"}, {"order", "1000001"}, {"qty", -1}}).error(),
            "Ordine 1000001: nessuna quantità da ricevere (13 già ricevuti di 10)");
}

// Goods out of stock at the valuation price (RM101 moving 10.00, FG101 standard 10.00) and the
// inventory differences, from 20 of each in storage location 0001 of plant 1010.
TEST(Migo, IssuesAndInventoryDifferencesPostAndMoveStock) {
  LangScope en(Lang::en);
  State base = client();
  put_stock(base, "RM101", 20);
  put_stock(base, "FG101", 20);
  base.orders.push_back(production_order());
  struct Case {
    json params;
    // The movement type expected in the documents, which can differ from the one requested: a
    // count below the book quantity is requested as 701 and recorded as 702.
    const char *doc_type, *mvt, *mat;
    std::vector<Posted> lines;
    double stock_after;
    const char* calc;
  };
  // Issues name the expense line first and the stock line second, while inventory differences do
  // the reverse. Counting 15.5 against a book quantity of 20 gives −4.5, so at 10.00 the stock
  // line is −45 and the difference account takes +45.
  const Case cases[] = {
      {{{"mvt", "201"}, {"material", "RM101"}, {"qty", 4}, {"cc", "10101101"}},
       "WA",
       "201",
       "RM101",
       {{"51100000", 40, 4, "RM101", "", "10101101", "", ""},
        {"13100000", -40, -4, "RM101", "1010", "", "", ""}},
       16,
       "Issue value = 4 × valuation price 10.00 (V) = 40.00"},
      {{{"mvt", "551"}, {"material", "FG101"}, {"qty", "2,5"}, {"cc", "10101101"}},
       "WA",
       "551",
       "FG101",
       {{"53100000", 25, 2.5, "FG101", "", "10101101", "", ""},
        {"13200000", -25, -2.5, "FG101", "1010", "", "", ""}},
       17.5,
       "Issue value = 2.5 × valuation price 10.00 (S) = 25.00"},
      {{{"mvt", "261"}, {"material", "RM101"}, {"qty", 4}, {"order", "1000001"}, {"plant", "1010"}},
       "WA",
       "261",
       "RM101",
       {{"51100000", 40, 4, "RM101", "", "", "1000001", ""},
        {"13100000", -40, -4, "RM101", "1010", "", "", ""}},
       16,
       "Issue value = 4 × valuation price 10.00 (V) = 40.00"},
      {{{"mvt", "701"}, {"material", "RM101"}, {"counted", 22}},
       "WI",
       "701",
       "RM101",
       {{"13100000", 20, 2, "RM101", "1010", "", "", ""},
        {"53000000", -20, 0, "RM101", "", "", "", ""}},
       22,
       "Difference = counted 22 − book 20 = 2 → value 20.00 to 53000000"},
      {{{"mvt", "701"}, {"material", "FG101"}, {"counted", "15,5"}, {"cc", "10101101"}},
       "WI",
       "702",
       "FG101",
       {{"13200000", -45, -4.5, "FG101", "1010", "", "", ""},
        {"53000000", 45, 0, "FG101", "", "10101101", "", ""}},
       15.5,
       "Difference = counted 15.5 − book 20 = -4.5 → value -45.00 to 53000000"},
      // Without a count the whole book quantity is written off.
      {{{"mvt", "701"}, {"material", "FG101"}},
       "WI",
       "702",
       "FG101",
       {{"13200000", -200, -20, "FG101", "1010", "", "", ""},
        {"53000000", 200, 0, "FG101", "", "", "", ""}},
       0,
       "Difference = counted 0 − book 20 = -20 → value -200.00 to 53000000"},
  };
  for (const Case& c : cases) {
    // Adds the parameters to a failure message, since the checks below are shared by all cases.
    SCOPED_TRACE(c.params.dump());
    // A fresh copy for each case, so that each starts from 20 pieces and from components with
    // nothing issued.
    State s = base;
    Result<TxResult> r = run(s, "MIGO", c.params);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->calc, std::vector<std::string>{c.calc});
    const JDoc& je = s.journal.back();
    EXPECT_EQ(je.typ, c.doc_type);
    EXPECT_EQ(je.text, fill("MIGO {} ", c.mvt));
    EXPECT_EQ(posted(je), c.lines);
    const MatDoc& md = s.matdocs.back();
    EXPECT_EQ(md.mvt, c.mvt);
    ASSERT_EQ(md.items.size(), 1u);
    // The item carries the stock change: the quantity and value of the inventory line.
    const Posted& stock = c.lines[0].gl[0] == '1' ? c.lines[0] : c.lines[1];
    // The stock line is picked by the first digit of its account because its position depends on
    // the movement. Its sign counts too: an issue of 4 is stored as −4.
    EXPECT_EQ(md.items[0].qty, stock.qty);
    EXPECT_EQ(md.items[0].amt, stock.amt);
    EXPECT_EQ(qty_at(s, c.mat), c.stock_after);
    // Only the issue to the order counts on its component; the same material issued to a cost
    // center does not. The conversion to std::string is needed because == on two char pointers
    // would compare addresses.
    EXPECT_EQ(s.orders[0].comps[1].issued, std::string(c.mvt) == "261" ? 4 : 0);
  }
}

TEST(Migo, IssuesOnlyWhatTheStorageLocationHolds) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "FG101", 10);
  // This stock lies in 0002 only. The issue of TG101 below names no storage location, so it looks
  // in 0001 and finds 0, although the plant holds 5.
  put_stock(s, "TG101", 5, "0002");
  const json issue = {{"mvt", "201"}, {"material", "FG101"}, {"cc", "10101101"}};
  State t = s;
  Result<TxResult> over =
      run(t, "MIGO", {{"mvt", "201"}, {"material", "FG101"}, {"qty", 10.001}, {"cc", "10101101"}});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(),
            "Deficit of unrestricted-use stock: 10 available in 1010/0001, requested 10.001");
  EXPECT_TRUE(t == s);
  Result<TxResult> other =
      run(t, "MIGO", {{"mvt", "551"}, {"material", "TG101"}, {"qty", 1}, {"cc", "10101101"}});
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(),
            "Deficit of unrestricted-use stock: 0 available in 1010/0001, requested 1");

  json all = issue;
  // Issuing exactly what is there is allowed, whereas 10.001 was refused above: the limit is the
  // stock itself.
  all["qty"] = 10;
  const size_t entries = s.stock.size();
  ASSERT_TRUE(run(s, "MIGO", all));
  EXPECT_EQ(s.stock.size(), entries);  // the emptied entry stays, with 0
  EXPECT_EQ(s.stock[0].mat, "FG101");
  EXPECT_EQ(s.stock[0].qty, 0);
}

// Orders only count what was issued against a component they have; the engine refuses a
// closed one.
TEST(Migo, IssueToAnOrderCountsItsComponent) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "FG101", 10);
  s.orders.push_back(production_order());
  ASSERT_TRUE(
      run(s, "MIGO", {{"mvt", "261"}, {"material", "FG101"}, {"qty", 1}, {"order", "1000001"}}));
  // FG101 is not a component of this order. The issue still posts, and the component list stays as
  // it was, with nothing added.
  EXPECT_EQ(s.orders[0].comps, production_order().comps);
  s.orders.mut(0).status = "CLSD";
  Result<TxResult> closed =
      run(s, "MIGO", {{"mvt", "261"}, {"material", "FG101"}, {"qty", 1}, {"order", "1000001"}});
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "Order 1000001 is closed");
}

TEST(Migo311, MovesStockBetweenStorageLocationsWithoutAnEntry) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "RM101", 20);
  // put_stock has already used the first material document number, which is why the transfer gets
  // 4900000002. The journal is therefore measured against its size here.
  const size_t entries = s.journal.size();
  Result<TxResult> r = run(
      s, "MIGO",
      {{"mvt", "311"}, {"material", "RM101"}, {"qty", 5}, {"sloc", "0001"}, {"to_sloc", "0002"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"MD", "4900000002/2025"}}));
  EXPECT_EQ(r->calc, std::vector<std::string>{
                         "Transfer between storage locations of the same plant: no accounting "
                         "document (same valuation area)"});
  EXPECT_EQ(s.journal.size(), entries);
  EXPECT_EQ(s.matdocs.back().fi_doc, "");
  // A transfer has no value, so the amount is 0. The last field holds the receiving storage
  // location.
  EXPECT_EQ(s.matdocs.back().items,
            (std::vector<MdItem>{{"RM101", "1010", "0001", 5, 0, "", "", "", "", "", "0002"}}));
  EXPECT_EQ(qty_at(s, "RM101"), 15);
  EXPECT_EQ(qty_at(s, "RM101", "0002"), 5);

  // Stock moves whatever the material master says; a transfer to where it is changes nothing.
  s.stock.push_back({"GHOST", "1010", "0001", 2});
  ASSERT_TRUE(run(
      s, "MIGO",
      {{"mvt", "311"}, {"material", "GHOST"}, {"qty", 2}, {"sloc", "0001"}, {"to_sloc", "0003"}}));
  EXPECT_EQ(qty_at(s, "GHOST", "0003"), 2);
  ASSERT_TRUE(run(
      s, "MIGO",
      {{"mvt", "311"}, {"material", "RM101"}, {"qty", 15}, {"sloc", "0001"}, {"to_sloc", "0001"}}));
  EXPECT_EQ(qty_at(s, "RM101"), 15);

  struct Case {
    json params;
    const char* error;
  };
  // After the transfers above 15 pieces remain in 0001, so 16 is too many. A quantity of 0 and a
  // material without stock get the same text. The last case lacks both storage locations as well,
  // yet the plant is what gets reported, so the plant is checked first.
  const Case cases[] = {
      {{{"qty", 16}, {"sloc", "0001"}, {"to_sloc", "0002"}},
       "Quantity not available in issuing storage location"},
      {{{"qty", 0}, {"sloc", "0001"}, {"to_sloc", "0002"}},
       "Quantity not available in issuing storage location"},
      {{{"material", "NONE"}, {"qty", 1}, {"sloc", "0001"}, {"to_sloc", "0002"}},
       "Quantity not available in issuing storage location"},
      {{{"qty", 1}, {"to_sloc", "0002"}}, "Fill in required entry field 'Storage location'"},
      {{{"qty", 1}, {"sloc", "0001"}}, "Fill in required entry field 'Receiving storage location'"},
      {{{"qty", 1}, {"plant", "9999"}}, "Plant 9999 does not exist"},
  };
  for (const Case& c : cases) {
    json p = {{"mvt", "311"}, {"material", "RM101"}};
    // Lays the parameters of the case over the defaults, so a case that names its own material
    // replaces RM101.
    p.update(c.params);
    State t = s;
    Result<TxResult> f = run(t, "MIGO", p);
    ASSERT_FALSE(f) << p;
    EXPECT_EQ(f.error(), c.error) << p;
    EXPECT_TRUE(t == s);
  }
}

TEST(Migo561, TakesOverStockAgainstTheMigrationClearingAccount) {
  LangScope en(Lang::en);
  struct Case {
    const char* mat;
    json value;
    std::vector<Posted> lines;
    double map;  // of the material afterwards
  };
  // A value of 60 for 5 pieces at standard 10 leaves a difference of 10; without a value the entry
  // uses 5 × 10 = 50. For the moving price, "60.004" is rounded to 60.00 and, with no stock
  // before, gives 60 / 5 = 12.
  const Case cases[] = {
      {"FG101",
       60,
       {{"13200000", 50, 5, "FG101", "1010", "", "", ""},
        {"19900000", -60, 0, "", "", "", "", ""},
        {"52100000", 10, 0, "FG101", "", "", "", ""}},
       10},
      {"FG101",
       nullptr,
       {{"13200000", 50, 5, "FG101", "1010", "", "", ""}, {"19900000", -50, 0, "", "", "", "", ""}},
       10},
      {"RM101",
       "60.004",
       {{"13100000", 60, 5, "RM101", "1010", "", "", ""}, {"19900000", -60, 0, "", "", "", "", ""}},
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mat);
    State s = client();
    json p = {{"mvt", "561"}, {"material", c.mat}, {"qty", 5}};
    // A null in the table means that the parameter is left out of the call altogether, not that
    // null is passed.
    if (!c.value.is_null()) p["value"] = c.value;
    Result<TxResult> r = run(s, "MIGO", p);
    ASSERT_TRUE(r) << r.error();
    // Only the last text is compared, because a line about the price can come before it.
    EXPECT_EQ(r->calc.back(),
              "Initial stock entry: debit inventory / credit migration clearing 19900000 (cleared "
              "by FI opening balances)");
    EXPECT_EQ(s.journal.back().typ, "WA");
    EXPECT_EQ(posted(s.journal.back()), c.lines);
    // The second line is the credit to the clearing account, so the item carries the full value
    // taken over: 60 for the first case, although stock received 50.
    EXPECT_EQ(s.matdocs.back().items[0].amt, -c.lines[1].amt);
    EXPECT_EQ(qty_at(s, c.mat), 5);
    EXPECT_EQ(moving_price(*find<Material>(s, c.mat), "1010"), c.map);
  }

  // A moving price takes in what the entry brings, before the stock is raised.
  State s = client();
  put_stock(s, "RM101", 100);
  Result<TxResult> r =
      run(s, "MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 50}, {"value", 600}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc.front(),
            "Moving average price = (100 × 10.00 + 600.00) / 150 = 10.67 (was 10.00)");
  EXPECT_EQ(moving_price(s.materials[0], "1010"), 10.67);
}

TEST(Migo701, NoDifferenceChangesNothing) {
  LangScope en(Lang::en);
  State s = client();
  put_stock(s, "TG101", 3.5);
  const State before = s;
  // Quantities are rounded to three decimals, so 3.50004 becomes 3.5 and equals the book quantity.
  // The result is a success without documents, and comparing the whole State shows that no number
  // was used up either.
  Result<TxResult> r =
      run(s, "MIGO", {{"mvt", "701"}, {"material", "TG101"}, {"counted", "3,50004"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "No inventory difference");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_TRUE(s == before);
}

// Every refusal leaves the client as it was, a refusal by the posting engine included: stock,
// prices, orders and number ranges change only once the entry is posted. The simulator's runner
// keeps what a failing handler changed, so this is checked through it.
TEST(Migo, RefusalsLeaveTheClientUnchanged) {
  State base = client();
  put_stock(base, "RM101", 10);
  base.orders.push_back(production_order());
  // Creates purchase order 4500000001, which the closed period case below refers to. Without it
  // that case would stop at the missing order and not reach the posting engine.
  must(base, "ME21N",
       {{"supp", kSupplier},
        {"items", json::array({{{"mat", "RM101"}, {"qty", 5}, {"price", 12}}})}});
  struct Case {
    json params;
    const char *it, *en;
  };
  // Several cases lack more than one entry and so fix the order of the checks. A bad date is
  // reported before the missing material, and a missing material before the missing quantity.
  // Movement 702 is refused as input although a 701 with a shortage records it.
  const Case cases[] = {
      {{{"material", "RM101"}},
       "Inserire un valore nel campo obbligatorio 'Tipo movimento'",
       "Fill in required entry field 'Movement type'"},
      {{{"mvt", "999"}},
       "Movimenti supportati: 101, 201, 261, 311, 551, 561, 701",
       "Supported movements: 101, 201, 261, 311, 551, 561, 701"},
      {{{"mvt", "702"}, {"material", "RM101"}},
       "Movimenti supportati: 101, 201, 261, 311, 551, 561, 701",
       "Supported movements: 101, 201, 261, 311, 551, 561, 701"},
      {{{"mvt", "201"}, {"pdate", "15.03.2025"}},
       "Data non valida '15.03.2025' (formato AAAA-MM-GG)",
       "Invalid date '15.03.2025' (format YYYY-MM-DD)"},
      {{{"mvt", "201"}},
       "Inserire un valore nel campo obbligatorio 'Materiale'",
       "Fill in required entry field 'Material'"},
      {{{"mvt", "551"}, {"material", "XX1"}},
       "Materiale XX1 non esiste",
       "Material XX1 does not exist"},
      {{{"mvt", "561"}, {"material", "RM101"}, {"plant", "9999"}},
       "Divisione 9999 non esiste",
       "Plant 9999 does not exist"},
      {{{"mvt", "201"}, {"material", "RM101"}, {"cc", "10101101"}},
       "Quantità mancante",
       "Quantity missing"},
      {{{"mvt", "561"}, {"material", "RM101"}, {"qty", "-5"}},
       "Quantità mancante",
       "Quantity missing"},
      {{{"mvt", "201"}, {"material", "RM101"}, {"qty", 1}},
       "Inserire un valore nel campo obbligatorio 'Centro di costo'",
       "Fill in required entry field 'Cost center'"},
      {{{"mvt", "551"}, {"material", "RM101"}, {"qty", 1}},
       "Inserire un valore nel campo obbligatorio 'Centro di costo'",
       "Fill in required entry field 'Cost center'"},
      {{{"mvt", "261"}, {"material", "RM101"}, {"qty", 1}},
       "Inserire un valore nel campo obbligatorio 'Ordine'",
       "Fill in required entry field 'Order'"},
      {{{"mvt", "261"}, {"material", "RM101"}, {"qty", 1}, {"order", "42"}},
       "Ordine 42 non esiste",
       "Order 42 does not exist"},
      {{{"mvt", "101"}},
       "Inserire un valore nel campo obbligatorio 'Ordine d'acquisto'",
       "Fill in required entry field 'Purchase order'"},
      {{{"mvt", "101"}, {"po", "4509"}}, "OdA 4509 non esiste", "PO 4509 does not exist"},
      {{{"mvt", "101"}, {"order", "42"}}, "Ordine 42 non esiste", "Order 42 does not exist"},
      // The engine's refusals: a closed period, a cost center that does not exist.
      {{{"mvt", "101"}, {"po", "4500000001"}, {"pdate", "2023-06-30"}},
       "Periodo 6/2023 non aperto per la società 1010 (vedi OB52)",
       "Posting period 6/2023 is not open for company code 1010 (see OB52)"},
      {{{"mvt", "101"}, {"order", "1000001"}, {"pdate", "2023-06-30"}},
       "Periodo 6/2023 non aperto per la società 1010 (vedi OB52)",
       "Posting period 6/2023 is not open for company code 1010 (see OB52)"},
      {{{"mvt", "561"}, {"material", "RM101"}, {"qty", 5}, {"value", 70}, {"pdate", "2023-06-30"}},
       "Periodo 6/2023 non aperto per la società 1010 (vedi OB52)",
       "Posting period 6/2023 is not open for company code 1010 (see OB52)"},
      {{{"mvt", "261"},
        {"material", "RM101"},
        {"qty", 1},
        {"order", "1000001"},
        {"pdate", "2023-06-30"}},
       "Periodo 6/2023 non aperto per la società 1010 (vedi OB52)",
       "Posting period 6/2023 is not open for company code 1010 (see OB52)"},
      {{{"mvt", "201"}, {"material", "RM101"}, {"qty", 1}, {"cc", "NOPE"}},
       "Centro di costo NOPE non esiste",
       "Cost center NOPE does not exist"},
  };
  for (const Case& c : cases) {
    // Both languages run from a fresh copy of the base, so each refusal is compared in full in
    // Italian and in English.
    for (Lang lang : {Lang::it, Lang::en}) {
      LangScope scope(lang);
      State s = base;
      Result<TxResult> r = run_transaction_as(s, "SIMULATOR", kToday, "MIGO", c.params);
      ASSERT_FALSE(r) << c.params;
      EXPECT_EQ(r.error(), lang == Lang::it ? c.it : c.en);
      EXPECT_TRUE(s == base) << c.params;
    }
  }
}

TEST(Migo, NumbersMaterialDocumentsByTheYearOfThePostingDate) {
  State s = client();
  // The entries build on each other, since the lambda works on the same State. A refused run
  // returns an empty list, which then fails the comparison.
  auto entry = [&](const char* pdate) {
    Result<TxResult> r =
        run(s, "MIGO", {{"mvt", "561"}, {"material", "TG101"}, {"qty", 1}, {"pdate", pdate}});
    return r ? r->docs : std::vector<DocLink>{};
  };
  // Each link names its document with the year, so that the two documents 4900000001 and the
  // two entries 490000001 are told apart.
  EXPECT_EQ(entry("2025-01-02"),
            (std::vector<DocLink>{{"MD", "4900000001/2025"}, {"JE", "1010/490000001/2025"}}));
  EXPECT_EQ(entry("2024-12-31"),
            (std::vector<DocLink>{{"MD", "4900000001/2024"}, {"JE", "1010/490000001/2024"}}));
  // Back in 2025 the numbering continues with 2, so the entry for 2024 in between took nothing
  // from it: each year has its own count.
  EXPECT_EQ(entry("2025-12-31"),
            (std::vector<DocLink>{{"MD", "4900000002/2025"}, {"JE", "1010/490000002/2025"}}));
  // Documents are kept in the order of posting, not of date, so the entry for 2024 is the second
  // one.
  EXPECT_EQ(s.matdocs[1].year, 2024);
  EXPECT_EQ(s.matdocs[1].date, "2024-12-31");
}

// A client whose companies were all removed has no plant or company to default to: a clear
// refusal.
TEST(Migo, AClientWithoutCompaniesIsToldWhatToEnter) {
  LangScope en(Lang::en);
  State s = client();
  s.companies.clear();
  const State before = s;
  for (const char* mvt : {"201", "311", "561", "701"}) {
    Result<TxResult> r = run(s, "MIGO", {{"mvt", mvt}, {"material", "RM101"}, {"qty", 1}});
    ASSERT_FALSE(r) << mvt;
    EXPECT_EQ(r.error(), "The client has no company code: enter a plant") << mvt;
  }
  Result<TxResult> pr = run(s, "ME51N", {{"items", json::array({{{"mat", "RM101"}, {"qty", 1}}})}});
  ASSERT_FALSE(pr);
  EXPECT_EQ(pr.error(), "The client has no company code: enter a plant");
  // A purchase order asks for a company code where the movements and the requisition ask for a
  // plant, hence the different ending of the message.
  Result<TxResult> po = run(
      s, "ME21N", {{"supp", kSupplier}, {"items", json::array({{{"mat", "RM101"}, {"qty", 1}}})}});
  ASSERT_FALSE(po);
  EXPECT_EQ(po.error(), "The client has no company code: enter a company code");
  // Naming the plant does not help either: plants are found through their companies, so 1010 went
  // away with them.
  Result<TxResult> planted =
      run(s, "MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1}, {"plant", "1010"}});
  ASSERT_FALSE(planted);
  EXPECT_EQ(planted.error(), "Plant 1010 does not exist");
  // All the refused runs above worked on this one State, so a single comparison at the end covers
  // them.
  EXPECT_TRUE(s == before);
}

TEST(ItemsParam, ReadsItemAndQuantityOfEachElement) {
  // The elements cover the accepted forms: a decimal comma, an item given as a number and read as
  // text, a missing quantity read as 0, and an element that is no object, which yields an empty
  // item. "1,0004" is rounded to three decimals and becomes 1.
  const std::vector<json> items = {{{"item", "10"}, {"qty", "2,5"}},
                                   {{"item", 20}, {"qty", 3}},
                                   {{"item", "30"}},
                                   "40",
                                   {{"item", "50"}, {"qty", "1,0004"}}};
  const std::vector<std::pair<std::string, double>> expected = {
      {"10", 2.5}, {"20", 3}, {"30", 0}, {"", 0}, {"50", 1}};
  EXPECT_EQ(*items_param(items), expected);
  const std::vector<json> bad = {{{"item", "10"}, {"qty", 1}}, {{"item", "20"}, {"qty", "x"}}};
  // An unreadable quantity fails the whole list instead of counting as 0. The row in the message
  // is counted from 1, and the text is Italian because no LangScope is set here.
  EXPECT_EQ(items_param(bad).error(),
            "Importo o quantità non valida nella riga 2, campo 'Quantità': x");
}

}  // namespace
