// The document display of purchasing, goods movements and sales: each kind on a client whose
// purchase-to-pay and order-to-cash roads ran through their transactions (title, header, items
// and flow in both languages), and the unusual records that only a changed fixture shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <span>

#include "docs/display.h"
#include "docs/road.h"
#include "docs/views.h"
#include "model/upgrade.h"
#include "support/lang_scope.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using display::header;
using display::Rows;
using display::show;
using nlohmann::json;
using road::must;
using road::Road;

// One entry a flow is expected to hold. Both texts stand side by side so that one table of cases
// serves both languages; flow_in picks the text for the language under test.
struct Node {
  std::string kind, id, it, en;
};

// Keeps the order of the nodes, and the result is compared whole with the displayed flow. A link
// that is missing, out of place or carries a further field therefore fails the test, not just a
// wrong text.
json flow_in(Lang lang, const std::vector<Node>& nodes) {
  json out = json::array();
  for (const Node& n : nodes)
    out.push_back({{"id", n.id}, {"kind", n.kind}, {"text", lang == Lang::it ? n.it : n.en}});
  return out;
}

// A document to open and the flow it must show.
struct FlowCase {
  const char* kind;
  // Written without the year, while the flows name material documents and journal entries with it:
  // the case that opens r.gr expects y(r.gr) in the flows that lead to it.
  std::string key;
  std::vector<Node> flow;
};

// Opens each document once per language and compares the full flow. The comparison is one line for
// all cases, so the trace with kind, key and language is what tells which of them failed.
void expect_flows(const State& s, std::span<const FlowCase> cases) {
  for (const FlowCase& c : cases) {
    for (Lang l : {Lang::it, Lang::en}) {
      SCOPED_TRACE(std::string(c.kind) + " " + c.key + (l == Lang::it ? " it" : " en"));
      // show takes no language argument: it follows the scope in force, so this object has to
      // exist before show is called and live until the comparison is done.
      LangScope lang(l);
      EXPECT_EQ(show(s, c.kind, c.key)["flow"], flow_in(l, c.flow));
    }
  }
}

// A document of the roads as flows name it, with the year the roads ran in.
std::string y(const std::string& ref) { return ref + "/2025"; }

// Flattens a table's columns to key and type, in display order, as in "item:s mat:s ". A space
// follows each column, the last one too, which is why the expected strings end in a space.
std::string column_keys(const json& table) {
  std::string out;
  for (const json& c : table["cols"])
    out += c["k"].get<std::string>() + ":" + c["t"].get<std::string>() + " ";
  return out;
}

TEST(LogisticsDisplay, EveryDocumentOfBothRoadsShowsItsFlowInOrder) {
  // Read but not changed here. Tests that need an unusual record take a copy of the State and
  // alter that.
  const Road& r = road::road();
  const FlowCase cases[] = {
      {"PR", r.pr, {{"PO", r.po, "Ordine d'acquisto", "Purchase order"}}},
      {"PO",
       r.po,
       {{"PR", r.pr, "Richiesta d'acquisto", "Purchase requisition"},
        {"MD", y(r.gr), "Movimento 101", "Movement 101"},
        {"JE", y(r.gr_je), "Doc. contabile EM", "GR accounting doc"},
        {"JE", y(r.invoice), "Fattura logistica (MIRO)", "Supplier invoice (MIRO)"},
        {"JE", y(r.payment), "Pagamento", "Payment"}}},
      {"MD",
       r.gr,
       {{"JE", y(r.gr_je), "Documento contabile", "Accounting document"},
        {"PO", r.po, "Ordine d'acquisto", "Purchase order"}}},
      // The invoice matched the receipt on GR/IR, and cleared it.
      {"JE",
       r.gr_je,
       {{"JE", y(r.invoice), "Documento di pareggio", "Clearing document"},
        {"MD", y(r.gr), "Doc. materiale 101", "Material doc. 101"}}},
      {"JE",
       r.invoice,
       {{"JE", y(r.payment), "Documento di pareggio", "Clearing document"},
        {"JE", y(r.gr_je), "Pareggiato WE", "Cleared WE"}}},
      {"SO",
       r.so,
       {{"DLV", r.dlv, "Consegna in uscita", "Outbound delivery"},
        {"MD", y(r.gi), "Uscita merci 601", "Goods issue 601"},
        {"JE", y(r.gi_je), "Doc. contabile costo del venduto", "COGS accounting doc"},
        {"BILL", r.bill, "Fattura", "Invoice"},
        {"JE", y(r.bill_je), "Doc. contabile ricavi", "Revenue accounting doc"},
        {"JE", y(r.receipt), "Incasso", "Payment"}}},
      {"DLV",
       r.dlv,
       {{"SO", r.so, "Ordine cliente", "Sales order"},
        {"MD", y(r.gi), "Uscita merci", "Goods issue"},
        {"BILL", r.bill, "Fattura", "Invoice"}}},
      {"MD",
       r.gi,
       {{"JE", y(r.gi_je), "Documento contabile", "Accounting document"},
        {"DLV", r.dlv, "Consegna", "Delivery"}}},
      {"JE", r.gi_je, {{"MD", y(r.gi), "Doc. materiale 601", "Material doc. 601"}}},
      {"BILL",
       r.bill,
       {{"SO", r.so, "Ordine cliente", "Sales order"},
        {"DLV", r.dlv, "Consegna", "Delivery"},
        {"JE", y(r.bill_je), "Documento contabile", "Accounting document"}}},
      {"JE",
       r.bill_je,
       {{"JE", y(r.receipt), "Documento di pareggio", "Clearing document"},
        {"BILL", r.bill, "Fattura di vendita", "Billing document"}}},
  };
  expect_flows(r.s, cases);
}

TEST(LogisticsDisplay, TitlesAndHeadersInBothLanguages) {
  const Road& r = road::road();
  // The roads' documents are dated with the test clock, so one value serves all the date rows
  // below.
  const std::string today = sd_test::kToday;
  struct Case {
    Lang lang;
    const char* kind;
    std::string key;
    std::string title;
    // The complete header, compared row by row in order. Rows without a value are listed too, with
    // an empty text, because the display keeps them. The sales order's status reads "Completato"
    // in the English case as well, since that text is not translated.
    Rows header;
  } cases[] = {
      {Lang::it,
       "PR",
       r.pr,
       "Richiesta d'acquisto " + r.pr,
       {{"Creata da", "STUDENT"}, {"Data", today}}},
      {Lang::en,
       "PR",
       r.pr,
       "Purchase requisition " + r.pr,
       {{"Created by", "STUDENT"}, {"Date", today}}},
      {Lang::it,
       "PO",
       r.po,
       "Ordine d'acquisto " + r.po,
       {{"Fornitore", "10300001 Fornitore Uno"},
        {"Società", "1010"},
        {"Org. acquisti", "1010"},
        {"Data", today},
        {"Valore netto", "100,00"}}},
      {Lang::en,
       "PO",
       r.po,
       "Purchase order " + r.po,
       {{"Supplier", "10300001 Fornitore Uno"},
        {"Company", "1010"},
        {"Purch. org.", "1010"},
        {"Date", today},
        {"Net value", "100.00"}}},
      {Lang::it,
       "MD",
       r.gr,
       "Documento materiale " + r.gr + " (mov. 101)",
       {{"Data", today}, {"Tipo movimento", "101"}, {"Testo", ""}, {"Utente", "STUDENT"}}},
      {Lang::en,
       "MD",
       r.gr,
       "Material document " + r.gr + " (mvt 101)",
       {{"Date", today}, {"Movement type", "101"}, {"Text", ""}, {"User", "STUDENT"}}},
      {Lang::it,
       "SO",
       r.so,
       "Ordine standard " + r.so,
       {{"Committente", "10300002 Cliente Uno"},
        {"Org. commerciale", "1010"},
        {"Rif. cliente", ""},
        {"Data", today},
        {"Valore netto", "200,00"},
        {"Stato", "Completato"}}},
      {Lang::en,
       "SO",
       r.so,
       "Standard order " + r.so,
       {{"Sold-to party", "10300002 Cliente Uno"},
        {"Sales org.", "1010"},
        {"Customer ref.", ""},
        {"Date", today},
        {"Net value", "200.00"},
        {"Status", "Completato"}}},
      {Lang::it, "DLV", r.dlv, "Consegna " + r.dlv, {{"Data", today}, {"Uscita merci", r.gi}}},
      {Lang::en, "DLV", r.dlv, "Delivery " + r.dlv, {{"Date", today}, {"Goods issue", r.gi}}},
      {Lang::it,
       "BILL",
       r.bill,
       "Fattura " + r.bill,
       {{"Cliente", "10300002"},
        {"Data", today},
        {"Netto", "200,00"},
        {"IVA", "44,00"},
        {"Totale", "244,00"},
        {"Annullata", ""}}},
      {Lang::en,
       "BILL",
       r.bill,
       "Invoice " + r.bill,
       {{"Customer", "10300002"},
        {"Date", today},
        {"Net", "200.00"},
        {"Tax", "44.00"},
        {"Total", "244.00"},
        {"Cancelled", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.lang == Lang::it ? " it" : " en"));
    LangScope lang(c.lang);
    json d = show(r.s, c.kind, c.key);
    EXPECT_EQ(d["title"], c.title);
    // The expected pairs go through header() to take the JSON shape the display uses; comparing
    // Rows with the document directly would not match it.
    EXPECT_EQ(d["header"], header(c.header));
  }
}

// Item tables hand over raw numbers, 100.0 and not "100,00", with the type letter of the column
// beside them. One expected row is therefore enough for both languages, and just the table title
// differs.
TEST(LogisticsDisplay, ItemTablesKeepTheStoredNumbers) {
  const Road& r = road::road();
  struct Case {
    const char* kind;
    std::string key;
    const char* it_title;
    const char* en_title;
    // In the form column_keys gives, trailing space included. It pins the order of the columns as
    // well as their types, which the row cannot do: a JSON object is compared by key, not by
    // position.
    const char* columns;
    // The whole row, so a further field in the display fails the comparison. It is also the
    // table's single row, as the size check below demands.
    json first_row;
  } cases[] = {
      {"PR",
       r.pr,
       "Posizioni",
       "Items",
       "item:s mat:s text:s qty:n plant:s date:d cc:s po:s ",
       {{"item", "10"},
        {"mat", "RM101"},
        {"text", "Steel sheet"},
        {"qty", 10.0},
        {"plant", "1010"},
        {"date", "2025-03-29"},
        {"cc", ""},
        {"po", r.po}}},
      {"PO",
       r.po,
       "Posizioni",
       "Items",
       "item:s mat:s text:s qty:n price:a value:a acct:s cc:s gr:n ir:n ",
       {{"item", "10"},
        {"mat", "RM101"},
        {"text", "Steel sheet"},
        {"qty", 10.0},
        {"price", 10.0},
        {"value", 100.0},
        {"acct", ""},
        {"cc", ""},
        {"gr", 10.0},
        {"ir", 10.0}}},
      {"MD",
       r.gr,
       "Posizioni",
       "Items",
       "mat:s plant:s sloc:s qty:n amt:a po:s order:s cc:s dlv:s ",
       {{"mat", "RM101"},
        {"plant", "1010"},
        {"sloc", "0001"},
        {"qty", 10.0},
        {"amt", 100.0},
        {"po", r.po},
        {"order", ""},
        {"cc", ""},
        {"dlv", ""}}},
      {"SO",
       r.so,
       "Posizioni",
       "Items",
       "item:s mat:s qty:n price:a disc:a net:a tax:a dlv:n bill:n ",
       {{"item", "10"},
        {"mat", "FG102"},
        {"qty", 2.0},
        {"price", 100.0},
        {"disc", 0.0},
        {"net", 200.0},
        {"tax", 44.0},
        {"dlv", 2.0},
        {"bill", 2.0}}},
      {"DLV",
       r.dlv,
       "Posizioni",
       "Items",
       "item:s mat:s qty:n plant:s sloc:s ",
       {{"item", "10"}, {"mat", "FG102"}, {"qty", 2.0}, {"plant", "1010"}, {"sloc", "0001"}}},
      {"BILL",
       r.bill,
       "Posizioni",
       "Items",
       "item:s mat:s qty:n net:a tax:a ",
       {{"item", "10"}, {"mat", "FG102"}, {"qty", 2.0}, {"net", 200.0}, {"tax", 44.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    for (Lang l : {Lang::it, Lang::en}) {
      LangScope lang(l);
      json tables = show(r.s, c.kind, c.key)["tables"];
      // Fatal, because indexing a non-const JSON array past its end would add null elements
      // instead of failing, and the checks after it would report confusing differences.
      ASSERT_EQ(tables.size(), 1u);
      EXPECT_EQ(tables[0]["title"], l == Lang::it ? c.it_title : c.en_title);
      EXPECT_EQ(column_keys(tables[0]), c.columns);
      ASSERT_EQ(tables[0]["rows"].size(), 1u);
      EXPECT_EQ(tables[0]["rows"][0], c.first_row);
    }
  }
  // The column labels hold both languages, and a condition type is one term for both.
  LangScope en(Lang::en);
  // Columns are taken by position, counted from 0 in the strings above: 3 is price and 7 is dlv of
  // the sales order, 8 is gr of the purchase order. Inserting a column before them moves these
  // indexes.
  EXPECT_EQ(show(r.s, "SO", r.so)["tables"][0]["cols"][3]["l"], "PR00");
  EXPECT_EQ(show(r.s, "SO", r.so)["tables"][0]["cols"][7]["l"], "Consegnato/Delivered");
  EXPECT_EQ(show(r.s, "PO", r.po)["tables"][0]["cols"][8]["l"], "EM/GR");
}

TEST(LogisticsDisplay, PurchaseOrderValuesAndPartners) {
  LangScope en(Lang::en);
  // A copy, since the order is rewritten below and the roads' own client has to stay as it ran.
  State s = road::road().s;
  Po& po = s.pos.mut_back();
  po.supp = "S-9";  // not a business partner: the order still shows
  // Chosen to tell two ways of totalling apart. The first line makes 3 x 19.99 = 59.97, and the
  // other two round to 0.00 in their rows. Adding up the rounded rows would stop at 59.97, whereas
  // the header must say 59.98.
  po.items = {{.item = "10", .qty = 3, .price = 19.99},
              {.item = "20", .qty = 1, .price = 0.004},
              {.item = "30", .qty = 1, .price = 0.004}};
  json d = show(s, "PO", po.id);
  // The partner is written as number, space, name. With no partner record the name is empty and
  // the space remains, hence "S-9 ".
  EXPECT_EQ(d["header"][0], json::array({"Supplier", "S-9 "}));
  // Refers into d, so it holds until d is assigned again below; from there on the rows have to be
  // taken from the new document.
  const json& rows = d["tables"][0]["rows"];
  EXPECT_EQ(rows[0]["value"], 59.97);
  EXPECT_EQ(rows[1]["value"], 0.0);
  // The net value sums the unrounded products and is rounded once: 59.97 + 0.008.
  EXPECT_EQ(d["header"][4], json::array({"Net value", "59.98"}));

  po.items.clear();
  d = show(s, "PO", po.id);
  EXPECT_EQ(d["header"][4], json::array({"Net value", "0.00"}));
  // An empty array, not null: a table without rows keeps its "rows" field, and the two are
  // different values in JSON.
  EXPECT_EQ(d["tables"][0]["rows"], json::array());
}

TEST(LogisticsDisplay, APurchaseOrderListsOnlyLogisticsInvoicesAndEveryMovementOnce) {
  LangScope en(Lang::en);
  const Road& r = road::road();
  State s = r.s;
  // A second receipt line for the order in the same movement, and a return under another type.
  MatDoc& gr = s.matdocs.mut(s.matdocs.size() - 2);
  ASSERT_EQ(gr.id, r.gr);
  // Two lines of one movement now name the same order. A flow that added a link per line would
  // show the receipt twice.
  gr.items.push_back(gr.items.front());
  // Copied with both lines, so the return names the same order and keeps the receipt's year.
  // Without an accounting document it must add one link to the flow, not two.
  MatDoc ret = gr;
  ret.id = "4999999999";
  ret.mvt = "122";
  ret.fi_doc = "";
  s.matdocs.push_back(ret);
  json flow = show(s, "PO", r.po)["flow"];
  // Requisition, receipt, the receipt's entry, return, invoice, payment: six links, at indexes 0
  // to 5. The doubled receipt line adds none.
  ASSERT_EQ(flow.size(), 6u);
  EXPECT_EQ(flow[1]["id"], y(r.gr));
  // Every movement comes before the invoices, each followed by its accounting document if any.
  EXPECT_EQ(flow[3], json({{"id", "4999999999/2025"}, {"kind", "MD"}, {"text", "Movement 122"}}));
  EXPECT_EQ(flow[4]["id"], y(r.invoice));

  // The same invoice posted by a general-ledger transaction is no invoice receipt of the order.
  for (JDoc& e : s.journal.edit()) {
    // entry_ref gives company and number without the year, the form in which the road keeps its
    // entries. The source is the one field changed, so the entry's lines still name the order and
    // the source alone decides.
    if (entry_ref(e.company, e.doc) == r.invoice) e.src = "FB60";
  }
  flow = show(s, "PO", r.po)["flow"];
  // Two links fewer, not one: the payment is reached through the invoice and leaves the flow with
  // it. Requisition, receipt, its entry and the return remain.
  ASSERT_EQ(flow.size(), 4u);
  EXPECT_EQ(flow[3]["id"], "4999999999/2025");
}

TEST(LogisticsDisplay, AMaterialDocumentWithoutReferencesHasNoFlow) {
  LangScope en(Lang::en);
  State s = road::road().s;
  MatDoc& m = s.matdocs.mut(0);  // an initial stock entry, posted
  // The single link is the movement's accounting document. Clearing that reference below leaves
  // nothing to link to, and the flow must then be an empty array rather than a missing field.
  EXPECT_EQ(show(s, "MD", m.id)["flow"].size(), 1u);
  m.fi_doc = "";
  EXPECT_EQ(show(s, "MD", m.id)["flow"], json::array());
}

// The cancellation is named with its year, also in a client file written before that year was
// kept with the cancelled document, once read: then it is found from the document's items.
TEST(LogisticsDisplay, ACancelledMovementLeadsToItsCancellation) {
  State s = road::road().s;
  const std::string id = s.matdocs.at(1).id;  // the initial stock of TG102, none of it sold
  must(s, "MBST", {{"matdoc", id}});
  const MatDoc& cancel = s.matdocs.back();
  // Copied after the cancellation, so both clients hold the same two movements and differ just in
  // the year blanked below.
  State older = s;
  // Index 1 is the movement cancelled above. Blanking the year has to come before upgrade_state,
  // whose work here is to find it again; without that call the older client could not name the
  // cancellation in full.
  older.matdocs.mut(1).cancelled_year = 0;
  upgrade_state(older, 1);
  for (const State* client : {&s, &older}) {
    for (Lang l : {Lang::it, Lang::en}) {
      LangScope lang(l);
      json flow = show(*client, "MD", id)["flow"];
      // The movement's own accounting document stays first and the cancellation follows it, the
      // same order for both clients.
      ASSERT_EQ(flow.size(), 2u);
      EXPECT_EQ(flow[1], json({{"id", y(cancel.id)},
                               {"kind", "MD"},
                               {"text", l == Lang::it ? "Storno" : "Cancellation"}}));
    }
  }
}

// The first five cases walk down the rules in their order of precedence: credit block, all billed,
// all delivered, partly delivered, open. The credit block case is also fully billed, which shows
// that the block is tested before completion.
TEST(SalesOrderStatus, TheFirstRuleThatHoldsIsItalianInBothLanguages) {
  struct Case {
    bool credit_block;
    // The status looks at the lines together: 6 delivered of one line and 0 of 4 on another is 6
    // of 10, hence partly delivered. With no lines, or a quantity of 0, the order counts as
    // delivered but not as completed.
    std::vector<SoItem> items;
    const char* status;
  } cases[] = {
      {true, {{.qty = 10, .dlv_qty = 10, .bill_qty = 10}}, "Bloccato credito"},
      {false, {{.qty = 10, .dlv_qty = 10, .bill_qty = 10}}, "Completato"},
      {false, {{.qty = 10, .dlv_qty = 10}}, "Consegnato"},
      {false, {{.qty = 10, .dlv_qty = 4}}, "Consegnato parz."},
      {false, {{.qty = 10}}, "Aperto"},
      {false, {}, "Consegnato"},
      {false, {{.qty = 0}}, "Consegnato"},
      {false, {{.qty = 6, .dlv_qty = 6, .bill_qty = 6}, {.qty = 4}}, "Consegnato parz."},
  };
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    for (const Case& c : cases) {
      // so_status_text needs the order alone, no client, so these orders carry just the fields its
      // rules read.
      So so{.id = "1", .credit_block = c.credit_block, .items = c.items};
      EXPECT_EQ(so_status_text(so), c.status) << c.status;
    }
  }
}

TEST(LogisticsDisplay, ASalesOrderWalksEachDeliveryToItsPaymentBeforeTheNext) {
  LangScope en(Lang::en);
  const Road& r = road::road();
  State s = r.s;
  // A second delivery of the order, not yet issued nor billed, and a first one whose billing
  // reference holds no "/": its revenue entry shows, its payment is looked for under an empty
  // number and not found.
  Dlv second = *find<Dlv>(std::as_const(s), r.dlv);
  second.id = "80000099";
  second.pgi_doc = "";
  second.bill = "";
  s.dlvs.push_back(second);
  json flow = show(s, "SO", r.so)["flow"];
  // The six links of the finished road, then the new delivery. The payment at index 5 shows that
  // the first delivery is followed to its end before the second one starts.
  ASSERT_EQ(flow.size(), 7u);
  EXPECT_EQ(flow[5]["text"], "Payment");
  EXPECT_EQ(flow[6], json({{"id", "80000099"}, {"kind", "DLV"}, {"text", "Outbound delivery"}}));

  find_mut<Bill>(s, r.bill)->fi_doc = "REV";
  flow = show(s, "SO", r.so)["flow"];
  // Delivery, goods issue, cost entry, invoice, revenue entry, second delivery. The payment is
  // gone, and the reference is shown as it is stored, with no year added.
  ASSERT_EQ(flow.size(), 6u);
  EXPECT_EQ(flow[4], json({{"id", "REV"}, {"kind", "JE"}, {"text", "Revenue accounting doc"}}));
  EXPECT_EQ(flow[5]["id"], "80000099");

  // The customer is not a partner; an order without deliveries has no flow.
  So& so = *find_mut<So>(s, r.so);
  so.cust = "C-9";
  // Deliveries point to their order by number. Renaming the order cuts it off from both, without
  // removing a delivery from the client.
  so.id = "19999999";
  json d = show(s, "SO", "19999999");
  EXPECT_EQ(d["header"][0], json::array({"Sold-to party", "C-9 "}));
  EXPECT_EQ(d["flow"], json::array());
}

TEST(LogisticsDisplay, ADeliveryNotIssuedHasNoGoodsIssueNorInvoice) {
  State s = road::road().s;
  // The last argument leaves the goods issue unposted. The delivery is made by its transaction on
  // a new order, so its link back to the order is the one the program writes.
  const std::string dlv = sd_test::deliver(
      s, sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "FG102"}, {"qty", 1}}})),
      false);
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "DLV", dlv);
    // Row 1 is the goods issue. An issued delivery shows the material document's number there, and
    // this one a text in the current language.
    EXPECT_EQ(d["header"][1][1], l == Lang::it ? "non registrata" : "not posted");
    ASSERT_EQ(d["flow"].size(), 1u);
    EXPECT_EQ(d["flow"][0]["kind"], "SO");
  }
}

// The key of the journal entry a result links to.
std::string linked_entry(const TxResult& r) {
  for (const DocLink& l : r.docs) {
    if (l.kind == "JE") return l.id;
  }
  return "";
}

// A delivery billed, its invoice cancelled by VF11 and billed again: every document of the chain
// shows, the cancelled invoice marked and its cancellation beside it.
TEST(LogisticsDisplay, ACancelledInvoiceStaysInItsChainBesideItsCancellation) {
  State s = road::road().s;
  const std::string so =
      sd_test::order(s, sd_test::kCustomer, json::array({{{"mat", "FG102"}, {"qty", 1}}}));
  const std::string dlv = sd_test::deliver(s, so);
  const Dlv& delivery = *find<Dlv>(std::as_const(s), dlv);
  const MatDoc& gi = *find_goods_issue(s, delivery);
  // Taken as strings before billing changes the client. The references to the delivery and its
  // goods issue are not used after this line, so nothing depends on where those records are kept.
  const std::string gi_key = matdoc_key(gi), gi_je = y(gi.fi_doc);
  const TxResult billed = must(s, "VF01", {{"dlv", dlv}});
  // VF01 puts the invoice first among its links, and the revenue entry is found by its kind.
  const std::string bill = billed.docs.at(0).id, bill_je = linked_entry(billed);
  const std::string cancellation = linked_entry(must(s, "VF11", {{"bill", bill}}));
  // The same delivery can be billed again because VF11 has cancelled its first invoice. From here
  // on two invoices belong to one delivery, and the flows below have to show both.
  const TxResult again = must(s, "VF01", {{"dlv", dlv}});
  const std::string rebill = again.docs.at(0).id, rebill_je = linked_entry(again);
  // The links of a result already end in the year, so these keys are used as they are, whereas
  // gi_je needed y().
  ASSERT_EQ(bill_je.substr(bill_je.size() - 5), "/2025");

  // Nodes that read the same in several flows are named once. The cancelled invoice keeps its text
  // wherever it is linked from, while the valid one is "Invoice".
  const Node cancelled{"BILL", bill, "Fattura annullata", "Cancelled invoice"};
  const Node beside{"JE", cancellation, "Annullamento fattura", "Invoice cancellation"};
  const Node sales_order{"SO", so, "Ordine cliente", "Sales order"};
  const Node delivered{"DLV", dlv, "Consegna", "Delivery"};
  // The order's flow follows each invoice with its entry, and the cancelled one also with its
  // cancellation. The delivery's flow lists the two invoices alone. No payment appears, as none
  // was posted.
  const FlowCase cases[] = {
      {"SO",
       so,
       {{"DLV", dlv, "Consegna in uscita", "Outbound delivery"},
        {"MD", gi_key, "Uscita merci 601", "Goods issue 601"},
        {"JE", gi_je, "Doc. contabile costo del venduto", "COGS accounting doc"},
        cancelled,
        {"JE", bill_je, "Doc. contabile ricavi", "Revenue accounting doc"},
        beside,
        {"BILL", rebill, "Fattura", "Invoice"},
        {"JE", rebill_je, "Doc. contabile ricavi", "Revenue accounting doc"}}},
      {"DLV",
       dlv,
       {sales_order,
        {"MD", gi_key, "Uscita merci", "Goods issue"},
        cancelled,
        {"BILL", rebill, "Fattura", "Invoice"}}},
      {"BILL",
       bill,
       {sales_order,
        delivered,
        {"JE", bill_je, "Documento contabile", "Accounting document"},
        beside}},
      {"BILL",
       rebill,
       {sales_order, delivered, {"JE", rebill_je, "Documento contabile", "Accounting document"}}},
      {"JE",
       bill_je,
       {{"JE", cancellation, "Storno", "Reversal"},
        {"BILL", bill, "Fattura di vendita", "Billing document"}}},
      {"JE", cancellation, {{"JE", bill_je, "Documento stornato", "Reversed document"}, cancelled}},
  };
  expect_flows(s, cases);
  // Row 5 is the cancellation mark. It is set on the first invoice and must not spread to the
  // second, though both bill the same delivery.
  EXPECT_EQ(show(s, "BILL", bill)["header"][5][1], "X");
  EXPECT_EQ(show(s, "BILL", rebill)["header"][5][1], "");
}

// A goods receipt cancelled by MBST: its entry leads to the reversal, which MBST leaves unmarked
// in it, and the cancellation back to the receipt it cancels.
TEST(LogisticsDisplay, ACancelledGoodsReceiptAndItsCancellationLeadToEachOther) {
  State s = road::road().s;
  // A new order that is never invoiced. The receipt's entry then leads to its reversal, and not to
  // a clearing by an invoice as on the purchasing road.
  const std::string po = mm_test::order_po(
      s, json::array({{{"mat", "RM101"}, {"qty", 5}, {"price", 10}, {"plant", "1010"}}}));
  must(s, "MIGO", {{"mvt", "101"}, {"po", po}});
  // Copied by value, because MBST adds a further movement to the same collection. Number, year and
  // accounting document are what is read from the copy, and the cancellation leaves those alone.
  const MatDoc receipt = s.matdocs.back();
  must(s, "MBST", {{"matdoc", receipt.id}});
  const MatDoc cancel = s.matdocs.back();
  const std::string receipt_je = y(receipt.fi_doc), cancel_je = y(cancel.fi_doc);
  const Node ordered{"PO", po, "Ordine d'acquisto", "Purchase order"};
  // The text gives the direction of a link: from the receipt it is a cancellation or reversal,
  // from the other side a cancelled or reversed document. The reversal's entry names movement 102,
  // the counterpart of 101.
  const FlowCase cases[] = {
      {"MD",
       matdoc_key(receipt),
       {{"JE", receipt_je, "Documento contabile", "Accounting document"},
        {"MD", matdoc_key(cancel), "Storno", "Cancellation"},
        ordered}},
      {"MD",
       matdoc_key(cancel),
       {{"JE", cancel_je, "Documento contabile", "Accounting document"},
        {"MD", matdoc_key(receipt), "Documento stornato", "Cancelled document"},
        ordered}},
      {"JE",
       receipt_je,
       {{"JE", cancel_je, "Storno", "Reversal"},
        {"MD", matdoc_key(receipt), "Doc. materiale 101", "Material doc. 101"}}},
      {"JE",
       cancel_je,
       {{"JE", receipt_je, "Documento stornato", "Reversed document"},
        {"MD", matdoc_key(cancel), "Doc. materiale 102", "Material doc. 102"}}},
  };
  expect_flows(s, cases);
}

}  // namespace
