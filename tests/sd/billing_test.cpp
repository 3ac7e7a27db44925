/*
 * Exercises VF01, which bills a delivery, and VF11, which cancels the billing document. Each test
 * starts from a fresh client and walks the chain of order, goods issue and invoice, because VF01
 * refuses a delivery whose goods are not yet issued. A billing run leaves traces in four places
 * that have to agree: the billing document, the journal entry, the delivery's bill number and the
 * billed quantity of the order items. The cancellation tests check that these are taken back or
 * marked, and that later runs see the result.
 */
#include "sd/billing.h"

#include <gtest/gtest.h>

#include "engine/calculations.h"
#include "model/check.h"
#include "model/lookups.h"
#include "support/sd_client.h"

namespace {

using namespace sd_test;
using fi_client::expect_refusals;
using fi_client::last_lines;

using Lines = std::vector<std::pair<std::string, double>>;

TEST(Vf01, BillsADeliveryWithRevenueOutputTaxAndAnOpenCustomerItem) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 2}}}));
  const std::string dlv = deliver(s, so);
  Result<TxResult> r = run(s, "VF01", {{"dlv", dlv}, {"pdate", "2025-03-20"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Invoice 90000001 saved, accounting document 900000001");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"BILL", "90000001"}, {"JE", "1010/900000001/2025"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Revenue 200.00 to account 41000000 (account determination VKOA: "
                         "customer account group + key ERL)",
                         "Customer 10300002: debit 244.00 (net 200.00 + tax 44.00)"}));
  const JDoc& je = s.journal.back();
  EXPECT_EQ(je.typ, "RV");
  EXPECT_EQ(je.src, "VF01");
  EXPECT_EQ(je.pdate, "2025-03-20");
  EXPECT_EQ(je.text, "Invoice 90000001");
  EXPECT_EQ(je.refr, "90000001");
  // Amounts are signed, debit positive and credit negative, and add up to zero: -200 + 244 - 44.
  // The order matters below, where lines are read by index: revenue first, then the customer, then
  // the tax.
  EXPECT_EQ(last_lines(s), (Lines{{"41000000", -200}, {"12100000", 244}, {"22000000", -44}}));
  EXPECT_EQ(je.lines[0].qty, -2);
  EXPECT_EQ(je.lines[0].material, "FG102");
  EXPECT_EQ(je.lines[0].customer, kCustomer);
  // The revenue line points back to the sales order, the customer line to the billing document, so
  // the two references are not interchangeable.
  EXPECT_EQ(je.lines[0].refdoc, so);
  EXPECT_EQ(je.lines[1].bp, kCustomer);
  EXPECT_EQ(je.lines[1].refdoc, "90000001");
  // Thirty days after the posting date of 20 March.
  EXPECT_EQ(je.lines[1].due, "2025-04-19");
  EXPECT_EQ(je.lines[2].tax, "A1");

  const Bill& bill = s.bills.back();
  EXPECT_EQ(bill.id, "90000001");
  EXPECT_EQ(bill.dlv, dlv);
  EXPECT_EQ(bill.so, so);
  EXPECT_EQ(bill.cust, kCustomer);
  EXPECT_EQ(bill.company, "1010");
  EXPECT_EQ(bill.date, "2025-03-20");
  EXPECT_EQ(bill.net, 200);
  EXPECT_EQ(bill.tax, 44);
  EXPECT_EQ(bill.fi_doc, "1010/900000001");
  EXPECT_FALSE(bill.cancelled);
  EXPECT_EQ(bill.items, (std::vector<BillItem>{{"10", "FG102", 2, 200, 44}}));
  EXPECT_EQ(s.dlvs.back().bill, "90000001");
  EXPECT_EQ(s.sos.back().items[0].bill_qty, 2);

  // The delivery now carries its bill number, which the refusal quotes; VF11 has to empty it
  // before the goods can be billed again.
  expect_refusals(s, {{"VF01", {{"dlv", dlv}}, "Delivery already billed (90000001)"}});
}

TEST(Vf01, RevenueAccountFollowsTheKindOfCustomer) {
  LangScope en(Lang::en);
  struct Case {
    const char* cust;
    Lines lines;
    const char* partner;
  } cases[] = {
      {kCustomer, {{"41000000", -100}, {"12100000", 122}, {"22000000", -22}}, ""},
      // Abroad: no VAT, so no output tax line.
      {kForeign, {{"41000100", -100}, {"12100000", 100}}, ""},
      // A company of the group, whatever its country.
      {kGroup, {{"41100000", -100}, {"12100000", 122}, {"22000000", -22}}, "1710"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cust);
    State s = client();
    const std::string dlv =
        deliver(s, order(s, c.cust, json::array({{{"mat", "FG102"}, {"qty", 1}}})));
    Result<TxResult> r = run(s, "VF01", {{"dlv", dlv}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(last_lines(s), c.lines);
    // The partner goes on the revenue line as well as the customer line, and stays empty for a
    // customer outside the group.
    EXPECT_EQ(s.journal.back().lines[0].partner, c.partner);
    EXPECT_EQ(s.journal.back().lines[1].partner, c.partner);
  }
}

TEST(Vf01, APartialDeliveryIsBilledPerQuantityDelivered) {
  LangScope en(Lang::en);
  State s = client();
  // 10 pumps at 100.00 with 22 % VAT: net 1,000.00 and tax 220.00, of which 4 are delivered.
  const std::string so = order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 10}}}));
  // Six pieces are marked as delivered beforehand, so the delivery made next takes only the
  // remaining 10 - 6 = 4.
  s.sos.mut_back().items[0].dlv_qty = 6;
  must(s, "VF01", {{"dlv", deliver(s, so)}});
  // Net and tax are the order item's values in proportion to the quantity: 1,000.00 x 4 / 10 = 400
  // and 220.00 x 4 / 10 = 88.
  EXPECT_EQ(s.bills.back().items, (std::vector<BillItem>{{"10", "FG102", 4, 400, 88}}));
  EXPECT_EQ(s.sos.back().items[0].bill_qty, 4);
}

TEST(Vf01, RefusesAndChangesNothing) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 1}}}));
  const std::string dlv = deliver(s, so, false);
  expect_refusals(s,
                  {
                      {"VF01", json::object(), "Fill in required entry field 'Delivery'"},
                      {"VF01", {{"dlv", "1"}}, "Delivery 1 does not exist"},
                      {"VF01", {{"dlv", dlv}}, "Delivery-related billing: post goods issue first"},
                  });
  // With the goods issued, VF01 gets as far as the posting date, and January 2026 is outside the
  // open periods.
  must(s, "VL02N", {{"dlv", dlv}});
  expect_refusals(s,
                  {
                      {"VF01",
                       {{"dlv", dlv}, {"pdate", "2026-01-10"}},
                       "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
                      {"VF11", json::object(), "Fill in required entry field 'Billing document'"},
                      {"VF11", {{"bill", "1"}}, "Billing document 1 does not exist"},
                  });
}

TEST(Vf11, CancelsAnUnpaidInvoiceAndTheDeliveryCanBeBilledAgain) {
  LangScope en(Lang::en);
  State s = client();
  // Two items of one material: each gets back what it was billed.
  const std::string so = order(
      s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 2}}, {{"mat", "TG102"}, {"qty", 3}}}));
  const std::string dlv = deliver(s, so);
  must(s, "VF01", {{"dlv", dlv}});
  // VF11 appends its own entry, so the invoice is remembered by position rather than read again
  // from the back.
  const size_t invoice = s.journal.size() - 1;

  Result<TxResult> r = run(s, "VF11", {{"bill", "90000001"}}, "2025-03-31");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Billing document 90000001 cancelled (document 900000002)");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/900000002/2025"}}));
  const JDoc& rev = s.journal.back();
  EXPECT_EQ(rev.typ, "RV");
  EXPECT_EQ(rev.src, "VF11");
  EXPECT_EQ(rev.pdate, "2025-03-31");
  EXPECT_EQ(rev.rev_of, "900000001");
  EXPECT_EQ(rev.text, "Invoice 90000001");
  // The invoice's signs turned round, one revenue line per item: 2 x 8.00 = 16 and 3 x 8.00 = 24,
  // with 22 % tax 8.80, so the customer gets back 48.80.
  EXPECT_EQ(last_lines(s),
            (Lines{{"41000000", 16}, {"41000000", 24}, {"12100000", -48.8}, {"22000000", 8.8}}));
  EXPECT_EQ(rev.lines[0].qty, 2);
  const JDoc& inv = s.journal[invoice];
  EXPECT_EQ(inv.rev_by, "900000002");
  // Invoice and reversal clear each other: the customer line of both, the one with a business
  // partner, carries the reversal's number and date. The other lines must stay uncleared.
  for (const JDoc* e : {&inv, &rev}) {
    for (const Line& l : e->lines) {
      EXPECT_EQ(l.clr, l.bp.empty() ? "" : "900000002");
      EXPECT_EQ(l.clr_date, l.bp.empty() ? "" : "2025-03-31");
    }
  }
  // The billing document stays in the list, only marked; the delivery and the order are what is
  // reset, so that the goods can be billed once more.
  EXPECT_TRUE(s.bills.back().cancelled);
  EXPECT_EQ(s.dlvs.back().bill, "");
  EXPECT_EQ(s.sos.back().items[0].bill_qty, 0);
  EXPECT_EQ(s.sos.back().items[1].bill_qty, 0);

  expect_refusals(s, {{"VF11", {{"bill", "90000001"}}, "Billing document already cancelled"}});
  r = run(s, "VF01", {{"dlv", dlv}});
  ASSERT_TRUE(r) << r.error();
  // The cancelled numbers are not reused: the new bill is 90000002, and its entry takes 900000003
  // because the reversal used 900000002.
  EXPECT_EQ(r->message, "Invoice 90000002 saved, accounting document 900000003");
}

// What a cancelled billing document takes back is open in the order again and counts in the
// customer's credit exposure, however many orders came after: the index of sales orders, whose
// layers left the order out as billed, is told that it is open again.
TEST(Vf11, TheOrderCountsInTheCreditExposureAgainAfterManyOrders) {
  LangScope en(Lang::en);
  State s = client();
  const std::string so = order(s, kCustomer, json::array({{{"mat", "TG102"}, {"qty", 2}}}));
  must(s, "VF01", {{"dlv", deliver(s, so)}});
  for (int i = 0; i < 70; ++i) order(s, kForeign, json::array({{{"mat", "TG102"}, {"qty", 1}}}));
  // The test only means something once the index has built layers, so this stops it if 70 orders
  // are no longer enough.
  ASSERT_FALSE(s.sales_index.layers.empty());
  EXPECT_EQ(credit_exposure(s, kCustomer, "1010").open_orders, 0);
  ASSERT_TRUE(run(s, "VF11", {{"bill", "90000001"}}, "2025-03-31"));
  for (int i = 0; i < 40; ++i) order(s, kForeign, json::array({{{"mat", "TG102"}, {"qty", 1}}}));
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  EXPECT_EQ(credit_exposure(s, kCustomer, "1010").open_orders, 19.52);  // 2 x 8.00 and 22 % tax
  EXPECT_EQ(credit_exposures(s, "1010").at(kCustomer).open_orders, 19.52);
}

TEST(Vf11, APaidInvoiceCannotBeCancelled) {
  LangScope it(Lang::it);
  State s = client();
  must(s, "VF01",
       {{"dlv", deliver(s, order(s, kCustomer, json::array({{{"mat", "FG102"}, {"qty", 1}}})))}});
  must(s, "F-28", {{"bp", kCustomer}});
  expect_refusals(
      s,
      {{"VF11", {{"bill", "90000001"}}, "La fattura è già stata incassata (partita pareggiata)"}});
}

// Invoice numbers start again each year: the invoice of 2026 shares its number with the paid one
// of 2025, and its cancellation must find, clear and give back its own.
TEST(Vf11, CancelsTheInvoiceOfItsOwnYearWhenLastYearsHasTheSameNumber) {
  LangScope en(Lang::en);
  State s = client();
  // Opens the periods through December 2026, without which the January postings would be refused.
  must(s, "OB52", {{"company", "1010"}, {"from", "202401"}, {"to", "202612"}});
  const json one = json::array({{{"mat", "FG102"}, {"qty", 1}}});
  const std::string last_year = order(s, kCustomer, one);
  must(s, "VF01", {{"dlv", deliver(s, last_year)}});
  must(s, "F-28", {{"bp", kCustomer}});
  // A copy taken before anything of 2026 exists, to compare last year's documents with at the end.
  const State paid = s;

  const char* jan = "2026-01-10";
  Result<TxResult> so = run(s, "VA01", {{"cust", kCustomer}, {"items", one}}, jan);
  ASSERT_TRUE(so) << so.error();
  Result<TxResult> dlv = run(s, "VL01N", {{"so", so->docs[0].id}}, jan);
  ASSERT_TRUE(dlv) << dlv.error();
  Result<TxResult> bill = run(s, "VF01", {{"dlv", dlv->docs[0].id}}, jan);
  ASSERT_TRUE(bill) << bill.error();
  // The same number 900000001 as the invoice of 2025; only the year in the key tells them apart.
  // The billing number itself runs on, hence 90000002 below.
  EXPECT_EQ(bill->docs[1].id, "1010/900000001/2026");
  const size_t invoice = s.journal.size() - 1;

  Result<TxResult> r = run(s, "VF11", {{"bill", "90000002"}}, "2026-01-20");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Billing document 90000002 cancelled (document 900000002)");
  EXPECT_EQ(s.journal[invoice].rev_by, "900000002");
  EXPECT_EQ(s.journal[invoice].lines[1].clr, "900000002");
  EXPECT_EQ(s.journal.back().year, 2026);
  // Last year's invoice and its order are as the payment left them.
  const size_t before_2026 = paid.journal.size();
  for (size_t i = 0; i < before_2026; ++i) EXPECT_EQ(s.journal[i], paid.journal[i]) << i;
  EXPECT_EQ(s.sos[0], paid.sos[0]);
  EXPECT_EQ(s.sos[1].items[0].bill_qty, 0);
}

}  // namespace
