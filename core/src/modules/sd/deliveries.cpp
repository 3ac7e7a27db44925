/*
 * Creates deliveries from the open quantities of a sales order and issues their goods. VL01N
 * appends the delivery to the state and then, unless told otherwise, calls VL02N with its id, so
 * both ways of issuing goods run through the same checks and posting. A delivery moves through two
 * marks: the order item's dlv_qty rises when the delivery is created, and its own pgi_doc is
 * filled when the goods leave. Between the two it holds stock, which the shortage check works out
 * from the list of deliveries instead of storing a reservation.
 */
#include "sd/deliveries.h"

#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/numbers.h"
#include "engine/posting.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/indexes.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

using nlohmann::json;

using Place = std::tuple<std::string_view, std::string_view, std::string_view>;

// The first item of a delivery whose material and storage place hold less than all the
// delivery's items of them need together, once the deliveries made before it and not yet issued
// have what they hold: with what is left for it, what is needed, and who holds the rest.
struct Shortage {
  // Null means that nothing is short, and the other fields then say nothing. Otherwise it points
  // into the delivery that was checked.
  const DlvItem* item = nullptr;
  double available = 0;
  double required = 0;
  double stock = 0;
  // Views of ids stored in the state, to be used before the state changes.
  std::vector<std::string_view> held_by;
};

// Works in three passes: add up the need per place, add up what earlier deliveries hold there,
// then compare in the order of the delivery's items, so that the item reported is the first one in
// the document and not the first in the map.
Shortage first_shortage(const State& state, const Dlv& dlv) {
  std::map<Place, double> needed;
  // Two items of 6 from the same place need 12 together and are short against a stock of 10,
  // though each alone would pass.
  for (const DlvItem& it : dlv.items) needed[{it.mat, it.plant, it.sloc}] += it.qty;
  std::map<Place, std::pair<double, std::vector<std::string_view>>> held;
  for (const auto& [place, qty] : needed) {
    const auto& [mat, plant, sloc] = place;
    auto& [held_qty, by] = held[place];
    for (size_t i : unissued_deliveries(state, mat, plant)) {
      const Dlv& before = state.dlvs[i];
      // Relies on the index listing deliveries in the order they were made: everything from this
      // delivery onwards has no claim before it.
      if (before.id == dlv.id) break;
      // The goods of an issued delivery have already left the stock, so counting them here would
      // deduct them twice.
      if (!before.pgi_doc.empty()) continue;
      for (const DlvItem& it : before.items) {
        if (it.mat != mat || it.plant != plant || it.sloc != sloc) continue;
        held_qty += it.qty;
        // The items of one delivery come one after another, so comparing with the last id is
        // enough to name it once.
        if (by.empty() || by.back() != before.id) by.push_back(before.id);
      }
    }
  }
  for (const DlvItem& it : dlv.items) {
    const Place at{it.mat, it.plant, it.sloc};
    // Unrounded: a delivery of 10.0002 against a stock of 10 is short, and says so as required.
    const double required = needed[at];
    const double stock = stock_qty(state, it.mat, it.plant, it.sloc);
    const auto& [qty, by] = held[at];
    const double available = round_qty(stock - qty);
    // With a stock of 10 and 4 held by an earlier delivery, 6 are available: a need of 6 passes, a
    // need of 7 is reported. The epsilon absorbs the noise of floating-point sums.
    if (required > available + kQtyEpsilon) return {&it, available, required, stock, by};
  }
  return {};
}

std::string shortage_message(const Shortage& s) {
  std::string msg =
      fill(lang_text("Deficit stock libero materiale {}: disponibili {}, richiesti {}",
                     "Deficit of unrestricted stock for material {}: available {}, "
                     "required {}"),
           s.item->mat, plain_number(s.available), plain_number(s.required));
  // Without earlier deliveries the stock itself is too low, and there is nobody to name.
  if (s.held_by.empty()) return msg;
  std::string by;
  for (std::string_view id : s.held_by) by.append(by.empty() ? "" : ", ").append(id);
  return msg + fill(lang_text(" (dello stock {} sono riservati {} alle consegne non ancora uscite "
                              "{})",
                              " (of the stock of {}, {} are held by the deliveries not yet issued "
                              "{})"),
                    plain_number(s.stock), plain_number(round_qty(s.stock - s.available)), by);
}

// The goods issue goes with the delivery unless the request says otherwise: a field that is
// absent (or null) means yes, any value present is read as a flag, so false, 0 or "" mean no.
bool goods_issue_wanted(const json& params) {
  // Parameters that are not an object have no fields, which counts as the field being absent.
  if (!params.is_object()) return true;
  auto f = params.find("pgi");
  return f == params.end() || f->is_null() || json_flag(params, "pgi");
}

}  // namespace

Result<const Dlv*> delivery_param(const State& state, const json& params) {
  Result<std::string> id = required_param(params, "dlv", lang_text("Consegna", "Delivery"));
  if (!id) return Err(id.error());
  return require<Dlv>(state, *id);
}

// Issues the goods of one delivery in full. Lines, material document items and the explanation are
// all prepared from the unchanged state; stock moves after the entry is accepted.
Result<TxResult> tx_vl02n(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  const State& view = state;
  Result<const Dlv*> found = delivery_param(view, params);
  if (!found) return Err(found.error());
  const Dlv* dlv = *found;
  if (!dlv->pgi_doc.empty()) {
    return Err(lang_text("Uscita merci già registrata", "Goods issue already posted"));
  }
  Result<const So*> order = require<So>(view, dlv->so);
  if (!order) return Err(order.error());
  const So* so = *order;
  // A customer blocked after its delivery was made takes no goods issue either.
  if (Result<const Bp*> cust = customer_bp(view, so->cust); !cust) return Err(cust.error());
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());

  // Comes before any valuation, since the loop below takes the quantities as available.
  if (Shortage s = first_shortage(view, *dlv); s.item) return Err(shortage_message(s));

  std::vector<Line> lines;
  std::vector<MdItem> items;
  std::vector<std::string> calc;
  // One object serves all items, because the state still shows the stock from before the first
  // item while the loop runs.
  StockValues values;
  for (const DlvItem& it : dlv->items) {
    Result<const Material*> mat = require<Material>(view, it.mat);
    if (!mat) return Err(mat.error());
    // The stock is the plant's company's, which is the order's (VL01N delivers from its plant).
    const double price = valuation_price(**mat, so->company);
    // Goods leaving are a negative change, and the result is turned round to give a positive cost.
    // For 3 pieces at 12.50 the change asked for is −37.50. The amount that comes back is the one
    // posted, so both lines and the material document agree.
    const double value =
        -values.change(view, **mat, so->company, -it.qty, -round_cents(it.qty * price));
    Line cogs = empty_line();
    cogs.gl = kCostOfGoodsSold;
    cogs.amt = value;
    cogs.qty = it.qty;
    cogs.material = it.mat;
    cogs.plant = it.plant;
    cogs.customer = so->cust;
    cogs.refdoc = dlv->id;
    Line stock = empty_line();
    stock.gl = inventory_account((*mat)->vclass);
    // The exact opposite of the cost line, so each item balances by itself.
    stock.amt = -value;
    stock.qty = -it.qty;
    stock.material = it.mat;
    stock.plant = it.plant;
    lines.push_back(std::move(cogs));
    lines.push_back(std::move(stock));
    // Carries the same signed quantity and amount as the inventory line; the booking after the
    // posting reads them from here.
    MdItem md;
    md.mat = it.mat;
    md.plant = it.plant;
    md.sloc = it.sloc;
    md.qty = -it.qty;
    md.amt = -value;
    md.dlv = dlv->id;
    items.push_back(std::move(md));
    calc.push_back(fill(lang_text("{}: costo del venduto = {} × {} = {} (Dare 50000000 / Avere "
                                  "magazzino)",
                                  "{}: cost of goods sold = {} × {} = {} (debit 50000000 / credit "
                                  "inventory)"),
                        it.mat, plain_number(it.qty), format_amount(price), format_amount(value)));
  }

  JDoc e;
  e.company = so->company;
  e.typ = "WL";
  e.src = "VL02N";
  e.pdate = *pdate;
  e.text = fill("PGI {}", dlv->id);
  e.refr = dlv->id;
  e.user = ctx.user;
  e.lines = std::move(lines);
  // Copied before the posting, so that the steps after it need not read through pointers into the
  // state.
  const std::string company = so->company;
  const std::string id = dlv->id;
  Result<std::string> doc = post_document(state, std::move(e));
  if (!doc) return Err(doc.error());

  // Nothing below can fail: the issue is complete once its entry is posted.
  const int32_t year = year_of_date(*pdate);
  // The year is part of the key, so each posting year counts its own material documents: a date in
  // 2024 draws from MD/2024. Drawing after the posting means a refused entry uses up no number.
  const std::string number = next_number(state, fill("MD/{}", std::to_string(year)), 4900000001);
  for (const MdItem& md : items) {
    // The quantities are negative, so both calls reduce: one the value kept for the company, the
    // other the quantity at the plant and storage place.
    book_stock_value(state, md.mat, company, md.qty, md.amt, false);
    add_stock(state, md.mat, md.plant, md.sloc, md.qty);
  }
  MatDoc m;
  m.id = number;
  m.year = year;
  m.date = *pdate;
  m.mvt = "601";
  m.text = fill("{} {}", lang_text("Consegna", "Delivery"), id);
  m.user = ctx.user;
  m.fi_doc = entry_ref(company, *doc);
  // Moved only after the loop above has read the items.
  m.items = std::move(items);
  state.matdocs.push_back(std::move(m));
  // Marks the delivery as issued. It stops a second issue, ends its hold on stock and opens the
  // way to billing.
  if (Dlv* d = find_mut<Dlv>(state, id)) d->pgi_doc = number;

  TxResult r = new_tx_result(fill(lang_text("Uscita merci registrata: doc. materiale {}",
                                            "Goods issue posted: material document {}"),
                                  number));
  r = with_doc_link(std::move(r), "MD", with_year(number, year));
  r = with_doc_link(std::move(r), "JE", entry_key(company, *doc, year));
  return with_calc(std::move(r), std::move(calc));
}

// Delivers everything still open on the order in one document; there is no choice of items or
// quantities.
Result<TxResult> tx_vl01n(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> so_id =
      required_param(params, "so", lang_text("Ordine cliente", "Sales order"));
  if (!so_id) return Err(so_id.error());
  Result<const So*> found = require<So>(std::as_const(state), *so_id);
  if (!found) return Err(found.error());
  const So* so = *found;
  // The block is set by VA01 when the credit limit is exceeded and lifted by VKM1.
  if (so->credit_block) {
    return Err(fill(lang_text("Ordine {} bloccato per controllo credito: impossibile consegnare",
                              "Order {} is credit-blocked: delivery not possible"),
                    so->id));
  }
  // A customer blocked for postings takes no delivery, as it takes no order and no invoice.
  if (Result<const Bp*> cust = customer_bp(std::as_const(state), so->cust); !cust)
    return Err(cust.error());
  Result<const Company*> found_company = require<Company>(std::as_const(state), so->company);
  if (!found_company) return Err(found_company.error());
  const Company* company = *found_company;
  const std::string sloc = text_param(params, "sloc", "0001");

  Dlv dlv;
  dlv.so = so->id;
  dlv.date = ctx.today;
  for (const SoItem& it : so->items) {
    // With 10 ordered and 4 already delivered, 6 go into this delivery. Items with nothing open
    // are left out.
    const double open = it.qty - it.dlv_qty;
    if (!(open > 0)) continue;
    DlvItem d;
    // Delivery items are numbered on their own: if order item 10 is complete and 20 is open, item
    // 20 becomes delivery item 10. That is why so_item has to be stored beside it.
    d.item = std::to_string((dlv.items.size() + 1) * 10);
    d.so_item = it.item;
    d.mat = it.mat;
    d.qty = open;
    d.plant = company->plant;
    d.sloc = sloc;
    dlv.items.push_back(std::move(d));
  }
  if (dlv.items.empty()) {
    return Err(lang_text("Ordine già completamente consegnato", "Order already fully delivered"));
  }
  // Drawn after the last refusal, so a rejected request leaves no gap.
  dlv.id = next_number(state, "DLV", 80000001);
  // The order counts the goods as delivered from now on, even before they are issued, so a second
  // VL01N cannot deliver them again.
  change_order(state, state.sos.index_of(so), [&](So& order) {
    for (const DlvItem& d : dlv.items) {
      for (SoItem& it : order.items) {
        if (it.item != d.so_item) continue;
        it.dlv_qty = round_qty(it.dlv_qty + d.qty);
        break;
      }
    }
  });
  const std::string id = dlv.id;
  // Must precede the goods issue, which finds the delivery by its id in the state.
  state.dlvs.push_back(std::move(dlv));

  if (!goods_issue_wanted(params)) {
    return with_doc_link(
        new_tx_result(
            fill(lang_text("Consegna in uscita {} creata", "Outbound delivery {} created"), id)),
        "DLV", id);
  }
  Result<TxResult> gi = tx_vl02n(ctx, {{"dlv", id}, {"pdate", json_text(params, "pdate")}}, "");
  // The delivery and the order have already changed, so a failed issue is a warning and not an
  // error. VL02N can issue the same delivery later.
  if (!gi) {
    TxResult r = new_tx_result(fill(lang_text("Consegna {} creata, uscita merci NON registrata: {}",
                                              "Delivery {} created, goods issue NOT posted: {}"),
                                    id, gi.error()));
    r.type = 'W';
    return with_doc_link(std::move(r), "DLV", id);
  }
  TxResult r = new_tx_result(fill(lang_text("Consegna {} creata e uscita merci registrata",
                                            "Delivery {} created and goods issue posted"),
                                  id));
  r = with_doc_link(std::move(r), "DLV", id);
  // The delivery's link comes first, followed by the material document and the accounting entry.
  r.docs.insert(r.docs.end(), gi->docs.begin(), gi->docs.end());
  return with_calc(std::move(r), std::move(gi->calc));
}
