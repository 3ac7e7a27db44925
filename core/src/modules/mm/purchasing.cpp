/*
 * Turns the lines of a request into requisition or order items, gathered in a local vector, and
 * stores the document only when the whole vector has passed. Requisitions and orders are tied both
 * ways: an order item keeps the requisition and item it came from, and the requisition item gets
 * the order's number. ME21N reads that number to skip what is already ordered and writes it for
 * what it orders now. Document numbers are drawn after the last check, so a refused request uses
 * none up.
 */
#include "mm/purchasing.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/numbers.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "model/valuation.h"
#include "tx/client_params.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

using nlohmann::json;

constexpr std::string_view kInputTaxCode = "V1";

// Positions count from 1, so callers pass the size of the list plus one before they append: with
// two items in it, the next is "30".
std::string item_number(size_t position) { return std::to_string(position * 10); }

}  // namespace

// Two empty codes would compare as equal here, so the caller must have a company first; ME21N
// refuses an empty one before it builds any item. An item with a material but no plant is not
// exempt and goes through the lookup.
Result<void> check_item_plant(const State& state, std::string_view company, const PoItem& item) {
  if (item.plant.empty() && item.mat.empty()) return {};
  const std::string owner = plant_company(state, item.plant);
  if (owner == company) return {};
  if (owner.empty()) {
    return Err(fill(lang_text("Pos. {}: la divisione {} non appartiene a nessuna società, "
                              "l'ordine è della società {}",
                              "Item {}: plant {} belongs to no company code, the order is of "
                              "company code {}"),
                    item.item, item.plant, company));
  }
  return Err(fill(lang_text("Pos. {}: la divisione {} appartiene alla società {}, non alla "
                            "società {} dell'ordine",
                            "Item {}: plant {} belongs to company code {}, not to the order's "
                            "company code {}"),
                  item.item, item.plant, owner, company));
}

const PoItem* find_po_item(const State& state, std::string_view po, std::string_view item) {
  const Po* order = find<Po>(state, po);
  if (order == nullptr) return nullptr;
  for (const PoItem& it : order->items) {
    if (it.item == item) return &it;
  }
  return nullptr;
}

// The pointer leads into the order's own item list, so it holds only as long as that list is not
// changed.
PoItem* find_po_item_mut(State& state, std::string_view po, std::string_view item) {
  Po* order = find_mut<Po>(state, po);
  if (order == nullptr) return nullptr;
  for (PoItem& it : order->items) {
    if (it.item == item) return &it;
  }
  return nullptr;
}

Result<TxResult> tx_me51n(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  const std::string default_date = add_days(ctx.today, 14);
  std::vector<PrItem> items;
  // Each line either becomes an item or refuses the request, so `items.size() + 1` is also the
  // position of the line that an error message names.
  for (const json& el : lines_param(params, "items")) {
    PrItem it;
    it.mat = json_text(el, "mat");
    it.text = json_text(el, "text");
    it.cc = json_text(el, "cc");
    if (!it.mat.empty()) {
      Result<const Material*> m = require<Material>(std::as_const(state), it.mat);
      if (!m) return Err(m.error());
      // The material's description replaces a text typed on the same line.
      it.text = (*m)->desc;
    } else if (it.cc.empty()) {
      return Err(
          lang_text("Per le righe senza materiale indicare il centro di costo (imputazione K)",
                    "For items without material enter a cost center (account assignment K)"));
    }
    Result<double> qty = line_qty_param(el, "qty", items.size() + 1);
    if (!qty) return Err(qty.error());
    it.qty = *qty;
    // Refuses the whole requisition, where ME21N passes over a line without quantity. Written as a
    // negation so that a value that is not a number fails as well.
    if (!(it.qty > 0)) return Err(lang_text("Quantità mancante", "Quantity missing"));
    it.item = item_number(items.size() + 1);
    Result<std::string> plant = plant_param(state, el);
    if (!plant) return Err(plant.error());
    it.plant = std::move(*plant);
    Result<std::string> date = date_param(el, "date", default_date);
    if (!date) return Err(date.error());
    it.date = std::move(*date);
    // May stay empty: ME21N puts in the default expense account when it orders an item without
    // material.
    it.gl = json_text(el, "gl");
    // A price of 0 is accepted here; for a material, ME21N then takes the valuation price of the
    // ordering company.
    Result<double> price = line_number_param(el, "price", items.size() + 1);
    if (!price) return Err(price.error());
    it.price = *price;
    items.push_back(std::move(it));
  }
  if (items.empty()) {
    return Err(lang_text("Inserire almeno una posizione", "Enter at least one item"));
  }

  Pr pr;
  pr.id = next_number(state, "PR", 10000001);
  pr.date = ctx.today;
  pr.user = ctx.user;
  pr.items = std::move(items);
  // The number and the count are read before the move below, which leaves `pr` without its
  // contents.
  const std::string id = pr.id;
  const size_t n = pr.items.size();
  state.prs.push_back(std::move(pr));

  TxResult r = new_tx_result(fill(count_text(n, "Richiesta d'acquisto {} creata ({} posizione)",
                                             "Purchase requisition {} created ({} item)",
                                             "Richiesta d'acquisto {} creata ({} posizioni)",
                                             "Purchase requisition {} created ({} items)"),
                                  id, std::to_string(n)));
  r = with_doc_link(std::move(r), "PR", id);
  return with_calc(
      std::move(r),
      {lang_text("La RdA è un documento interno: non genera registrazioni contabili, solo il "
                 "fabbisogno",
                 "The PR is an internal document: no accounting entry, only the requirement")});
}

Result<TxResult> tx_me21n(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> supp = required_param(params, "supp", lang_text("Fornitore", "Supplier"));
  if (!supp) return Err(supp.error());
  Result<const Bp*> partner = supplier_bp(std::as_const(state), *supp);
  if (!partner) return Err(partner.error());
  *supp = (*partner)->id;
  // The company settles the valuation price of materials, the default plant, the purchasing
  // organization and the currency, so it is resolved before any item is built.
  const std::string company_code = company_param(state, params);
  // Empty only in a client without companies: say what is missing rather than that a company
  // with no code does not exist.
  if (company_code.empty()) {
    return Err(lang_text("Il mandante non ha società: indicare la società",
                         "The client has no company code: enter a company code"));
  }
  Result<Company*> found_company = require_mut<Company>(state, company_code);
  if (!found_company) return Err(found_company.error());
  const Company* company = *found_company;

  std::vector<PoItem> items;
  const std::string pr_id = json_text(params, "pr");
  if (!pr_id.empty()) {
    // Only read at this point. The requisition is fetched for change further down, once nothing
    // can refuse the order.
    const Pr* pr = find<Pr>(std::as_const(state), pr_id);
    if (pr == nullptr)
      return Err(fill(lang_text("RdA {} non esiste", "PR {} does not exist"), pr_id));
    for (const PrItem& ri : pr->items) {
      // Open items are renumbered for the order: if item 10 is already ordered and 20 and 30 are
      // open, they become order items 10 and 20, with `pr_item` keeping 20 and 30.
      if (!ri.po.empty()) continue;
      PoItem it;
      // Taken over unrounded: the requisition's price is what the requester estimated.
      if (ri.price > 0) {
        // The estimate wins over the valuation price, which is looked up only for a material whose
        // requisition item has no price above 0.
        it.price = ri.price;
      } else if (!ri.mat.empty()) {
        Result<const Material*> m = require<Material>(std::as_const(state), ri.mat);
        if (!m) return Err(m.error());
        it.price = valuation_price(**m, company->code);
      }
      it.item = item_number(items.size() + 1);
      it.mat = ri.mat;
      it.text = ri.text;
      it.qty = ri.qty;
      it.plant = ri.plant;
      it.sloc = kDefaultSloc;
      it.cc = ri.cc;
      it.acct = ri.mat.empty() ? "K" : "";
      // A stock item keeps whatever account the requisition has, even none; the default expense
      // account is only for items without material.
      it.gl = ri.mat.empty() && ri.gl.empty() ? std::string(kDefaultPurchaseExpense) : ri.gl;
      it.tax = kInputTaxCode;
      it.pr = pr->id;
      it.pr_item = ri.item;
      items.push_back(std::move(it));
    }
    // Checked before the entered lines are read, so a requisition with nothing open refuses the
    // order even if lines were entered beside it.
    if (items.empty()) {
      return Err(
          lang_text("La RdA è già stata completamente ordinata", "PR is already fully ordered"));
    }
  }

  // Entered lines follow those of the requisition in the same vector: after two requisition items
  // the first entered one is item 30.
  for (const json& el : lines_param(params, "items")) {
    PoItem it;
    // Skipped rows do not count, so the position in an error message is the number the item would
    // get, not the row of the grid.
    Result<double> qty = line_qty_param(el, "qty", items.size() + 1);
    if (!qty) return Err(qty.error());
    it.qty = *qty;
    // The form's grid sends rows the student left without a quantity: they are not items.
    if (!(it.qty > 0)) continue;
    it.mat = json_text(el, "mat");
    it.cc = json_text(el, "cc");
    // Stays 0 for an item without material, which therefore needs a price of its own.
    double fallback = 0;
    if (!it.mat.empty()) {
      Result<const Material*> m = require<Material>(std::as_const(state), it.mat);
      if (!m) return Err(m.error());
      it.text = (*m)->desc;
      fallback = valuation_price(**m, company->code);
    } else {
      if (it.cc.empty()) {
        return Err(lang_text("Posizione senza materiale: indicare centro di costo (imputazione K)",
                             "Item without material: enter cost center (account assignment K)"));
      }
      it.text = json_text(el, "text");
      it.acct = "K";
      it.gl = text_param(el, "gl", kDefaultPurchaseExpense);
    }
    Result<double> entered = line_number_param(el, "price", items.size() + 1);
    if (!entered) return Err(entered.error());
    // The price is stored in cents: one that rounds to nothing is none.
    double price = round_cents(*entered);
    // An entered 0.004 rounds to 0.00 and gives way to the valuation price, as does a negative
    // price. If that rounds to nothing too, the next line refuses the order.
    if (!(price > 0)) price = round_cents(fallback);
    if (!(price > 0)) return Err(lang_text("Prezzo netto mancante", "Net price missing"));
    // A quantity and a price that are each finite can still multiply beyond any amount, which
    // the receipt and the invoice of the item would then post.
    if (!storable_number(*qty * price)) return Err(invalid_line_message(items.size() + 1));
    it.price = price;
    it.item = item_number(items.size() + 1);
    // Only entered lines default to the company's plant; a requisition item brings the plant it
    // was given in ME51N.
    it.plant = text_param(el, "plant", company->plant);
    it.sloc = text_param(el, "sloc", kDefaultSloc);
    it.tax = kInputTaxCode;
    items.push_back(std::move(it));
  }
  if (items.empty()) {
    return Err(lang_text("Inserire almeno una posizione", "Enter at least one item"));
  }
  // Runs over the items of both sources once the company is known. A requisition records no
  // company, so its plants and cost centers are first held against one here.
  for (const PoItem& it : items) {
    if (Result<void> plant = check_item_plant(state, company->code, it); !plant)
      return Err(plant.error());
    // Its receipt posts to the cost center, which must then be one of the order's company.
    if (it.acct != "K") continue;
    // ME51N only asks that a cost center is filled in. The reason for a refusal comes from the
    // lookup, and the item number is put in front of it.
    if (Result<const CostCenter*> cc = require_cost_center_of(state, it.cc, company->code); !cc)
      return Err(fill(lang_text("Pos. {}: {}", "Item {}: {}"), it.item, cc.error()));
  }

  Po po;
  // The number is needed before the requisition is marked, since its items store it.
  po.id = next_number(state, "PO", 4500000001);
  double net = 0;
  // Worked out only for the explanation shown and not stored in the order: 10 at 2.50 and 4 at
  // 5.00 give 45.00.
  for (const PoItem& it : items) net += it.qty * it.price;
  if (!pr_id.empty()) {
    // Found above under the same id, and nothing since has removed it, so the pointer is not
    // checked again.
    Pr* pr = find_mut<Pr>(state, pr_id);
    for (const PoItem& it : items) {
      // An entered line has no requisition behind it and marks nothing.
      if (it.pr.empty()) continue;
      for (PrItem& ri : pr->items) {
        // Item numbers are unique within a requisition because ME51N counts them up, so the first
        // match is the only one.
        if (ri.item == it.pr_item) {
          ri.po = po.id;
          break;
        }
      }
    }
  }
  po.supp = std::move(*supp);
  po.company = company->code;
  po.porg = company->porg;
  po.date = ctx.today;
  po.curr = company->curr;
  po.user = ctx.user;
  // Moved only now, because the net value and the marking of the requisition both read `items`.
  po.items = std::move(items);
  const std::string id = po.id;
  const size_t n = po.items.size();
  state.pos.push_back(std::move(po));

  TxResult r = new_tx_result(
      fill(lang_text("Ordine d'acquisto standard {} creato", "Standard PO {} created"), id));
  r = with_doc_link(std::move(r), "PO", id);
  return with_calc(
      std::move(r),
      {fill(count_text(n, "Valore netto ordine = Σ quantità × prezzo = {} ({} posizione)",
                       "PO net value = Σ quantity × price = {} ({} item)",
                       "Valore netto ordine = Σ quantità × prezzo = {} ({} posizioni)",
                       "PO net value = Σ quantity × price = {} ({} items)"),
            format_amount(net), std::to_string(n)),
       lang_text("L'OdA non genera registrazioni FI: crea un impegno d'acquisto visibile in CO/FM",
                 "The PO creates no FI entry: it creates a purchase commitment visible in CO/FM")});
}
