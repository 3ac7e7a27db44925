// The views of order-to-cash: a sales order, an outbound delivery and a billing document. The
// sales order's flow walks the whole road forward, delivery by delivery (goods issue and its
// cost-of-sales entry, invoice, revenue entry, the customer's payments), so that each delivery's
// documents stand together; a delivery and a billing document show their immediate neighbours.
#include <nlohmann/json.hpp>

#include "docs/views.h"
#include "model/journal.h"
#include "model/lookups.h"
#include "model/references.h"
#include "util/format.h"
#include "util/lang.h"

namespace {

// The payments that cleared the customer items of a billing document's revenue entry; a
// reference without "/" names no entry.
void add_payments(std::vector<FlowNode>& flow, const State& s, const Bill& bill) {
  const JDoc* revenue = find_entry_ref(s, bill.fi_doc, fi_doc_year(bill));
  if (!revenue) return;
  for (const Line& l : revenue->lines) {
    if (l.clr.empty() || l.bp.empty()) continue;
    add_flow_node(flow, "JE", entry_key(revenue->company, l.clr, clearing_year(s, *revenue, l)),
                  lang_text("Incasso", "Payment"));
  }
}

// Each billing document of the delivery, the cancelled ones too (VF11 empties the delivery's
// reference, so that it can be billed again, but the invoice and its entries stay in the books),
// in list order, and the one it names (a file may hold a billing document without its delivery).
template <class Fn>
void each_bill(const State& s, const Dlv& d, Fn&& fn) {
  bool named = d.bill.empty();
  for (const Bill& b : s.bills) {
    if (b.dlv != d.id) continue;
    named = named || b.id == d.bill;
    fn(b);
  }
  if (!named) {
    if (const Bill* b = find<Bill>(s, d.bill)) fn(*b);
  }
}

std::string invoice_text(const Bill& b) {
  return b.cancelled ? cancelled_invoice_text() : lang_text("Fattura", "Invoice");
}

// The entry that cancelled a billing document's revenue entry, or nullptr.
const JDoc* invoice_cancellation(const State& s, const Bill& b) {
  const JDoc* revenue = find_entry_ref(s, b.fi_doc, fi_doc_year(b));
  if (!revenue || revenue->rev_by.empty()) return nullptr;
  return find_doc(s, revenue->company, revenue->rev_by, rev_link_year(s, *revenue));
}

// The key of a delivery's goods issue `gi` (find_goods_issue): with its year when the document
// that names the delivery is there, else the number alone.
std::string goods_issue_key(const Dlv& d, const MatDoc* gi) {
  return gi ? matdoc_key(*gi) : d.pgi_doc;
}

}  // namespace

std::string cancelled_invoice_text() { return lang_text("Fattura annullata", "Cancelled invoice"); }

std::string so_status_text(const So& so) {
  if (so.credit_block) return same_text("Bloccato credito");
  double ordered = 0.0, delivered = 0.0, billed = 0.0;
  for (const SoItem& it : so.items) {
    ordered += it.qty;
    delivered += it.dlv_qty;
    billed += it.bill_qty;
  }
  if (ordered > 0 && billed >= ordered) return same_text("Completato");
  if (delivered >= ordered) return same_text("Consegnato");
  if (delivered > 0) return same_text("Consegnato parz.");
  return same_text("Aperto");
}

Result<DocView> so_view(const State& state, std::string_view key, std::string_view) {
  const So* so = find<So>(state, key);
  if (!so) return Err(lang_text("Ordine non trovato", "Order not found"));
  DocView v;
  ReportTable t = new_report_table(items_title(), {{"item", both_langs("Pos./Item"), 's'},
                                                   {"mat", both_langs("Materiale/Material"), 's'},
                                                   {"qty", both_langs("Qtà/Qty"), 'n'},
                                                   {"price", same_text("PR00"), 'a'},
                                                   {"disc", same_text("K007"), 'a', kAdds},
                                                   {"net", both_langs("Netto/Net"), 'a', kAdds},
                                                   {"tax", same_text("MWST"), 'a', kAdds},
                                                   {"dlv", both_langs("Consegnato/Delivered"), 'n'},
                                                   {"bill", both_langs("Fatturato/Billed"), 'n'}});
  double net = 0.0;
  for (const SoItem& it : so->items) {
    net += it.net;
    // The discount is stored as the amount taken off; the condition shows it as a deduction
    // (0.0 - x, so that no discount is 0 rather than -0).
    t.rows.push_back({{"item", it.item},
                      {"mat", it.mat},
                      {"qty", it.qty},
                      {"price", it.price},
                      {"disc", 0.0 - it.disc},
                      {"net", it.net},
                      {"tax", it.tax},
                      {"dlv", it.dlv_qty},
                      {"bill", it.bill_qty}});
  }
  v.tables.push_back(std::move(t));

  for (const Dlv& d : state.dlvs) {
    if (d.so != so->id) continue;
    add_flow_node(v.flow, "DLV", d.id, lang_text("Consegna in uscita", "Outbound delivery"));
    if (!d.pgi_doc.empty()) {
      const MatDoc* gi = find_goods_issue(state, d);
      add_flow_node(v.flow, "MD", goods_issue_key(d, gi),
                    lang_text("Uscita merci 601", "Goods issue 601"));
      if (gi) {
        add_flow_node(v.flow, "JE", fi_doc_key(*gi),
                      lang_text("Doc. contabile costo del venduto", "COGS accounting doc"));
      }
    }
    each_bill(state, d, [&](const Bill& b) {
      add_flow_node(v.flow, "BILL", b.id, invoice_text(b));
      add_flow_node(v.flow, "JE", fi_doc_key(b),
                    lang_text("Doc. contabile ricavi", "Revenue accounting doc"));
      if (const JDoc* cancellation = invoice_cancellation(state, b))
        add_flow_node(v.flow, "JE", entry_key(*cancellation),
                      lang_text("Annullamento fattura", "Invoice cancellation"));
      add_payments(v.flow, state, b);
    });
  }

  const Bp* customer = find<Bp>(state, so->cust);
  v.title = fill("{} {}", lang_text("Ordine standard", "Standard order"), so->id);
  v.header = {
      {lang_text("Committente", "Sold-to party"),
       fill("{} {}", so->cust, customer ? customer->name : std::string())},
      {lang_text("Org. commerciale", "Sales org."), so->sorg},
      {lang_text("Rif. cliente", "Customer ref."), so->cref},
      {lang_text("Data", "Date"), so->date},
      {lang_text("Valore netto", "Net value"), format_amount(round_cents(net))},
      {lang_text("Stato", "Status"), so_status_text(*so)},
  };
  return v;
}

Result<DocView> dlv_view(const State& state, std::string_view key, std::string_view) {
  const Dlv* d = find<Dlv>(state, key);
  if (!d) return Err(lang_text("Consegna non trovata", "Delivery not found"));
  DocView v;
  v.title = fill("{} {}", lang_text("Consegna", "Delivery"), d->id);
  v.header = {{lang_text("Data", "Date"), d->date},
              {lang_text("Uscita merci", "Goods issue"),
               d->pgi_doc.empty() ? lang_text("non registrata", "not posted") : d->pgi_doc}};
  ReportTable t = new_report_table(items_title(), {{"item", both_langs("Pos./Item"), 's'},
                                                   {"mat", both_langs("Materiale/Material"), 's'},
                                                   {"qty", both_langs("Qtà/Qty"), 'n'},
                                                   {"plant", both_langs("Div./Plant"), 's'},
                                                   {"sloc", both_langs("Mag./SLoc"), 's'}});
  for (const DlvItem& it : d->items) {
    t.rows.push_back({{"item", it.item},
                      {"mat", it.mat},
                      {"qty", it.qty},
                      {"plant", it.plant},
                      {"sloc", it.sloc}});
  }
  v.tables.push_back(std::move(t));
  add_flow_node(v.flow, "SO", d->so, lang_text("Ordine cliente", "Sales order"));
  add_flow_node(v.flow, "MD", goods_issue_key(*d, find_goods_issue(state, *d)),
                lang_text("Uscita merci", "Goods issue"));
  each_bill(state, *d,
            [&](const Bill& b) { add_flow_node(v.flow, "BILL", b.id, invoice_text(b)); });
  return v;
}

Result<DocView> bill_view(const State& state, std::string_view key, std::string_view) {
  const Bill* b = find<Bill>(state, key);
  if (!b) return Err(lang_text("Fattura non trovata", "Billing document not found"));
  DocView v;
  v.title = fill("{} {}", lang_text("Fattura", "Invoice"), b->id);
  v.header = {{lang_text("Cliente", "Customer"), b->cust},
              {lang_text("Data", "Date"), b->date},
              {lang_text("Netto", "Net"), format_amount(b->net)},
              {lang_text("IVA", "Tax"), format_amount(b->tax)},
              {lang_text("Totale", "Total"), format_amount(b->net + b->tax)},
              {lang_text("Annullata", "Cancelled"), b->cancelled ? "X" : ""}};
  ReportTable t = new_report_table(items_title(), {{"item", both_langs("Pos./Item"), 's'},
                                                   {"mat", both_langs("Materiale/Material"), 's'},
                                                   {"qty", both_langs("Qtà/Qty"), 'n'},
                                                   {"net", both_langs("Netto/Net"), 'a', kAdds},
                                                   {"tax", both_langs("IVA/Tax"), 'a', kAdds}});
  for (const BillItem& it : b->items) {
    t.rows.push_back(
        {{"item", it.item}, {"mat", it.mat}, {"qty", it.qty}, {"net", it.net}, {"tax", it.tax}});
  }
  v.tables.push_back(std::move(t));
  add_flow_node(v.flow, "SO", b->so, lang_text("Ordine cliente", "Sales order"));
  add_flow_node(v.flow, "DLV", b->dlv, lang_text("Consegna", "Delivery"));
  add_flow_node(v.flow, "JE", fi_doc_key(*b),
                lang_text("Documento contabile", "Accounting document"));
  if (const JDoc* cancellation = invoice_cancellation(state, *b))
    add_flow_node(v.flow, "JE", entry_key(*cancellation),
                  lang_text("Annullamento fattura", "Invoice cancellation"));
  return v;
}
