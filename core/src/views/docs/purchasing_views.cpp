// The views of procure-to-pay: a purchase requisition, a purchase order and a material document.
// A purchase order's flow walks its road forward (requisitions, goods movements with their
// accounting documents, the invoice receipts and their payments); a requisition and a material
// document show their immediate neighbours.
#include <nlohmann/json.hpp>

#include "docs/views.h"
#include "model/journal.h"
#include "model/lookups.h"
#include "model/references.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

// The name of the partner, or empty when it is not a business partner: the document still shows.
std::string partner_name(const State& s, std::string_view id) {
  // The name is returned as a copy, so the caller does not depend on the partner's record.
  const Bp* bp = find<Bp>(s, id);
  return bp ? bp->name : std::string();
}

}  // namespace

// The items are walked once, giving both the table rows and the links to purchase orders. The
// unnamed last parameter is the date that md_view needs to choose a year; a requisition is found
// by its key alone.
Result<DocView> pr_view(const State& state, std::string_view key, std::string_view) {
  const Pr* pr = find<Pr>(state, key);
  if (!pr) return Err(lang_text("RdA non trovata", "PR not found"));
  DocView v;
  v.title = fill("{} {}", lang_text("Richiesta d'acquisto", "Purchase requisition"), pr->id);
  v.header = {{lang_text("Creata da", "Created by"), pr->user},
              {lang_text("Data", "Date"), pr->date}};
  ReportTable t =
      new_report_table(items_title(), {{"item", both_langs("Pos./Item"), 's'},
                                       {"mat", both_langs("Materiale/Material"), 's'},
                                       {"text", both_langs("Testo/Text"), 's'},
                                       {"qty", both_langs("Qtà/Qty"), 'n'},
                                       {"plant", both_langs("Div./Plant"), 's'},
                                       {"date", both_langs("Consegna/Deliv. date"), 'd'},
                                       {"cc", both_langs("CdC/CC"), 's'},
                                       {"po", both_langs("OdA/PO"), 's'}});
  for (const PrItem& it : pr->items) {
    t.rows.push_back({{"item", it.item},
                      {"mat", it.mat},
                      {"text", it.text},
                      {"qty", it.qty},
                      {"plant", it.plant},
                      {"date", it.date},
                      {"cc", it.cc},
                      {"po", it.po}});
    // Called once per item with no check here, so what happens to an empty or repeated order
    // number is up to add_flow_node.
    add_flow_node(v.flow, "PO", it.po, lang_text("Ordine d'acquisto", "Purchase order"));
  }
  v.tables.push_back(std::move(t));
  return v;
}

// Builds the flow in the order of the process: requisitions from the items, then each movement
// followed by its accounting document, then each invoice followed by its payments. Orders hold no
// list of their movements or invoices, so both are found by scanning all material documents and
// the whole journal. The header comes last because its net value is summed in the item loop.
Result<DocView> po_view(const State& state, std::string_view key, std::string_view) {
  const Po* po = find<Po>(state, key);
  if (!po) return Err(lang_text("OdA non trovato", "PO not found"));
  DocView v;
  // Value carries kAdds and price does not: the unit prices of different items have no meaningful
  // sum.
  ReportTable t =
      new_report_table(items_title(), {{"item", both_langs("Pos./Item"), 's'},
                                       {"mat", both_langs("Materiale/Material"), 's'},
                                       {"text", both_langs("Testo/Text"), 's'},
                                       {"qty", both_langs("Qtà/Qty"), 'n'},
                                       {"price", both_langs("Prezzo/Price"), 'a'},
                                       {"value", both_langs("Valore/Value"), 'a', kAdds},
                                       {"acct", both_langs("Imp./Acct. cat."), 's'},
                                       {"cc", both_langs("CdC/CC"), 's'},
                                       {"gr", both_langs("EM/GR"), 'n'},
                                       {"ir", both_langs("FR/IR"), 'n'}});
  // The header's net value sums the unrounded products: the amount formatting rounds it once.
  double net = 0.0;
  for (const PoItem& it : po->items) {
    // Because the rows round each value on its own, their sum can differ from the header: three
    // items of 1 at 0.004 show 0.00 each, while net is 0.012 and shows as 0.01.
    net += it.qty * it.price;
    t.rows.push_back({{"item", it.item},
                      {"mat", it.mat},
                      {"text", it.text},
                      {"qty", it.qty},
                      {"price", it.price},
                      {"value", round_cents(it.qty * it.price)},
                      {"acct", it.acct},
                      {"cc", it.cc},
                      {"gr", it.gr_qty},
                      {"ir", it.ir_qty}});
    add_flow_node(v.flow, "PR", it.pr, lang_text("Richiesta d'acquisto", "Purchase requisition"));
  }
  v.tables.push_back(std::move(t));

  // Every movement that names the order, whatever its type: receipts, returns, cancellations.
  for (const MatDoc& md : state.matdocs) {
    // The flag is gathered over all items before anything is linked, so a movement with three
    // items for this order is added once and not three times.
    bool names_order = false;
    for (const MdItem& it : md.items) names_order = names_order || it.po == po->id;
    if (!names_order) continue;
    // The key is built from the document itself and not from its bare number, which
    // display_document would resolve by today's year and might open a namesake.
    add_flow_node(v.flow, "MD", matdoc_key(md),
                  fill("{} {}", lang_text("Movimento", "Movement"), md.mvt));
    add_flow_node(v.flow, "JE", fi_doc_key(md),
                  lang_text("Doc. contabile EM", "GR accounting doc"));
  }
  // Invoice receipts are the logistics invoices only: a G/L posting that names the order in a
  // reference is no invoice of it.
  for (const JDoc& e : state.journal) {
    if (e.src != "MIRO") continue;
    // One line that refers to the order is enough. As with the movements, the flag keeps an
    // invoice with several such lines to a single node.
    bool invoices_order = false;
    for (const Line& l : e.lines) invoices_order = invoices_order || l.refdoc == po->id;
    if (!invoices_order) continue;
    add_flow_node(v.flow, "JE", entry_key(e),
                  lang_text("Fattura logistica (MIRO)", "Supplier invoice (MIRO)"));
    // A second pass over all lines of the invoice, since the line that gets paid need not be the
    // one that refers to the order. Only cleared lines with a partner count; without the partner
    // test, the clearing of any other line would be labelled a payment.
    for (const Line& l : e.lines) {
      if (l.clr.empty() || l.bp.empty()) continue;
      // The year is that of the clearing and not e.year: an invoice posted in one year may be paid
      // in the next, where the same number belongs to another entry.
      add_flow_node(v.flow, "JE", entry_key(e.company, l.clr, clearing_year(state, e, l)),
                    lang_text("Pagamento", "Payment"));
    }
  }

  v.title = fill("{} {}", lang_text("Ordine d'acquisto", "Purchase order"), po->id);
  // The supplier's number is shown even when partner_name finds no name for it.
  v.header = {
      {lang_text("Fornitore", "Supplier"), fill("{} {}", po->supp, partner_name(state, po->supp))},
      {lang_text("Società", "Company"), po->company},
      {lang_text("Org. acquisti", "Purch. org."), po->porg},
      {lang_text("Data", "Date"), po->date},
      {lang_text("Valore netto", "Net value"), format_amount(net)},
  };
  return v;
}

// Takes "number" or "number/year". The flow holds the accounting document, the cancellation in
// either direction, and the purchase orders, orders and deliveries that the items name.
Result<DocView> md_view(const State& state, std::string_view key, std::string_view today) {
  const std::vector<std::string_view> parts = split_at(key, '/');
  // Zero stands for no year and leads to the search by today's year.
  const int32_t year = parts.size() > 1 ? key_year(parts[1]) : 0;
  // A year given in the key is binding: if the number does not exist in that year, the result is
  // the error below and not the document of an earlier year.
  const MatDoc* md = year != 0 ? find_matdoc(state, parts[0], year)
                               : find_matdoc_in_or_before(state, parts[0], year_of_date(today));
  if (!md) return Err(lang_text("Documento materiale non trovato", "Material document not found"));
  DocView v;
  v.title = fill("{} {} ({} {})", lang_text("Documento materiale", "Material document"), md->id,
                 lang_text("mov.", "mvt"), md->mvt);
  v.header = {{lang_text("Data", "Date"), md->date},
              {lang_text("Tipo movimento", "Movement type"), md->mvt},
              {lang_text("Testo", "Text"), md->text},
              {lang_text("Utente", "User"), md->user}};
  add_flow_node(v.flow, "JE", fi_doc_key(*md),
                lang_text("Documento contabile", "Accounting document"));
  // A cancellation whose year is not known is not linked: its number alone may open a namesake.
  if (const int32_t year = cancellation_year(state, *md); year != 0)
    add_flow_node(v.flow, "MD", with_year(md->cancelled_by, year),
                  lang_text("Storno", "Cancellation"));
  // A cancellation names nothing of what it cancelled: the cancelled document names it.
  for (const MatDoc& other : state.matdocs) {
    // Number and year must both match, because numbers repeat from year to year: a document
    // cancelled by number 50 of 2025 is not linked from number 50 of 2024.
    if (other.cancelled_by == md->id && cancellation_year(state, other) == md->year)
      add_flow_node(v.flow, "MD", matdoc_key(other),
                    lang_text("Documento stornato", "Cancelled document"));
  }
  ReportTable t = new_report_table(items_title(), {{"mat", both_langs("Materiale/Material"), 's'},
                                                   {"plant", both_langs("Div./Plant"), 's'},
                                                   {"sloc", both_langs("Mag./SLoc"), 's'},
                                                   {"qty", both_langs("Qtà/Qty"), 'n', kAdds},
                                                   {"amt", both_langs("Valore/Value"), 'a', kAdds},
                                                   {"po", both_langs("OdA/PO"), 's'},
                                                   {"order", both_langs("Ordine/Order"), 's'},
                                                   {"cc", both_langs("CdC/CC"), 's'},
                                                   {"dlv", both_langs("Consegna/Delivery"), 's'}});
  // Each item may name a different order or delivery, so the links are gathered item by item along
  // with the rows.
  for (const MdItem& it : md->items) {
    t.rows.push_back({{"mat", it.mat},
                      {"plant", it.plant},
                      {"sloc", it.sloc},
                      {"qty", it.qty},
                      {"amt", it.amt},
                      {"po", it.po},
                      {"order", it.order},
                      {"cc", it.cc},
                      {"dlv", it.dlv}});
    add_flow_node(v.flow, "PO", it.po, lang_text("Ordine d'acquisto", "Purchase order"));
    add_flow_node(v.flow, "ORD", it.order, lang_text("Ordine", "Order"));
    add_flow_node(v.flow, "DLV", it.dlv, lang_text("Consegna", "Delivery"));
  }
  // Quantities add up only among rows of the same material: 10 of one and 5 of another are not 15
  // of anything. Amounts are not named here, as values add across materials. This must precede the
  // move below, which empties t.
  adds_within_one(t, "mat", {"qty"});
  v.tables.push_back(std::move(t));
  return v;
}
