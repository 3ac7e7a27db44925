/*
 * Records purchase requisitions with ME51N, turns them into purchase orders with ME21N and
 * compares the stored items field by field. An order takes the open items of a requisition first
 * and the entered ones after them, numbers them anew in tens, and writes its own number back into
 * the requisition so that an item is not ordered twice. Prices come from the entry, from the
 * requisition or from the material's valuation in the order's company. A refusal must leave the
 * state equal to its start.
 */
#include "mm/purchasing.h"

#include <gtest/gtest.h>

#include "support/mm_client.h"

namespace {

using namespace mm_test;

TEST(Me51n, RecordsTheRequirementItemByItem) {
  LangScope en(Lang::en);
  State s = client();
  // The material's own description replaces the entered text, "2,5" is read as 2.5, and a missing
  // plant or date gets a default. The empty row takes no item number: the valve after it is item
  // 30, not 40.
  Result<TxResult> r =
      run(s, "ME51N",
          {{"items", json::array({{{"mat", "RM101"}, {"text", "ignored"}, {"qty", "2,5"}},
                                  {{"text", "Toner"},
                                   {"qty", 3},
                                   {"cc", "10101101"},
                                   {"gl", "61500000"},
                                   {"price", 12.345},
                                   {"plant", "1710"},
                                   {"date", "2025-04-01"}},
                                  json::object(),  // an empty row of the form's grid
                                  {{"mat", "TG101"}, {"qty", 1}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Purchase requisition 10000001 created (3 items)");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"PR", "10000001"}}));
  EXPECT_EQ(r->calc,
            std::vector<std::string>{
                "The PR is an internal document: no accounting entry, only the requirement"});
  // The client starts with an empty journal, so any posting made by the requisition would show
  // here.
  EXPECT_TRUE(s.journal.empty());
  const Pr& pr = s.prs.back();
  EXPECT_EQ(pr.id, "10000001");
  EXPECT_EQ(pr.date, kToday);
  EXPECT_EQ(pr.user, "STUDENT");
  const std::vector<PrItem> expected = {
      {"10", "RM101", "Steel sheet", 2.5, "1010", "2025-03-29", "", "", 0, ""},
      {"20", "", "Toner", 3, "1710", "2025-04-01", "10101101", "61500000", 12.345, ""},
      {"30", "TG101", "Valve", 1, "1010", "2025-03-29", "", "", 0, ""},
  };
  EXPECT_EQ(pr.items, expected);
  ASSERT_TRUE(run(s, "ME51N", {{"items", json::array({{{"mat", "RM101"}, {"qty", 1}}})}}));
  EXPECT_EQ(s.prs.back().id, "10000002");
}

TEST(Me51n, RefusesAnIncompleteItemAndKeepsNothing) {
  struct Case {
    json items;
    const char* en;
  };
  // The messages also show which check speaks first. A bare string counts as a row without
  // material and is asked for a cost center before its missing quantity is noticed. Quantities of
  // 0 and -1 count as missing, a boolean as not filled in, and a text in place of the array as no
  // items. A bad second item refuses the valid first one too.
  const Case cases[] = {
      {json::array({{{"mat", "RM999"}, {"qty", 1}}}), "Material RM999 does not exist"},
      {json::array({{{"text", "Toner"}, {"qty", 1}}}),
       "For items without material enter a cost center (account assignment K)"},
      {json::array({{{"mat", "RM101"}, {"qty", 0}}}), "Quantity missing"},
      {json::array({{{"mat", "RM101"}, {"qty", "-1"}}}), "Quantity missing"},
      {json::array({{{"mat", "RM101"}, {"qty", true}}}), "Fill in required entry field 'Quantity'"},
      {json::array({{{"mat", "RM101"}}}), "Fill in required entry field 'Quantity'"},
      {json::array({{{"mat", "RM101"}, {"qty", "1 pz"}}}),
       "Invalid amount or quantity in line item 1, field 'Quantity': 1 pz"},
      {json::array({"RM101"}),
       "For items without material enter a cost center (account assignment K)"},
      {json::array({{{"mat", "RM101"}, {"qty", 1}},
                    {{"mat", "RM101"}, {"qty", 1}, {"date", "2025-13-01"}}}),
       "Invalid date '2025-13-01'"},
      {json::array(), "Enter at least one item"},
      {json("RM101"), "Enter at least one item"},
  };
  LangScope en(Lang::en);
  for (const Case& c : cases) {
    State s = client();
    Result<TxResult> r = run(s, "ME51N", {{"items", c.items}});
    ASSERT_FALSE(r) << c.items;
    EXPECT_EQ(r.error(), c.en);
    // client() builds an equal state on each call, so a fresh one serves as the reference.
    EXPECT_TRUE(s == client()) << c.items;
  }
  LangScope it(Lang::it);
  State s = client();
  EXPECT_EQ(run(s, "ME51N", {}).error(), "Inserire almeno una posizione");
}

TEST(Me21n, CopiesTheOpenItemsOfARequisitionAndMarksThemOrdered) {
  LangScope en(Lang::en);
  State s = client();
  // The four items cover the ways of copying: one that will already be ordered, one with its own
  // price, one text item without an account and one with it.
  must(s, "ME51N",
       {{"items",
         json::array({{{"mat", "RM101"}, {"qty", 4}},
                      {{"mat", "FG101"}, {"qty", 2}, {"price", 10.005}},
                      {{"text", "Cleaning"}, {"qty", 1}, {"cc", "10101501"}},
                      {{"text", "Rent"}, {"qty", 1}, {"cc", "10101501"}, {"gl", "63000000"}}})}});
  s.prs.mut_back().items[0].po = "4500000099";  // item 10 is already on an order

  // Items 20, 30 and 40 of the requisition become order items 10, 20 and 30, and the entered valve
  // becomes 40. The copied price stays unrounded: 2 × 10.005 = 20.01, plus 3 × 5.00, is 35.01,
  // where a price rounded to 10.01 would give 35.02.
  Result<TxResult> r = run(s, "ME21N",
                           {{"supp", kSupplier},
                            {"pr", "10000001"},
                            {"items", json::array({{{"mat", "TG101"}, {"qty", 3}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Standard PO 4500000001 created");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"PO", "4500000001"}}));
  // 2 × 10.005 + 1 × 0 + 1 × 0 + 3 × 5.00
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "PO net value = Σ quantity × price = 35.01 (4 items)",
                         "The PO creates no FI entry: it creates a purchase commitment visible in "
                         "CO/FM"}));
  const Po& po = s.pos.back();
  EXPECT_EQ(po.id, "4500000001");
  EXPECT_EQ(po.supp, kSupplier);
  EXPECT_EQ(po.company, "1010");
  EXPECT_EQ(po.porg, "1010");
  EXPECT_EQ(po.curr, "EUR");
  EXPECT_EQ(po.date, kToday);
  EXPECT_EQ(po.user, "STUDENT");
  // Text items get account assignment K, and account 61500000 when the requisition names none.
  // Their price of 0 is copied as it is, whereas an entered text item without a price is refused.
  // The last two fields point back to the requisition and its item and stay empty for the entered
  // valve.
  const std::vector<PoItem> expected = {
      {"10", "FG101", "Pump", 2, 10.005, "1010", "0001", "", "", "", "V1", 0, 0, 0, "10000001",
       "20"},
      {"20", "", "Cleaning", 1, 0, "1010", "0001", "K", "10101501", "61500000", "V1", 0, 0, 0,
       "10000001", "30"},
      {"30", "", "Rent", 1, 0, "1010", "0001", "K", "10101501", "63000000", "V1", 0, 0, 0,
       "10000001", "40"},
      {"40", "TG101", "Valve", 3, 5, "1010", "0001", "", "", "", "V1", 0, 0, 0, "", ""},
  };
  EXPECT_EQ(po.items, expected);
  // Item 10 keeps the order it already had, while copied items take the new number, which is what
  // marks them as no longer open.
  const std::vector<PrItem>& pr = s.prs.back().items;
  EXPECT_EQ(pr[0].po, "4500000099");
  EXPECT_EQ(pr[1].po, "4500000001");
  EXPECT_EQ(pr[3].po, "4500000001");

  // A requisition without an open item refuses the whole order, even though the entered valve
  // alone would be enough to fill one.
  State again = s;
  Result<TxResult> twice = run(again, "ME21N",
                               {{"supp", kSupplier},
                                {"pr", "10000001"},
                                {"items", json::array({{{"mat", "TG101"}, {"qty", 3}}})}});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "PR is already fully ordered");
  EXPECT_TRUE(again == s);
}

// A copied item without price takes the material's valuation price in the order's company, the
// standard price for price control S and the company's moving average otherwise; an entered one
// as well, rounded to cents.
TEST(Me21n, PricesItemsWithoutPriceAtTheValuationPrice) {
  State s = client();
  s.materials.mut(0).vals = {{"1710", 10.125, 0}};  // RM101, price control V: 10.00 in 1010
  s.materials.mut(1).map = 99;  // FG101, price control S: the moving price does not count
  // Both items need plant 1710, because an order for company 1710 refuses a plant of another
  // company and the default would be 1010.
  must(s, "ME51N",
       {{"items", json::array({{{"mat", "RM101"}, {"qty", 1}, {"plant", "1710"}},
                               {{"mat", "FG101"}, {"qty", 1}, {"plant", "1710"}}})}});
  // The two requisition items come first, followed by the four entered here. The entered rows name
  // no plant and so show that the default follows the order's company.
  Result<TxResult> r =
      run(s, "ME21N",
          {{"supp", kSupplier},
           {"pr", "10000001"},
           {"company", "1710"},
           {"items", json::array({{{"mat", "RM101"}, {"qty", 1}},
                                  {{"mat", "FG101"}, {"qty", 1}, {"sloc", "0002"}},
                                  {{"mat", "FG101"}, {"qty", 1}, {"price", "7,5"}},
                                  {{"mat", "FG101"}, {"qty", 1}, {"price", 0.004}}})}});
  ASSERT_TRUE(r) << r.error();
  const Po& po = s.pos.back();
  EXPECT_EQ(po.company, "1710");
  EXPECT_EQ(po.curr, "USD");
  // ASSERT stops the test on a wrong count, since the loop and the storage location check below
  // index into the items.
  ASSERT_EQ(po.items.size(), 6u);
  // An entered price that rounds to nothing is no price.
  const double prices[] = {10.125, 10, 10.13, 10, 7.5, 10};
  // Copied, RM101 takes 10.125 from its 1710 valuation and FG101 its standard 10, not the moving
  // 99. Entered, the same 10.125 is rounded to 10.13, "7,5" is kept as 7.5, and 0.004 rounds to 0
  // and so falls back to the standard 10.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(po.items[i].price, prices[i]) << i;
    EXPECT_EQ(po.items[i].plant, "1710") << i;
  }
  EXPECT_EQ(po.items[3].sloc, "0002");
}

TEST(Me21n, RefusesAndKeepsNothing) {
  State base = client();
  must(base, "BP", {{"name", "Bloccato"}, {"supp", true}});  // 10300003
  base.bps.mut_back().blocked = true;
  must(base, "MM01", {{"mtype", "ROH"}, {"desc", "Free sample"}, {"price", 0}});  // RM102
  must(base, "ME51N", {{"items", json::array({{{"mat", "RM102"}, {"qty", 1}}})}});
  // ME51N refuses an unknown material, so the requisition is made with a real one and the id is
  // replaced afterwards in the state.
  base.prs.mut_back().items[0].mat = "GONE";  // without price, so the copy looks the material up
  // This requisition, 10000002, gets the default plant 1010. The last case orders it for company
  // 1710, so the plant check meets a copied item instead of an entered one.
  must(base, "ME51N", {{"items", json::array({{{"mat", "TG101"}, {"qty", 1}, {"price", 5}}})}});
  struct Case {
    json params;
    const char* en;
  };
  // A valid item, so that the cases using it fail on the supplier, the company or the requisition
  // alone.
  const json one = json::array({{{"mat", "TG101"}, {"qty", 1}}});
  // Rows are treated differently from ME51N: a quantity of 0 drops the row here, where a
  // requisition refuses it as missing. RM102 has a price of 0 in its record, so neither a missing
  // entry nor one that rounds to 0 finds a valuation price to fall back on.
  const Case cases[] = {
      {{{"items", one}}, "Fill in required entry field 'Supplier'"},
      {{{"supp", "99"}, {"items", one}}, "Business partner 99 does not exist"},
      {{{"supp", kCustomer}, {"items", one}}, "BP 10300002 has no supplier role (FLVN01)"},
      {{{"supp", "10300003"}, {"items", one}}, "Supplier 10300003 is blocked"},
      {{{"supp", kSupplier}, {"company", "9999"}, {"items", one}},
       "Company code 9999 does not exist"},
      {{{"supp", kSupplier}, {"pr", "1"}, {"items", one}}, "PR 1 does not exist"},
      {{{"supp", kSupplier}, {"pr", "10000001"}}, "Material GONE does not exist"},
      {{{"supp", kSupplier}, {"items", json::array({{{"mat", "XX"}, {"qty", 1}}})}},
       "Material XX does not exist"},
      {{{"supp", kSupplier},
        {"items", json::array({{{"text", "Consulting"}, {"qty", 1}, {"price", 5}}})}},
       "Item without material: enter cost center (account assignment K)"},
      {{{"supp", kSupplier},
        {"items", json::array({{{"text", "Consulting"}, {"qty", 1}, {"cc", "10101101"}}})}},
       "Net price missing"},
      {{{"supp", kSupplier}, {"items", json::array({{{"mat", "RM102"}, {"qty", 1}}})}},
       "Net price missing"},
      // A price that rounds to nothing is none.
      {{{"supp", kSupplier},
        {"items",
         json::array(
             {{{"text", "Consulting"}, {"qty", 1}, {"cc", "10101101"}, {"price", 0.004}}})}},
       "Net price missing"},
      {{{"supp", kSupplier},
        {"items", json::array({{{"mat", "RM102"}, {"qty", 1}, {"price", "0,004"}}})}},
       "Net price missing"},
      // An item charged to a cost center that its receipt could never post to.
      {{{"supp", kSupplier},
        {"items",
         json::array({{{"text", "Consulting"}, {"qty", 1}, {"cc", "NOPE"}, {"price", 5}}})}},
       "Item 10: Cost center NOPE does not exist"},
      {{{"supp", kSupplier},
        {"items",
         json::array({{{"text", "Consulting"}, {"qty", 1}, {"cc", "17101101"}, {"price", 5}}})}},
       "Item 10: Cost center 17101101 belongs to company code 1710, not to company code 1010"},
      // Rows without a positive quantity are left out; with none left there is no item.
      {{{"supp", kSupplier}, {"items", json::array({{{"mat", "TG101"}, {"qty", 0}}, "TG101"})}},
       "Enter at least one item"},
      {{{"supp", kSupplier}, {"items", json::array({{{"mat", "TG101"}, {"qty", " "}}})}},
       "Fill in required entry field 'Quantity'"},
      {{{"supp", kSupplier}}, "Enter at least one item"},
      // An order buys for one company: a receipt into another's plant was posted in the one and
      // issued in the other. A requisition's item is held to it as well.
      {{{"supp", kSupplier},
        {"items", json::array({{{"mat", "TG101"}, {"qty", 1}},
                               {{"mat", "TG101"}, {"qty", 1}, {"plant", "1710"}}})}},
       "Item 20: plant 1710 belongs to company code 1710, not to the order's company code 1010"},
      {{{"supp", kSupplier},
        {"items", json::array({{{"text", "Consulting"},
                                {"qty", 1},
                                {"price", 5},
                                {"cc", "10101101"},
                                {"plant", "9999"}}})}},
       "Item 10: plant 9999 belongs to no company code, the order is of company code 1010"},
      {{{"supp", kSupplier}, {"company", "1710"}, {"pr", "10000002"}},
       "Item 10: plant 1010 belongs to company code 1010, not to the order's company code 1710"},
  };
  LangScope en(Lang::en);
  for (const Case& c : cases) {
    // Each case works on a copy, and base stays as the reference. A refusal that comes late, at
    // the second item for instance, may leave neither a used order number nor a marked requisition
    // behind.
    State s = base;
    Result<TxResult> r = run(s, "ME21N", c.params);
    ASSERT_FALSE(r) << c.params;
    EXPECT_EQ(r.error(), c.en) << c.params;
    EXPECT_TRUE(s == base) << c.params;
  }
}

}  // namespace
