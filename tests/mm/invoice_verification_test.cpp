/*
 * Posts supplier invoices with MIRO and releases blocked ones with MRBR on an in-memory client
 * state, then compares messages, calculation lines, journal entries and order totals with worked
 * figures. The usual path is an order (ME21N), its goods receipt (MIGO) and then one or more
 * invoices; received_po performs the first two. Each step reads the quantities and prices the
 * earlier ones left in the state, so their order matters. Results are read mostly from the last
 * journal document, the last order and the material's moving price. Tests that need several
 * outcomes from one start copy the state first.
 */
#include "mm/invoice_verification.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/check.h"
#include "model/lookups.h"
#include "model/valuation.h"
#include "support/mm_client.h"
#include "util/format.h"

namespace {

using namespace mm_test;
using fi_client::expect_refusals;
using fi_client::last_lines;

using Lines = std::vector<std::pair<std::string, double>>;

// A purchase order of the fixture's supplier, received in full unless `received` says how much
// of item 10; its number.
std::string received_po(State& s, json items, double received = 0) {
  TxResult po = must(s, "ME21N", {{"supp", kSupplier}, {"items", std::move(items)}});
  const std::string id = po.docs.empty() ? "" : po.docs[0].id;
  json receipt = {{"mvt", "101"}, {"po", id}};
  // Leaving the items out makes the receipt cover the whole order. A positive quantity names item
  // 10 alone, so the second item of a two-item order stays unreceived; 0 cannot ask for an empty
  // receipt.
  if (received > 0) receipt["items"] = json::array({{{"item", "10"}, {"qty", received}}});
  must(s, "MIGO", receipt);
  return id;
}

// The items are worth 10 × 10 = 100 and 5 × 12 = 60, net 160, the basis of the totals below. RM101
// is valued at a moving average and FG101 at a standard price.
const json kSheetAndPump = json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}},
                                        {{"mat", "FG101"}, {"qty", 5}, {"price", 12}}});

TEST(Miro, InvoicesWhatWasReceivedAtTheOrderPrice) {
  LangScope en(Lang::en);
  State s = client();
  const std::string po = received_po(s, kSheetAndPump);
  // Without items, both received items are invoiced in full. The entered gross has to match the
  // computed 160.00 + 35.20 tax = 195.20.
  Result<TxResult> r = run(s, "MIRO", {{"po", po}, {"ref", "INV-1"}, {"gross", "195,20"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Document 510000001 created");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/510000001/2025"}}));
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{"Item 10: GR/IR clearing = qty 10 × PO price 10.00 = 100.00",
                                      "Item 20: GR/IR clearing = qty 5 × PO price 12.00 = 60.00",
                                      "Net 160.00 + tax 35.20 (22%) = total 195.20"}));
  const JDoc& je = s.journal.back();
  EXPECT_EQ(je.typ, "RE");
  EXPECT_EQ(je.src, "MIRO");
  EXPECT_EQ(je.text, "MIRO " + po);
  EXPECT_EQ(je.refr, "INV-1");
  // Debits are positive and credits negative, so a posting sums to zero: 100 + 60 + 35.2 − 195.2 =
  // 0. The supplier line comes last, which these tests rely on when they read lines.back().
  EXPECT_EQ(last_lines(s),
            (Lines{{"21700000", 100}, {"21700000", 60}, {"12600000", 35.2}, {"21100000", -195.2}}));
  EXPECT_EQ(je.lines[0].material, "RM101");
  EXPECT_EQ(je.lines[1].refdoc, po + "/20");
  EXPECT_EQ(je.lines[2].tax, "V1");
  const Line& vendor = je.lines[3];
  EXPECT_EQ(vendor.bp, kSupplier);
  EXPECT_EQ(vendor.text, "INV-1");
  EXPECT_EQ(vendor.refdoc, po);
  EXPECT_EQ(vendor.block, "");
  EXPECT_EQ(vendor.due, "2025-04-14");
  const Po& order = s.pos.back();
  EXPECT_EQ(order.items[0].ir_qty, 10);
  EXPECT_EQ(order.items[0].ir_amt, 100);
  EXPECT_EQ(order.items[1].ir_qty, 5);
  EXPECT_EQ(order.items[1].ir_amt, 60);

  // With 10 of 10 and 5 of 5 invoiced, a second call without items finds nothing left and is
  // refused instead of posting an empty document.
  expect_refusals(s,
                  {{"MIRO", {{"po", po}}, "No items to invoice: PO " + po + " is fully invoiced"}});
}

// Nothing to invoice is told as the order stands, in the request's language.
TEST(Miro, SaysWhyThereIsNothingToInvoice) {
  State s = client();
  const TxResult ordered = must(s, "ME21N", {{"supp", kSupplier}, {"items", kSheetAndPump}});
  const std::string open = ordered.docs.at(0).id;
  // 4 of item 10 received and invoiced, item 20 not received.
  const std::string part = received_po(s, kSheetAndPump, 4);
  // Without items the invoice takes what is received and not yet invoiced, here 4 of item 10. That
  // leaves 6 of item 10 and all of item 20 still to be received.
  must(s, "MIRO", {{"po", part}});
  {
    LangScope en(Lang::en);
    // The messages separate three situations: nothing received, everything received already
    // invoiced, and lines that pick no positive quantity. The last depends on the request: the
    // same order without lines gets the second message.
    expect_refusals(
        s, {
               {"MIRO",
                {{"po", open}},
                "No items to invoice: goods of PO " + open + " not yet received"},
               {"MIRO",
                {{"po", part}},
                "No items to invoice: what PO " + part +
                    " received is invoiced and the rest is not yet "
                    "received"},
               {"MIRO",
                {{"po", part}, {"items", json::array({{{"item", "10"}, {"qty", 0}}})}},
                "No items to invoice: the lines name no item of PO " + part + " with a quantity"},
           });
  }
  LangScope it(Lang::it);
  expect_refusals(
      s, {{"MIRO",
           {{"po", open}},
           "Nessuna posizione da fatturare: merce dell'OdA " + open + " non ancora ricevuta"}});
}

// An item's GR/IR lines are all cleared once what is invoiced equals what is received, however
// many entries stand between the receipts, the invoices and their reversals: a reversed invoice
// opens what it had cleared, for the next invoice to clear, and an invoice of more than was
// received and its reversal clear each other.
TEST(Miro, GrIrIsClearedWheneverInvoicedMeetsReceivedHoweverFarApart) {
  LangScope en(Lang::en);
  // The 40 unrelated documents put distance between the entries, so clearing cannot depend on
  // receipt, invoice and reversal standing close together in the journal; 0 is the adjacent case.
  for (int between : {0, 40}) {
    SCOPED_TRACE(between);
    State s = client();
    const std::string po =
        received_po(s, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}}}));
    const json ten = json::array({{{"item", "10"}, {"qty", 10}}});
    must(s, "MIRO", {{"po", po}, {"items", ten}});
    const std::string first = s.journal.back().doc;
    // Received 10 and invoiced 10 match, so the receipt's line and the invoice's line both carry
    // the invoice's number as their clearing document.
    EXPECT_EQ(grir_clearings(s, po, "10"), (std::vector<std::string>{first, first}));
    post_unrelated(s, between);
    must(s, "FB08", {{"doc", first}});
    // The reversal takes invoiced back to 0 against 10 received, so receipt, invoice and reversal
    // lines are all open. The second invoice then clears these three together with its own line.
    EXPECT_EQ(grir_clearings(s, po, "10"), (std::vector<std::string>{"", "", ""}));
    post_unrelated(s, between);
    must(s, "MIRO", {{"po", po}, {"items", ten}});
    const std::string second = s.journal.back().doc;
    EXPECT_EQ(grir_clearings(s, po, "10"), std::vector<std::string>(4, second));
    EXPECT_TRUE(check_state(s)) << check_state(s).error();

    // Invoicing 5 more makes 15 against 10 received, so the new line has nothing to match. Its
    // reversal returns to 10 and clears just these two lines under its own number, while the
    // earlier four keep the second invoice's.
    must(s, "MIRO", {{"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 5}}})}});
    const std::string beyond = s.journal.back().doc;
    post_unrelated(s, between);
    Result<TxResult> r = run(s, "FB08", {{"doc", beyond}});
    ASSERT_TRUE(r) << r.error();
    const std::string reversal = s.journal.back().doc;
    EXPECT_EQ(grir_clearings(s, po, "10"),
              (std::vector<std::string>{second, second, second, second, reversal, reversal}));
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
  }
}

// One item of 10 sheets received at 10.00, invoiced at various amounts: the difference goes to
// stock (the material is valued at its moving average and all 10 are still there), and blocks
// the invoice beyond 10 %.
TEST(Miro, APriceVarianceBeyondTenPercentBlocksThePayment) {
  // The amounts stand against a GR/IR value of 100. 110 is exactly 10 % and passes; 110.01 is
  // 10.01 % and blocks although it prints as 10.0%, so the limit is tested before rounding. 85
  // blocks as well: the size of the variance counts, not its sign.
  LangScope en(Lang::en);
  struct Case {
    double amount;
    char type;
    const char* block_line;  // the last calculation line before the totals, when it blocks
    // Moving price after the posting, to the cent: (100 + 10.01) / 10 = 11.001 becomes 11, and
    // (100 − 15) / 10 = 8.5.
    double map;
  } cases[] = {
      {110, 'S', nullptr, 11},
      {110.01, 'W', "Price variance 10.0% > tolerance 10% → invoice blocked for payment (R)", 11},
      {85, 'W', "Price variance 15.0% > tolerance 10% → invoice blocked for payment (R)", 8.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    State s = client();
    const std::string po =
        received_po(s, json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 10}}}));
    Result<TxResult> r =
        run(s, "MIRO",
            {{"po", po},
             {"items", json::array({{{"item", "10"}, {"qty", 10}, {"amount", c.amount}}})}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->message, c.type == 'W' ? "Document 510000001 created (blocked for payment)"
                                        : "Document 510000001 created");
    // Rounding to cents removes the binary remainder of the subtraction, so 110.01 − 100 equals
    // the posted 10.01 in the exact comparison below.
    const double d = std::round((c.amount - 100) * 100) / 100;
    ASSERT_GE(r->calc.size(), 4u);
    EXPECT_EQ(r->calc[1], "Moving average price = (10 × 10.00 + " + format_amount(d) +
                              ") / 10 = " + format_amount(c.map) + " (was 10.00)");
    EXPECT_EQ(r->calc[2], "Moving average and sufficient stock: difference " + format_amount(d) +
                              " to inventory");
    // GR/IR clearing, moving price, difference and totals make four lines; a block message comes
    // before the totals as a fifth.
    EXPECT_EQ(r->calc.size(), c.block_line ? 5u : 4u);
    if (c.block_line) {
      EXPECT_EQ(r->calc[3], c.block_line);
    }
    const JDoc& je = s.journal.back();
    EXPECT_EQ(je.lines[1].gl, "13100000");
    EXPECT_EQ(je.lines[1].amt, d);
    EXPECT_EQ(je.lines[1].plant, "1010");
    EXPECT_EQ(je.lines.back().block, c.type == 'W' ? "R" : "");
    // Stops one short of the end, because the supplier line alone carries the block.
    for (size_t i = 0; i + 1 < je.lines.size(); ++i) EXPECT_EQ(je.lines[i].block, "");
    EXPECT_EQ(moving_price(s.materials[0], "1010"), c.map);
    EXPECT_EQ(s.pos.back().items[0].ir_amt, c.amount);
  }
}

// Shows three destinations for a difference in one invoice. Item 10 has a standard price, so its 1
// goes to price differences; item 20 is split according to the stock left; item 30 has no
// material, so its 5 is charged to its cost center.
TEST(Miro, DifferencesOfOtherItemsGoToTheirCostCenterOrToPriceDifferences) {
  LangScope it(Lang::it);
  State s = client();
  const std::string po = received_po(
      s, json::array({{{"mat", "FG101"}, {"qty", 5}, {"price", 12}},
                      {{"mat", "RM101"}, {"qty", 10}, {"price", 10}},
                      {{"text", "Pulizie"}, {"qty", 1}, {"price", 100}, {"cc", "10101501"}}}));
  // Half the sheets are used up: the half left carries half the difference.
  must(s, "MIGO", {{"mvt", "201"}, {"material", "RM101"}, {"qty", 5}, {"cc", "10101501"}});
  // The differences are 1 on 60, 1 on 100 and 5 on 100, each below 10 %, so nothing blocks and the
  // type stays S. The tax code given here yields 0 %, hence no tax line and a total of 61 + 101 +
  // 105 = 267.
  Result<TxResult> r =
      run(s, "MIRO",
          {{"po", po},
           {"tax", "zz"},
           {"items", json::array({{{"item", "10"}, {"qty", 5}, {"amount", 61}},
                                  {{"item", "20"}, {"qty", 10}, {"amount", 101}},
                                  {{"item", "30"}, {"qty", 1}, {"amount", 105}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  // For item 20, 5 of the 10 received are still in stock, so 1 × 5 / 10 = 0.5 goes to stock and
  // the other 0.5 to price differences. The debits add up to the 267 owed.
  EXPECT_EQ(last_lines(s), (Lines{{"21700000", 60},
                                  {"52100000", 1},
                                  {"21700000", 100},
                                  {"13100000", 0.5},
                                  {"52100000", 0.5},
                                  {"21700000", 100},
                                  {"61500000", 5},
                                  {"21100000", -267}}));
  EXPECT_EQ(s.journal.back().lines[6].cc, "10101501");
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Pos. 10: storno EM/FR = qtà 5 × prezzo OdA 12,00 = 60,00",
                         "Differenza 1,00 su conto differenze prezzo 52100000 (prezzo standard o "
                         "stock insufficiente)",
                         "Pos. 20: storno EM/FR = qtà 10 × prezzo OdA 10,00 = 100,00",
                         "Prezzo medio mobile = (5 × 10,00 + 0,50) / 5 = 10,10 (prima 10,00)",
                         "Differenza 1,00: 0,50 sul magazzino, la quota dei 10 ricevuti che lo "
                         "stock di 5 ancora contiene (al più il suo valore), 0,50 su conto "
                         "differenze prezzo 52100000",
                         "Pos. 30: storno EM/FR = qtà 1 × prezzo OdA 100,00 = 100,00",
                         "Differenza prezzo 5,00 imputata al CdC 10101501",
                         "Imponibile 267,00 + IVA 0,00 (0%) = totale 267,00"}));
  // 5 sheets at 10.00 plus 0.50 give 50.50 / 5 = 10.10; putting the full 1.00 on the remaining
  // stock would give 10.20.
  EXPECT_EQ(moving_price(s.materials[0], "1010"), 10.1);
}

// 5 of the 10 ordered are received. The first invoice of 5 matches; the second brings invoiced to
// 10, still within the order but above the receipt, and blocks without any price variance.
TEST(Miro, MoreInvoicedThanReceivedBlocksByTheThreeWayMatch) {
  LangScope en(Lang::en);
  State s = client();
  const std::string po = received_po(s, kSheetAndPump, 5);
  const json five = json::array({{{"item", "10"}, {"qty", 5}}});
  Result<TxResult> r = run(s, "MIRO", {{"po", po}, {"tax", "v2"}, {"items", five}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->calc.back(), "Net 50.00 + tax 5.00 (10%) = total 55.00");
  r = run(s, "MIRO", {{"po", po}, {"items", five}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'W');
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Item 10: GR/IR clearing = qty 5 × PO price 10.00 = 50.00",
                         "Invoiced quantity 10 > received quantity 5: three-way match → payment "
                         "block",
                         "Net 50.00 + tax 11.00 (22%) = total 61.00"}));
  EXPECT_EQ(s.journal.back().lines.back().block, "R");
  // The block holds back the payment, not the posting: the order counts all 10 as invoiced.
  EXPECT_EQ(s.pos.back().items[0].ir_qty, 10);
}

// An item whose GR/IR value rounds to nothing has no ground for a percentage: it blocks, and
// says by how much instead of printing an endless variance.
TEST(Miro, AVarianceAgainstAGrIrValueOfZeroBlocksWithoutAPercentage) {
  LangScope en(Lang::en);
  State s = client();
  // 0.4 × 0.01 = 0.004 rounds to 0.00, so the variance of 5.00 has nothing to be divided by.
  const std::string po =
      received_po(s, json::array({{{"mat", "RM101"}, {"qty", 1}, {"price", 0.01}}}), 0.4);
  Result<TxResult> r =
      run(s, "MIRO",
          {{"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 0.4}, {"amount", 5}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'W');
  EXPECT_EQ(r->calc.at(0), "Item 10: GR/IR clearing = qty 0.4 × PO price 0.01 = 0.00");
  EXPECT_EQ(r->calc.at(3),
            "Price variance 5.00 against a GR/IR value of 0 → invoice blocked for payment (R)");
  EXPECT_EQ(s.journal.back().lines.back().block, "R");
}

TEST(Miro, RefusesAndChangesNothingNotEvenTheMovingPrice) {
  LangScope en(Lang::en);
  State s = client();
  const std::string po = received_po(s, kSheetAndPump);
  must(s, "BP", {{"name", "Fornitore Bloccato"}, {"supp", true}});
  // ME21N refuses a blocked supplier, so the block is set directly in the state and an existing
  // order is copied with a new id and this supplier.
  s.bps.mut_back().blocked = true;
  Po blocked = s.pos.back();
  blocked.id = "4500000099";
  blocked.supp = s.bps.back().id;
  s.pos.push_back(blocked);
  // 105 against 100 would raise the moving price to (100 + 5) / 10 = 10.50, so a period check that
  // came after the price update would leave a change behind.
  const json dearer = json::array({{{"item", "10"}, {"qty", 10}, {"amount", 105}}});
  expect_refusals(
      s,
      {
          {"MIRO", json::object(), "Fill in required entry field 'Purchase order'"},
          {"MIRO", {{"po", "999"}}, "PO 999 does not exist"},
          {"MIRO", {{"po", "4500000099"}}, "Supplier " + blocked.supp + " is blocked"},
          {"MIRO", {{"po", po}, {"pdate", "2025-13-01"}}, "Invalid date '2025-13-01'"},
          {"MIRO",
           {{"po", po},
            {"items", json::array({{{"item", "40"}, {"qty", 1}}, {{"item", "10"}, {"qty", 0}}})}},
           "No items to invoice: the lines name no item of PO " + po + " with a quantity"},
          {"MIRO",
           {{"po", po}, {"gross", 195.21}},
           "Balance not zero: invoice amount 195.21 ≠ calculated 195.20"},
          // The moving price would move with the difference; the period is closed.
          {"MIRO",
           {{"po", po}, {"pdate", "2026-01-10"}, {"items", dearer}},
           "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
      });
  // Within a cent passes, and a gross of 0 is not compared.
  for (const json& gross : {json(195.205), json(0), json("")}) {
    // Each amount gets a fresh copy, because a successful invoice uses up the order and the next
    // would be refused as fully invoiced. 195.205 is half a cent from 195.20, while the refused
    // 195.21 is a full cent off.
    State t = s;
    EXPECT_TRUE(run(t, "MIRO", {{"po", po}, {"gross", gross}})) << gross;
  }
}

TEST(Mrbr, ListsTheBlockedOpenItemsAndReleasesThem) {
  LangScope en(Lang::en);
  State s = client();
  const std::string po = received_po(s, kSheetAndPump, 5);
  const json ten = json::array({{{"item", "10"}, {"qty", 10}}});
  // Invoicing 10 against 5 received breaks the quantity match, so this invoice and the two after
  // it are blocked, each at 100 + 22 tax = 122.
  must(s, "MIRO", {{"po", po}, {"items", ten}});
  const std::string first = s.journal.back().doc;
  must(s, "MIRO", {{"po", po}, {"items", ten}});
  // A blocked item that was cleared is no longer a matter for release.
  must(s, "MIRO", {{"po", po}, {"items", ten}});
  // Writing the clearing number straight into the state leaves the third invoice with block R but
  // no longer open, so the list has two rows and not three.
  s.journal.mut_back().lines.back().clr = "150000001";

  Result<TxResult> r = run(s, "MRBR", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "2 rows selected");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Blocked invoices");
  EXPECT_EQ(r->main->rows[0], (json{{"doc", "1010/" + first + "/2025"},
                                    {"bp", kSupplier},
                                    {"amt", -122},
                                    {"po", po},
                                    {"st", "Blocked"}}));

  // A release still lists the invoices that were blocked when the call began, so both rows come
  // back and just the named one changes its status.
  r = run(s, "MRBR", {{"doc", first}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "1 invoice released");
  EXPECT_EQ(r->main->rows[0]["st"], "Released");
  EXPECT_EQ(r->main->rows[1]["st"], "Blocked");
  EXPECT_EQ(find_doc(s, "1010", first, 2025)->lines.back().block, "");

  // An unknown or empty number releases nothing and gives the plain list, by now one row.
  for (const char* doc : {"999", ""}) {
    r = run(s, "MRBR", {{"doc", doc}});
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->message, "1 row selected");
  }
  // The asterisk releases what is still blocked and open, here the second invoice, and a repeat
  // finds none. The cleared invoice keeps its R to the end.
  r = run(s, "MRBR", {{"doc", "*"}, {"company", "1010"}});
  EXPECT_EQ(r->message, "1 invoice released");
  r = run(s, "MRBR", {{"doc", "*"}});
  EXPECT_EQ(r->message, "0 rows selected");
  EXPECT_EQ(s.journal.back().lines.back().block, "R");
}

// The first invoice of each year takes the same number: a number alone releases today's year's,
// or the latest year's before it, and a year names the other; so does the key of the listing's
// own column. A year that is no year, or a key against the fields beside it, releases nothing.
TEST(Mrbr, ReleasesTheBlockedInvoiceOfTheYearItNames) {
  LangScope en(Lang::en);
  State start = client();
  const std::string po = received_po(start, kSheetAndPump, 5);
  const json ten = json::array({{{"item", "10"}, {"qty", 10}}});
  // The posting date decides the year, so this invoice is numbered in 2024 and the next one in
  // 2025.
  must(start, "MIRO", {{"po", po}, {"items", ten}, {"pdate", "2024-11-20"}});
  must(start, "MIRO", {{"po", po}, {"items", ten}});
  const std::string doc = start.journal.back().doc;
  // Both documents must share one number, or the cases below would not test the choice of year.
  ASSERT_EQ(start.journal[start.journal.size() - 2].doc, doc);
  struct Case {
    json params;
    int32_t released;
  };
  // The year is left to the default, given as a number, as text, inside the key, or beside a key
  // without one. Each case starts from its own copy, since a release lasts in the state it ran on.
  for (const Case& c : std::vector<Case>{{{{"doc", doc}}, 2025},
                                         {{{"doc", doc}, {"year", 2024}}, 2024},
                                         {{{"doc", doc}, {"year", "2025"}}, 2025},
                                         {{{"doc", "1010/" + doc + "/2024"}}, 2024},
                                         {{{"doc", "1010/" + doc + "/2025"}}, 2025},
                                         {{{"doc", "1010/" + doc}, {"year", 2024}}, 2024}}) {
    State s = start;
    Result<TxResult> r = run(s, "MRBR", c.params);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->message, "1 invoice released") << c.params;
    for (int32_t year : {2024, 2025}) {
      EXPECT_EQ(find_doc(s, "1010", doc, year)->lines.back().block, year == c.released ? "" : "R")
          << c.params << " " << year;
    }
  }
  // -2025 is no year, and the other two contradict themselves: a key of 2024 with year 2025, and a
  // key of company 1010 with company 1710.
  for (const json& params :
       {json{{"doc", doc}, {"year", -2025}}, json{{"doc", "1010/" + doc + "/2024"}, {"year", 2025}},
        json{{"doc", "1010/" + doc + "/2024"}, {"company", "1710"}}}) {
    State s = start;
    Result<TxResult> r = run(s, "MRBR", params);
    // Either an error or a plain list of both rows is accepted; what is fixed is that the journal
    // stays as it was.
    if (r) {
      EXPECT_EQ(r->message, "2 rows selected") << params;
    }
    EXPECT_EQ(s.journal, start.journal) << params;
  }
}

}  // namespace
