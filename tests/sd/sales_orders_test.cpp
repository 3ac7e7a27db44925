/*
 * Covers the sales order from entry to list. VA01 prices the items, reports availability, checks
 * credit and saves; VKM1 lists or releases what the credit check blocked; VA05 shows the status
 * that later steps have given each order. Two outcomes are kept apart throughout: a short stock or
 * an exceeded limit still saves the order, with a note or a block, while faulty input refuses it
 * whole. The expected texts spell out the calculation, so a change in rounding or in the order of
 * the steps shows there.
 */
#include "sd/sales_orders.h"

#include <gtest/gtest.h>

#include "model/lookups.h"
#include "support/sd_client.h"

namespace {

using namespace sd_test;
using fi_client::expect_refusals;

TEST(Va01, PricesEachItemWithDiscountAndTaxAndChecksCredit) {
  LangScope en(Lang::en);
  State s = client();
  // Numbers may come as text, with a comma or a point: "2,5" is read as 2.5. The price 8.004 is
  // rounded to 8.00 before it is multiplied, giving 20.00, not 20.01.
  Result<TxResult> r =
      run(s, "VA01",
          {{"cust", kLimited},
           {"cref", "PO-77"},
           {"items", json::array({{{"mat", "FG102"}, {"qty", 2}},
                                  {{"mat", "TG102"}, {"qty", "2,5"}, {"price", "8.004"}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Standard order 1 has been saved");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"SO", "1"}}));
  // The discount comes off before tax: 200.00 less 5 % is 190.00, and 22 % of that is 41.80. The
  // credit check counts the tax as well: 190.00 + 41.80 + 19.00 + 4.18 = 254.98.
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Item 10 FG102: PR00 2 × 100.00 = 200.00; customer discount K007 5% = "
                         "−10.00; net 190.00; tax MWST 22% = 41.80",
                         "Item 20 TG102: PR00 2.5 × 8.00 = 20.00; customer discount K007 5% = "
                         "−1.00; net 19.00; tax MWST 22% = 4.18",
                         "Credit check in company code 1010: open items 0.00 + open orders 0.00 + "
                         "this order 254.98 = "
                         "254.98 vs limit 1,000.00"}));
  const So& so = s.sos.back();
  EXPECT_EQ(so.id, "1");
  EXPECT_EQ(so.cust, kLimited);
  EXPECT_EQ(so.company, "1010");
  EXPECT_EQ(so.sorg, s.companies[0].sorg);
  EXPECT_EQ(so.curr, "EUR");
  EXPECT_EQ(so.date, kToday);
  EXPECT_EQ(so.cref, "PO-77");
  EXPECT_EQ(so.user, "STUDENT");
  EXPECT_FALSE(so.credit_block);
  // After quantity and price come discount, net and tax as amounts for the whole item; the two
  // zeros at the end are the quantities delivered and billed so far.
  EXPECT_EQ(so.items, (std::vector<SoItem>{{"10", "FG102", 2, 100, 10, 190, 41.8, 0, 0},
                                           {"20", "TG102", 2.5, 8, 1, 19, 4.18, 0, 0}}));
  // An order posts nothing to accounting; that begins with the goods issue.
  EXPECT_EQ(s.journal.size(), client().journal.size());

  // The next order is number 2; a customer abroad pays no VAT, and without a credit limit there
  // is no credit check.
  r = run(s, "VA01",
          {{"cust", kForeign}, {"items", json::array({{{"mat", "FG102"}, {"qty", 1}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Standard order 2 has been saved");
  EXPECT_EQ(r->calc, (std::vector<std::string>{"Item 10 FG102: PR00 1 × 100.00 = 100.00; customer "
                                               "discount K007 0% = −0.00; net 100.00; tax MWST "
                                               "0% = 0.00"}));
  EXPECT_EQ(s.sos.back().items[0].tax, 0);
}

TEST(Va01, AvailabilityInformsAndCountsWhatOpenOrdersPromise) {
  LangScope it(Lang::it);
  State s = client();
  order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 6}}}));
  // 10 in stock, 6 promised: 4 available; the order is taken all the same.
  Result<TxResult> r = run(
      s, "VA01", {{"cust", kCustomer}, {"items", json::array({{{"mat", "FG102"}, {"qty", 5}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  // The item's pricing comes first, then the availability note; this customer gets no credit line
  // after it.
  ASSERT_EQ(r->calc.size(), 2u);
  EXPECT_EQ(
      r->calc[1],
      "Verifica disponibilità (ATP): disponibili 4 (stock 10 − già promessi 6) < richiesti 5");
  EXPECT_EQ(s.sos.size(), 2u);
  // What is delivered is no longer promised: the stock it took is gone instead.
  deliver(s, "1");
  r = run(s, "VA01",
          {{"cust", kCustomer}, {"items", json::array({{{"mat", "FG102"}, {"qty", 4}}})}});
  ASSERT_TRUE(r) << r.error();
  // Order 1 took 6 of the 10, leaving 4, and order 2 still holds 5, so 4 - 5 = -1. The figure is
  // not cut off at zero.
  EXPECT_EQ(
      r->calc.back(),
      "Verifica disponibilità (ATP): disponibili -1 (stock 4 − già promessi 5) < richiesti 4");
}

TEST(Va01, AnOrderBeyondTheCreditLimitIsSavedBlockedUntilVkm1ReleasesIt) {
  LangScope en(Lang::en);
  State s = client();
  must(s, "BP", {{"name", "Cliente Tre"}, {"cust", true}, {"credit_limit", 1220}});
  const std::string cust = s.bps.back().id;
  // Exactly at the limit is within it.
  Result<TxResult> r = run(
      s, "VA01",
      {{"cust", cust}, {"items", json::array({{{"mat", "TG102"}, {"qty", 10}, {"price", 100}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  // 10 x 100.00 plus 22 % tax is 1,220.00, the limit itself.
  EXPECT_EQ(r->calc.back(),
            "Credit check in company code 1010: open items 0.00 + open orders 0.00 + this order "
            "1,220.00 = 1,220.00 vs limit 1,220.00");
  r = run(
      s, "VA01",
      {{"cust", cust}, {"items", json::array({{{"mat", "TG102"}, {"qty", 1}, {"price", 10}}})}});
  ASSERT_TRUE(r) << r.error();
  // Saved with a warning: the 12.20 of this order comes on top of the 1,220.00 still open from
  // order 1.
  EXPECT_EQ(r->type, 'W');
  EXPECT_EQ(r->message, "Order 2 saved but BLOCKED by credit check (release with VKM1)");
  EXPECT_EQ(
      r->calc.back(),
      "Credit check in company code 1010: open items 0.00 + open orders 1,220.00 + this order "
      "12.20 = 1,232.20 vs limit 1,220.00");
  EXPECT_TRUE(s.sos.back().credit_block);
  expect_refusals(s,
                  {{"VL01N", {{"so", "2"}}, "Order 2 is credit-blocked: delivery not possible"}});

  // Listing changes nothing; a number that is not blocked releases nothing.
  for (const char* so : {"", "1"}) {
    // An empty number asks for the list; "1" names an order that was never blocked. Both come back
    // as information, with order 2 still waiting.
    r = run(s, "VKM1", {{"so", so}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->message, "1 row selected");
    ASSERT_TRUE(r->main);
    EXPECT_EQ(r->main->title, "Credit-blocked orders");
    // The value is net, 10 without the 2.20 tax that the credit check counted.
    EXPECT_EQ(r->main->rows,
              (std::vector<json>{{{"so", "2"}, {"cust", cust}, {"value", 10}, {"st", "Blocked"}}}));
    EXPECT_TRUE(s.sos.back().credit_block);
  }
  r = run(s, "VKM1", {{"so", "2"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "1 order released");
  EXPECT_EQ(r->main->rows[0]["st"], "Released");
  EXPECT_FALSE(s.sos.back().credit_block);
  r = run(s, "VKM1", {{"so", "*"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "0 rows selected");
  EXPECT_TRUE(run(s, "VL01N", {{"so", "2"}}));
}

TEST(Vkm1, StarReleasesEveryBlockedOrder) {
  LangScope it(Lang::it);
  State s = client();
  for (int i = 0; i < 2; ++i) order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}}));
  // Set by hand, since kCustomer has no credit limit and VA01 would not block its orders.
  for (So& so : s.sos.edit()) so.credit_block = true;
  Result<TxResult> r = run(s, "VKM1", {{"so", "*"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "2 ordini sbloccati");
  EXPECT_EQ(r->main->rows[1]["st"], "Sbloccato");
  for (const So& so : s.sos) EXPECT_FALSE(so.credit_block);
}

TEST(Va01, RefusesWhatCannotBeOrderedAndSavesNothing) {
  LangScope en(Lang::en);
  State s = client();
  must(s, "BP", {{"name", "Bloccato"}, {"cust", true}});
  s.bps.mut_back().blocked = true;
  const std::string blocked = s.bps.back().id;
  // A valid item, so that in the cases below the customer or the company code is the only reason
  // to refuse.
  const json pump = json::array({{{"mat", "FG102"}, {"qty", 1}}});
  // A price of 0 does not count as a price, and a quantity of true counts as not filled in. In the
  // last case 1e200 x 1e200 exceeds what a double can hold, so the amount has to be refused before
  // it is saved.
  expect_refusals(
      s, {
             {"VA01", {{"items", pump}}, "Fill in required entry field 'Customer'"},
             {"VA01", {{"cust", "999"}, {"items", pump}}, "Business partner 999 does not exist"},
             {"VA01",
              {{"cust", kSupplier}, {"items", pump}},
              "BP 10300001 has no customer role (FLCU01)"},
             {"VA01", {{"cust", blocked}, {"items", pump}}, "Customer " + blocked + " is blocked"},
             {"VA01",
              {{"cust", kCustomer}, {"company", "9999"}, {"items", pump}},
              "Company code 9999 does not exist"},
             {"VA01", {{"cust", kCustomer}}, "Enter at least one item"},
             {"VA01",
              {{"cust", kCustomer}, {"items", json::array({{{"qty", 1}}})}},
              "Fill in required entry field 'Material'"},
             {"VA01",
              {{"cust", kCustomer}, {"items", json::array({{{"mat", "XX"}, {"qty", 1}}})}},
              "Material XX does not exist"},
             // One bad line refuses the whole order, whatever the lines before it.
             {"VA01",
              {{"cust", kCustomer},
               {"items",
                json::array({{{"mat", "FG102"}, {"qty", 1}}, {{"mat", "FG102"}, {"qty", "0"}}})}},
              "Order quantity missing"},
             {"VA01",
              {{"cust", kCustomer}, {"items", json::array({{{"mat", "FG102"}, {"qty", true}}})}},
              "Fill in required entry field 'Quantity'"},
             {"VA01",
              {{"cust", kCustomer},
               {"items", json::array({{{"mat", "RM101"}, {"qty", 1}, {"price", 0}}})}},
              "No PR00 price for material RM101 (sales price missing)"},
             {"VA01",
              {{"cust", kCustomer},
               {"items", json::array({{{"mat", "FG102"}, {"qty", 1e200}, {"price", 1e200}}})}},
              "Item 10: amount too large"},
         });
}

TEST(Va05, ListsNewestFirstWithTheStatusOfEachOrder) {
  LangScope en(Lang::en);
  State s = client();
  // Net 2 x 100.00 + 5 x 8.00 = 240, the value expected for order 1 at the end.
  const json two = json::array({{{"mat", "FG102"}, {"qty", 2}}, {{"mat", "TG102"}, {"qty", 5}}});
  order(s, kCustomer, two);                                           // 1: open
  order(s, kForeign, json::array({{{"mat", "TG102"}, {"qty", 1}}}));  // 2: delivered
  deliver(s, "2");
  order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}}));  // 3: completed
  // Delivered and billed, which is what separates Completato from the Consegnato of order 2.
  must(s, "VF01", {{"dlv", deliver(s, "3")}});
  order(s, kCustomer, two);  // 4: partly delivered
  // Item 10 is complete and item 20 untouched: one finished item makes the order partly delivered,
  // not delivered.
  s.sos.mut_back().items[0].dlv_qty = 2;
  order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}}));  // 5: credit-blocked
  // Nothing of this order is delivered yet, so it would otherwise be Aperto; the block comes first
  // in the status.
  s.sos.mut_back().credit_block = true;
  order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 1}}}));  // 6: no quantity left
  // With nothing ordered nothing is left to deliver, so the order counts as delivered.
  s.sos.mut_back().items[0].qty = 0;

  ReportCtx ctx{"STUDENT", kToday, s};
  Result<TxResult> r = tx_va05(ctx, json::object(), "");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "6 rows selected");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Sales orders (VA05)");
  std::vector<std::pair<std::string, std::string>> status;
  for (const json& row : r->main->rows) status.emplace_back(row["so"], row["status"]);
  // The status words stay Italian although the language is English and the title follows it, so
  // they must not be treated as translated text.
  EXPECT_EQ(status, (std::vector<std::pair<std::string, std::string>>{{"6", "Consegnato"},
                                                                      {"5", "Bloccato credito"},
                                                                      {"4", "Consegnato parz."},
                                                                      {"3", "Completato"},
                                                                      {"2", "Consegnato"},
                                                                      {"1", "Aperto"}}));
  EXPECT_EQ(r->main->rows.back(), (json{{"so", "1"},
                                        {"date", kToday},
                                        {"cust", kCustomer},
                                        {"name", "Cliente Uno"},
                                        {"net", 240},
                                        {"status", "Aperto"}}));
  // An order without any items has nothing open either and gets the same status.
  So empty;
  EXPECT_EQ(so_status(empty), "Consegnato");
}

}  // namespace
