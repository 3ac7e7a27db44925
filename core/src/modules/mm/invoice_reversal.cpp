#include "mm/invoice_reversal.h"

#include <algorithm>
#include <map>
#include <utility>

#include "mm/grir.h"
#include "mm/purchasing.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "util/format.h"
#include "util/lang.h"

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// Where an item's differences stand among the entry's lines, and what they posted.
struct Differences {
  double grir = 0;             // the item's GR/IR line
  size_t stock = kNone;        // the line to the stock of a moving-price material
  size_t differences = kNone;  // the line to price differences
  double to_stock = 0;
  double to_differences = 0;
};

}  // namespace

Result<std::vector<InvoicedItem>> plan_invoice_reversal(const State& state, const JDoc& invoice,
                                                        JDoc& reversal) {
  // The entry holds each item's GR/IR line followed by its differences, then the tax and the
  // supplier item.
  std::vector<InvoicedItem> items;
  std::vector<Differences> diffs;
  for (size_t i = 0; i < invoice.lines.size(); ++i) {
    const Line& l = invoice.lines[i];
    const size_t slash = l.refdoc.rfind('/');
    if (l.gl == kGrIrClearing && slash != std::string::npos) {
      InvoicedItem it;
      it.po = l.refdoc.substr(0, slash);
      it.item = l.refdoc.substr(slash + 1);
      it.mat = l.material;
      it.qty = l.qty;
      it.amount = l.amt;
      it.clr = l.clr;
      it.clr_date = l.clr_date;
      items.push_back(std::move(it));
      diffs.push_back({l.amt});
      reversal.lines[i].qty = -l.qty;
      continue;
    }
    if (items.empty() || !l.bp.empty() || l.gl == kInputTax) continue;
    items.back().amount += l.amt;
    if (l.material.empty()) continue;
    if (is_inventory_account(l.gl)) {
      diffs.back().stock = i;
      diffs.back().to_stock += l.amt;
      items.back().plant = l.plant;
    } else if (l.gl == kPriceDifferences) {
      diffs.back().differences = i;
      diffs.back().to_differences += l.amt;
      if (items.back().plant.empty()) items.back().plant = l.plant;
    }
  }

  std::vector<size_t> emptied;
  std::map<std::string, double> moved;  // material -> what the items so far take out of its stock
  for (size_t k = 0; k < items.size(); ++k) {
    InvoicedItem& it = items[k];
    it.amount = round_cents(it.amount);
    const PoItem* pos = find_po_item(state, it.po, it.item);
    if (pos == nullptr) {
      return Err(
          fill(lang_text("Pos. {} dell'OdA {} non esiste", "Item {} of PO {} does not exist"),
               it.item, it.po));
    }
    const Differences& d = diffs[k];
    // An entry written before the GR/IR line named its quantity: what its value buys at the
    // order price.
    if (it.qty == 0 && pos->price > 0) it.qty = round_qty(d.grir / pos->price);
    if (d.stock == kNone) continue;
    const Material* m = find<Material>(state, it.mat);
    const double put_in = round_cents(d.to_stock);
    const double whole = round_cents(d.to_stock + d.to_differences);
    double back = m == nullptr ? 0.0
                               : stock_share(state, *m, invoice.company,
                                             std::max(pos->gr_qty, it.qty), -whole, moved[it.mat]);
    // No more than the invoice put in, and never the other way.
    back = put_in > 0 ? std::clamp(back, -put_in, 0.0) : std::clamp(back, 0.0, -put_in);
    moved[it.mat] += back;
    it.revalued = back;
    Line& stock = reversal.lines[d.stock];
    const double rest = round_cents(stock.amt - back);
    stock.amt = back;
    stock.amt_dc = 0;  // the engine derives it again
    if (back == 0) emptied.push_back(d.stock);
    if (rest == 0) continue;
    if (d.differences != kNone) {
      Line& pd = reversal.lines[d.differences];
      pd.amt = round_cents(pd.amt + rest);
      pd.amt_dc = 0;
    } else {
      Line pd = empty_line();
      pd.gl = kPriceDifferences;
      pd.amt = rest;
      pd.material = it.mat;
      pd.plant = it.plant;
      reversal.lines.push_back(std::move(pd));
    }
  }
  for (auto at = emptied.rbegin(); at != emptied.rend(); ++at)
    reversal.lines.erase(reversal.lines.begin() + static_cast<std::ptrdiff_t>(*at));
  return items;
}

std::vector<std::string> undo_invoice(State& state, const std::vector<InvoicedItem>& items,
                                      std::string_view company, std::string_view doc,
                                      std::string_view date) {
  std::vector<std::string> calc;
  for (const InvoicedItem& it : items) {
    PoItem* pos = find_po_item_mut(state, it.po, it.item);
    if (pos == nullptr) continue;
    pos->ir_qty = std::max(0.0, round_qty(pos->ir_qty - it.qty));
    pos->ir_amt = round_cents(pos->ir_amt - it.amount);
    const double now = pos->ir_qty;
    calc.push_back(fill(lang_text("Pos. {} dell'OdA {}: fattura di {} stornata, fatturati ora {}",
                                  "Item {} of PO {}: invoice of {} taken back, {} invoiced now"),
                        it.item, it.po, plain_number(it.qty), plain_number(now)));
    if (it.revalued != 0) {
      std::vector<std::string> price = update_moving_price(state, it.mat, company, 0, it.revalued);
      calc.insert(calc.end(), price.begin(), price.end());
    }
    if (!it.clr.empty()) reopen_grir(state, it.po, it.item, company, it.clr, it.clr_date);
    clear_matched_grir(state, it.po, it.item, company, doc, date);
  }
  return calc;
}
