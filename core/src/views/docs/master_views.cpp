// The views of objects that are not steps of a process: an internal or production order with
// what was posted to it, a material with its prices and stock, a business partner with its credit
// exposure and a fixed asset with its values and postings. None has a document flow; the
// postings they list are read from the journal in one pass each.
#include <nlohmann/json.hpp>

#include "aa/assets.h"
#include "docs/views.h"
#include "engine/calculations.h"
#include "mm/stock.h"
#include "model/lookups.h"
#include "model/references.h"
#include "util/format.h"
#include "util/lang.h"

namespace {

using nlohmann::json;

// The two tables only a production order has: what its components need and its operations plan
// for the order's quantity, beside what was issued and confirmed.
void add_production_tables(DocView& v, const Order& o) {
  ReportTable comps = new_report_table(lang_text("Componenti", "Components"),
                                       {{"mat", both_langs("Materiale/Material"), 's'},
                                        {"req", both_langs("Fabbisogno/Requirement"), 'n'},
                                        {"issued", both_langs("Prelevato/Issued"), 'n'}});
  for (const OrdComp& c : o.comps) {
    comps.rows.push_back(
        {{"mat", c.mat}, {"req", round_qty(c.qty_per * o.qty)}, {"issued", c.issued}});
  }
  ReportTable ops = new_report_table(lang_text("Operazioni", "Operations"),
                                     {{"op", same_text("Op."), 's'},
                                      {"cc", both_langs("CdC/CC"), 's'},
                                      {"act", both_langs("Attività/Activity"), 's'},
                                      {"plan", both_langs("Piano h/Plan hrs"), 'n'},
                                      {"conf", both_langs("Confermato h/Confirmed hrs"), 'n'}});
  for (const OrdOp& op : o.ops) {
    ops.rows.push_back({{"op", op.op},
                        {"cc", op.cc},
                        {"act", op.act},
                        {"plan", round_qty(op.hrs_per * o.qty)},
                        {"conf", op.conf_hrs}});
  }
  v.tables.push_back(std::move(comps));
  v.tables.push_back(std::move(ops));
}

}  // namespace

json order_line_to_json(const JDoc& entry, const Line& line) {
  return {{"doc", entry_key(entry)}, {"pdate", entry.pdate}, {"gl", line.gl},
          {"amt", line.amt},         {"qty", line.qty},      {"src", entry.src}};
}

std::vector<json> order_cost_lines(const RecordList<JDoc>& journal, const Order& order) {
  std::vector<json> rows;
  for (const JDoc& e : journal) {
    if (!in_every_ledger(e)) continue;
    for (const Line& l : e.lines) {
      if (l.order == order.id) rows.push_back(order_line_to_json(e, l));
    }
  }
  return rows;
}

double sum_line_amounts(const std::vector<json>& rows) {
  double sum = 0.0;
  for (const json& r : rows) {
    auto amt = r.find("amt");
    if (amt != r.end() && amt->is_number()) sum += amt->get<double>();
  }
  return sum;
}

Result<DocView> ord_view(const State& state, std::string_view key, std::string_view) {
  Result<const Order*> found = require<Order>(state, key);
  if (!found) return Err(found.error());
  const Order& o = **found;
  DocView v;
  // Reversed postings and their reversals are both rows, so the balance nets them out; the lines
  // are KOB1's, so the balance is its total.
  ReportTable costs =
      new_report_table(lang_text("Costi e accrediti sull'ordine", "Costs and credits on the order"),
                       {{"doc", same_text("Doc."), 's'},
                        {"pdate", both_langs("Data/Date"), 'd'},
                        {"gl", both_langs("Elem. costo/Cost elem."), 's'},
                        {"amt", both_langs("Valore/Value"), 'a', kAdds},
                        {"qty", both_langs("Qtà/Qty"), 'n'},
                        {"src", both_langs("Origine/Source"), 's'}});
  costs.rows = order_cost_lines(state.journal, o);
  // In cents: a settled order's lines leave a residue far below a cent, which is 0.
  const double balance = round_cents(sum_line_amounts(costs.rows));
  v.tables.push_back(std::move(costs));
  const bool production = o.otype == "PP";
  if (production) add_production_tables(v, o);

  v.title = fill("{} {} \u2013 {}",
                 production ? lang_text("Ordine di produzione", "Production order")
                            : lang_text("Ordine interno", "Internal order"),
                 o.id, o.text);
  v.header = {
      {lang_text("Stato", "Status"), o.status},
      {lang_text("Società", "Company"), o.company},
      {same_text("Profit center"), o.pc},
      {lang_text("Ricevente liquidazione", "Settlement receiver"), o.settle_to},
      {lang_text("Quantità / confermata / entrata", "Qty / confirmed / received"),
       fill("{} / {} / {}", plain_number(o.qty), plain_number(o.conf_qty), plain_number(o.gr_qty))},
      {lang_text("Saldo", "Balance"), format_amount(balance)},
  };
  return v;
}

Result<DocView> mat_view(const State& state, std::string_view key, std::string_view) {
  Result<const Material*> found = require<Material>(state, key);
  if (!found) return Err(found.error());
  const Material* m = *found;
  DocView v;
  ReportTable stock =
      new_report_table(same_text("Stock"), {{"plant", both_langs("Div./Plant"), 's'},
                                            {"sloc", both_langs("Mag./SLoc"), 's'},
                                            {"qty", both_langs("Qtà/Qty"), 'n'}});
  for (const Stock& st : state.stock) {
    if (st.mat == m->id)
      stock.rows.push_back({{"plant", st.plant}, {"sloc", st.sloc}, {"qty", st.qty}});
  }
  v.tables.push_back(std::move(stock));
  v.title = fill("{} {} \u2013 {}", lang_text("Materiale", "Material"), m->id, m->desc);
  v.header = {
      {lang_text("Tipo", "Type"), m->mtype},
      {same_text("UM"), m->uom},
      {lang_text("Controllo prezzo", "Price control"), m->price_ctrl},
      {lang_text("Prezzo standard", "Standard price"), format_amount(m->std)},
      // The first company's, as every road that names no company shows it.
      {lang_text("Prezzo medio mobile", "Moving average price"),
       format_amount(moving_price(state, *m))},
      {lang_text("Prezzo di vendita", "Sales price"), format_amount(m->sales)},
      {lang_text("Classe valorizzazione", "Valuation class"),
       fill("{} \u2192 {}", m->vclass, inventory_account(m->vclass))},
      {same_text("Profit center"), m->pc},
  };
  // Each company that has moved the material keeps a moving price of its own.
  for (const MatVal& val : m->vals) {
    v.header.push_back(
        {fill(lang_text("Prezzo medio mobile {}", "Moving average price {}"), val.company),
         format_amount(val.map)});
  }
  return v;
}

Result<DocView> bp_view(const State& state, std::string_view key, std::string_view) {
  Result<const Bp*> found = require<Bp>(state, key);
  if (!found) return Err(found.error());
  const Bp& bp = **found;
  DocView v;
  v.title = fill(same_text("Business Partner {} \u2013 {}"), bp.id, bp.name);
  v.header = {
      {lang_text("Ruoli", "Roles"),
       fill("{}{}", bp.cust ? "FLCU01 " : "", bp.supp ? "FLVN01" : "")},
      {lang_text("Paese / città", "Country / city"), fill("{} {}", bp.country, bp.city)},
      {lang_text("Partita IVA", "VAT number"), bp.vat},
      {same_text("IBAN"), bp.iban},
      {lang_text("Condizioni di pagamento", "Payment terms"),
       fill("{} {}", std::to_string(bp.terms), lang_text("giorni", "days"))},
      {lang_text("Conti riconciliazione", "Reconciliation accounts"),
       fill("AR {} / AP {}", bp.recon_ar, bp.recon_ap)},
      {lang_text("Fido", "Credit limit"), format_amount(bp.credit_limit)},
  };
  // Each company's exposure in its currency, as its sales orders check it against the limit:
  // what the customer owes one company cannot be added to what it owes another.
  for (const Company& c : state.companies) {
    const CreditExposure exposure = credit_exposure(state, bp.id, c.code);
    v.header.push_back(
        {fill(lang_text("Esposizione {}", "Exposure {}"), c.code),
         fill("{} {}", format_amount(exposure.open_items + exposure.open_orders), c.curr)});
  }
  v.header.insert(
      v.header.end(),
      {{lang_text("Livello sollecito", "Dunning level"), std::to_string(bp.dun_level)},
       {same_text("Trading partner"), bp.partner},
       {lang_text("Bloccato", "Blocked"),
        fill("{}{}", bp.blocked ? lang_text("registrazioni ", "posting ") : std::string(),
             bp.pay_block ? lang_text("pagamenti", "payments") : std::string())}});
  v.flags = {{"blocked", bp.blocked}, {"pay_block", bp.pay_block}};
  return v;
}

Result<DocView> as_view(const State& state, std::string_view key, std::string_view) {
  const Asset* a = find_asset_by_key(state, key);
  if (!a) return Err(lang_text("Cespite non trovato", "Asset not found"));
  DocView v;
  // Only the lines on the asset's own balance-sheet accounts are its transactions: the
  // depreciation expense that carries the asset too is the other side of a posting.
  ReportTable moves = new_report_table(lang_text("Movimenti", "Transactions"),
                                       {{"doc", same_text("Doc."), 's'},
                                        {"pdate", both_langs("Data/Date"), 'd'},
                                        {"gl", both_langs("Conto/Account"), 's'},
                                        {"amt", both_langs("Importo/Amount"), 'a', kAdds},
                                        {"src", both_langs("Origine/Source"), 's'}});
  const ChartIndex chart = index_chart(state.gl);
  // Another company's asset of the same number is another asset; each row names its company, so
  // that the link of its entry opens that company's entry.
  for (const JDoc& e : state.journal) {
    if (e.company != a->company) continue;
    for (const Line& l : e.lines) {
      if (l.asset != a->id) continue;
      const GlAccount* account = find_account(chart, l.gl);
      if (!account || account->recon != "AA") continue;
      moves.rows.push_back({{"doc", entry_key(e)},
                            {"pdate", e.pdate},
                            {"gl", l.gl},
                            {"amt", l.amt},
                            {"src", e.src},
                            {"company", e.company}});
    }
  }
  v.tables.push_back(std::move(moves));
  v.title = fill("{} {}-0 {}", lang_text("Cespite", "Asset"), a->id, a->desc);
  // The values its transactions add up to: a retired asset's are 0.
  const AssetBookValues book = asset_book_values(*a);
  v.header = {
      {lang_text("Classe", "Class"), a->cls},
      {lang_text("Centro di costo", "Cost center"), a->cc},
      {lang_text("Capitalizzazione", "Capitalized on"), a->cap_date},
      {lang_text("Vita utile", "Useful life"),
       fill("{} {}", std::to_string(a->life_m), lang_text("mesi", "months"))},
      {lang_text("Valore acquisizione", "APC"), format_amount(book.acq)},
      {lang_text("Fondo ammortamento", "Accumulated depreciation"), format_amount(-book.accum)},
      {lang_text("Valore netto", "Net book value"), format_amount(book.nbv)},
      {lang_text("Dismesso", "Retired"), a->ret_date},
  };
  return v;
}
