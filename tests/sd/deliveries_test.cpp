/*
 * Follows a delivery from VL01N, which creates it for what an order still has open, to the goods
 * issue, which VL01N posts itself unless told not to and VL02N can post later. The two parts fail
 * separately: a refused goods issue leaves the delivery saved with an empty pgi_doc. A posted one
 * lowers the stock and writes a material document and a journal entry. Several tests edit an order
 * or a delivery by hand to set up the starting state directly.
 */
#include "sd/deliveries.h"

#include <gtest/gtest.h>

#include "mm/stock.h"
#include "model/lookups.h"
#include "support/sd_client.h"

namespace {

using namespace sd_test;
using fi_client::expect_refusals;
using fi_client::last_lines;

double on_hand(const State& s, const char* mat) { return stock_qty(s, mat, "1010", "0001"); }

TEST(Vl01n, DeliversTheOpenItemsAndIssuesTheGoodsAtTheirValuationPrice) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(
      s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 3}}, {{"mat", "TG102"}, {"qty", 4}}}));
  Result<TxResult> r = run(s, "VL01N", {{"so", so}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Delivery 80000001 created and goods issue posted");
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{
                {"DLV", "80000001"}, {"MD", "4900000003/2025"}, {"JE", "1010/480000001/2025"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "FG102: cost of goods sold = 3 × 60.00 = 180.00 (debit 50000000 / credit "
                         "inventory)",
                         "TG102: cost of goods sold = 4 × 5.00 = 20.00 (debit 50000000 / credit "
                         "inventory)"}));

  const Dlv& dlv = s.dlvs.back();
  EXPECT_EQ(dlv.id, "80000001");
  EXPECT_EQ(dlv.so, so);
  EXPECT_EQ(dlv.date, kToday);
  EXPECT_EQ(dlv.pgi_doc, "4900000003");
  EXPECT_EQ(dlv.bill, "");
  // The first number is the delivery's own item, the second the order item it fulfils; they match
  // here because nothing was skipped.
  EXPECT_EQ(dlv.items, (std::vector<DlvItem>{{"10", "10", "FG102", 3, "1010", "0001"},
                                             {"20", "20", "TG102", 4, "1010", "0001"}}));
  EXPECT_EQ(s.sos.back().items[0].dlv_qty, 3);
  EXPECT_EQ(s.sos.back().items[1].dlv_qty, 4);

  const JDoc& je = s.journal.back();
  EXPECT_EQ(je.typ, "WL");
  // The goods issue is booked under VL02N even when VL01N started it.
  EXPECT_EQ(je.src, "VL02N");
  EXPECT_EQ(je.text, "PGI 80000001");
  EXPECT_EQ(je.refr, "80000001");
  EXPECT_EQ(je.pdate, kToday);
  // Each item adds its own pair, cost of goods sold against inventory, valued at 3 x 60.00 and 4 x
  // 5.00. FG102 and TG102 post to different inventory accounts.
  EXPECT_EQ(last_lines(s),
            (std::vector<std::pair<std::string, double>>{
                {"50000000", 180}, {"13200000", -180}, {"50000000", 20}, {"13300000", -20}}));
  EXPECT_EQ(je.lines[0].qty, 3);
  EXPECT_EQ(je.lines[0].material, "FG102");
  EXPECT_EQ(je.lines[0].plant, "1010");
  EXPECT_EQ(je.lines[0].customer, kCustomer);
  EXPECT_EQ(je.lines[0].refdoc, "80000001");
  EXPECT_EQ(je.lines[1].qty, -3);
  // Only the cost line names the customer; the inventory line beside it does not.
  EXPECT_EQ(je.lines[1].customer, "");

  const MatDoc& md = s.matdocs.back();
  EXPECT_EQ(md.id, "4900000003");
  EXPECT_EQ(md.mvt, "601");
  EXPECT_EQ(md.text, "Delivery 80000001");
  EXPECT_EQ(md.fi_doc, "1010/480000001");
  // Issues are stored as negative quantity and value, -4 pieces for -20.
  EXPECT_EQ(md.items[1],
            (MdItem{"TG102", "1010", "0001", -4, -20, "", "", "", "", "80000001", ""}));
  // From 10 - 3 and 20 - 4 in the client's opening stock.
  EXPECT_EQ(on_hand(s, "FG102"), 7);
  EXPECT_EQ(on_hand(s, "TG102"), 16);

  expect_refusals(s, {{"VL01N", {{"so", so}}, "Order already fully delivered"}});
}

TEST(Vl01n, WithoutGoodsIssueLeavesItToVl02n) {
  LangScope it(Lang::it);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 2}}}));
  // False, zero and empty text all mean no goods issue. Each runs on a copy, so the delivery gets
  // number 80000001 every time and s stays untouched for VL02N below.
  for (const json& no : {json(false), json(0), json("")}) {
    State t = s;
    Result<TxResult> r = run(t, "VL01N", {{"so", so}, {"pgi", no}, {"sloc", "0002"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->message, "Consegna in uscita 80000001 creata");
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"DLV", "80000001"}}));
    EXPECT_EQ(t.dlvs.back().items[0].sloc, "0002");
    EXPECT_EQ(t.matdocs, s.matdocs);
  }
  const std::string dlv = deliver(s, so, false);
  Result<TxResult> r = run(s, "VL02N", {{"dlv", dlv}, {"pdate", "2025-03-20"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Uscita merci registrata: doc. materiale 4900000003");
  EXPECT_EQ(s.matdocs.back().text, "Consegna 80000001");
  // The posting date given to VL02N dates both the material document and the journal entry.
  EXPECT_EQ(s.matdocs.back().date, "2025-03-20");
  EXPECT_EQ(s.journal.back().pdate, "2025-03-20");
  EXPECT_EQ(s.dlvs.back().pgi_doc, "4900000003");
  expect_refusals(s, {{"VL02N", {{"dlv", dlv}}, "Uscita merci già registrata"}});
}

TEST(Vl01n, DeliversOnlyWhatIsStillOpenAndNumbersItsItemsFromTen) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(
      s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 2}}, {{"mat", "TG102"}, {"qty", 10}}}));
  // Stands for earlier deliveries: item 10 is complete, item 20 has 4 of 10 gone. Only the
  // quantities are changed, no stock.
  s.sos.mut_back().items[0].dlv_qty = 2;
  s.sos.mut_back().items[1].dlv_qty = 4;
  deliver(s, so);
  // The finished item is left out, yet numbering starts at 10, so delivery item 10 stands for
  // order item 20 with the remaining 6.
  EXPECT_EQ(s.dlvs.back().items, (std::vector<DlvItem>{{"10", "20", "TG102", 6, "1010", "0001"}}));
  EXPECT_EQ(s.sos.back().items[1].dlv_qty, 10);
  // 20 - 6, since the 4 set by hand never left the stock.
  EXPECT_EQ(on_hand(s, "TG102"), 14);
}

TEST(Vl02n, StockIsCheckedForAllItemsOfOneMaterialAndPlaceTogether) {
  LangScope en(Lang::en);
  State s = client();
  // 10 pumps on hand: each item alone fits, both together do not.
  const std::string so = order(
      s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 6}}, {{"mat", "FG102"}, {"qty", 5}}}));
  const std::string dlv = deliver(s, so, false);
  expect_refusals(
      s, {{"VL02N",
           {{"dlv", dlv}},
           "Deficit of unrestricted stock for material FG102: available 10, required 11"}});
  // One more makes 11, exactly what is required, and an exact fit must pass.
  put_stock(s, "FG102", 1);
  Result<TxResult> r = run(s, "VL02N", {{"dlv", dlv}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(on_hand(s, "FG102"), 0);
}

// A quantity a hair above the stock is short, and the message shows it as the delivery requires
// it, not rounded to what is there. (Orders store three decimals; older files may hold more.)
TEST(Vl02n, TheUnroundedQuantityIsComparedWithTheStock) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 10}}}));
  const std::string dlv = deliver(s, so, false);
  // Changed in the delivery itself, because VA01 would round it to 10 and the case would vanish.
  s.dlvs.mut_back().items[0].qty = 10.0002;
  expect_refusals(
      s, {{"VL02N",
           {{"dlv", dlv}},
           "Deficit of unrestricted stock for material FG102: available 10, required 10.0002"}});
}

// Stored to three decimals like every quantity, so a full delivery leaves nothing open.
TEST(Va01, ItemQuantitiesAreStoredToThreeDecimals) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 2.0001}}}));
  EXPECT_EQ(s.sos.back().items[0].qty, 2);
  deliver(s, so);
  EXPECT_EQ(s.sos.back().items[0].dlv_qty, s.sos.back().items[0].qty);
  // 0.0004 rounds to 0, so the check for a missing quantity has to see the rounded value.
  expect_refusals(
      s, {{"VA01",
           {{"cust", kCustomer}, {"items", json::array({{{"mat", "FG102"}, {"qty", 0.0004}}})}},
           "Order quantity missing"}});
}

TEST(Vl01n, AFailedGoodsIssueKeepsTheDeliveryAndPostsNothingOfTheIssue) {
  LangScope en(Lang::en);
  // In the first case the 2 TG102 are in stock and only the second item falls short, so an issue
  // posted item by item would leave a half-done posting behind.
  struct Case {
    const char* name;
    json items;
    const char* pdate;
    std::string why;
  } cases[] = {
      {"no stock", json::array({{{"mat", "TG102"}, {"qty", 2}}, {{"mat", "FG102"}, {"qty", 11}}}),
       "", "Deficit of unrestricted stock for material FG102: available 10, required 11"},
      {"closed period", json::array({{{"mat", "TG102"}, {"qty", 2}}}), "2026-01-10",
       "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
      {"bad date", json::array({{{"mat", "TG102"}, {"qty", 2}}}), "10.01.2026",
       "Invalid date '10.01.2026' (format YYYY-MM-DD)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State s = client();
    const std::string so = order(s, kCustomer, c.items);
    const State before = s;
    Result<TxResult> r = run(s, "VL01N", {{"so", so}, {"pdate", c.pdate}});
    ASSERT_TRUE(r) << r.error();
    // A warning, not an error: the run succeeds, and the message tells that the issue is missing
    // and why.
    EXPECT_EQ(r->type, 'W');
    EXPECT_EQ(r->message, "Delivery 80000001 created, goods issue NOT posted: " + c.why);
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"DLV", "80000001"}}));
    ASSERT_EQ(s.dlvs.size(), 1u);
    EXPECT_EQ(s.dlvs[0].pgi_doc, "");
    EXPECT_EQ(s.sos.back().items[0].dlv_qty, 2);
    EXPECT_EQ(s.stock, before.stock);
    EXPECT_EQ(s.journal, before.journal);
    EXPECT_EQ(s.matdocs, before.matdocs);
    // Only the delivery may have taken a number. With its counter removed the rest must equal the
    // state before, so the failed issue used up none.
    Counters numbers = s.numbers;
    numbers.erase("DLV");
    EXPECT_EQ(numbers, before.numbers);
  }
}

// A customer blocked after its delivery was made takes no goods issue, as it takes no delivery
// and no invoice; released again, it does.
TEST(Vl02n, ABlockedCustomerTakesNoGoodsIssue) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 2}}}));
  const std::string dlv = deliver(s, so, false);
  must(s, "BPCH", {{"id", kCustomer}, {"blocked", true}});
  expect_refusals(
      s, {{"VL02N", {{"dlv", dlv}}, std::string("Customer ") + kCustomer + " is blocked"}});
  must(s, "BPCH", {{"id", kCustomer}, {"blocked", false}});
  Result<TxResult> r = run(s, "VL02N", {{"dlv", dlv}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(s.dlvs.back().pgi_doc.empty());
}

TEST(Vl01n, RefusesAndChangesNothing) {
  LangScope en(Lang::en);
  State s = client();
  order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}}));
  // VA01 refuses an unknown company code, so order 77 is made by copying a valid one and changing
  // it.
  s.sos.push_back(s.sos.back());
  s.sos.mut_back().id = "77";
  s.sos.mut_back().company = "9999";
  // Saving an order makes no delivery, so 80000001 is still unknown here.
  expect_refusals(s, {
                         {"VL01N", json::object(), "Fill in required entry field 'Sales order'"},
                         {"VL01N", {{"so", "99"}}, "Order 99 does not exist"},
                         {"VL01N", {{"so", "77"}}, "Company code 9999 does not exist"},
                         {"VL02N", json::object(), "Fill in required entry field 'Delivery'"},
                         {"VL02N", {{"dlv", "80000001"}}, "Delivery 80000001 does not exist"},
                     });
}

}  // namespace
