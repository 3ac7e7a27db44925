/*
 * Keeps quantities in `state.stock` and, for materials not at standard price, a value and moving
 * average per company in the material's `vals`. A movement is first valued with
 * `StockValues::change`, then its value is booked, and only then its quantity is added, because
 * booking reads the stock as it was before. `restore_moving_price` belongs after the quantity has
 * changed, since it acts only when the company's stock is gone. Standard-price materials pass
 * through the booking functions untouched.
 */
#include "mm/stock.h"

#include <algorithm>
#include <cmath>

#include "model/accounts.h"
#include "model/lookups.h"
#include "model/valuation.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

double stock_qty(const State& state, std::string_view mat, std::string_view plant,
                 std::string_view sloc) {
  double sum = 0.0;
  for (const Stock& s : state.stock) {
    if (s.mat == mat && s.plant == plant && (sloc.empty() || s.sloc == sloc)) sum += s.qty;
  }
  return round_qty(sum);
}

double total_stock(const State& state, std::string_view mat) {
  double sum = 0.0;
  for (const Stock& s : state.stock) {
    if (s.mat == mat) sum += s.qty;
  }
  return round_qty(sum);
}

double add_stock(State& state, std::string_view mat, std::string_view plant, std::string_view sloc,
                 double delta) {
  // The search reads through a const reference, and only the entry that matches is opened for
  // change. An empty `sloc` is matched literally here, not as all locations.
  const RecordList<Stock>& all = state.stock;
  for (size_t i = 0; i < all.size(); ++i) {
    const Stock& s = all[i];
    if (s.mat == mat && s.plant == plant && s.sloc == sloc) {
      Stock& changed = state.stock.mut(i);
      changed.qty = round_qty(s.qty + delta);
      return changed.qty;
    }
  }
  state.stock.push_back(
      {std::string(mat), std::string(plant), std::string(sloc), round_qty(delta)});
  return state.stock.back().qty;
}

// Three single pieces at 0.333 come to 0.33, 0.34 and 0.33, together the 1.00 that 0.999 rounds
// to; rounding each alone would give 0.99.
double value_of_next(double done, double qty, double price) {
  return round_cents(round_cents(round_qty(done + qty) * price) - round_cents(done * price));
}

double StockValues::change(const State& state, const Material& m, const std::string& company,
                           double qty, double wanted) {
  // The first item of a material and company creates the entry with both sums at 0. Both names are
  // references, so the additions at the end are what the next item sees.
  auto& [qty_moved, value_moved] = moved[{m.id, company}];
  const double on_hand = round_qty(company_stock(state, m.id, company) + qty_moved);
  const double held = round_cents(stock_value(state, m, company) + value_moved);
  double value = wanted;
  if (at_standard_price(m)) {
    value = value_of_next(on_hand, qty, m.std);
  } else if (qty < 0 && on_hand + qty <= kQtyEpsilon) {
    // Whatever value is left goes out with the last piece, so rounding leaves no amount on an
    // empty stock.
    value = -held;
  } else if (qty < 0 && held >= 0 && -wanted > held) {
    // With 10 on hand worth 50.00, taking 4 at a wanted 60.00 posts only 20.00. The branch above
    // has caught emptied stock, so `on_hand` is above 0 in the division.
    value = -round_cents(held * -qty / on_hand);
  }
  qty_moved += qty;
  value_moved += value;
  return value;
}

namespace {

// The company's valuation of the material, made at the value its stock has when it has none.
MatVal& valuation_of(State& state, Material& m, std::string_view company) {
  for (MatVal& v : m.vals) {
    if (v.company == company) return v;
  }
  // The new entry starts from the value of the stock as it stands, so it must be made before a
  // movement changes the quantity.
  m.vals.push_back({std::string(company), m.map, stock_value(state, m, company)});
  return m.vals.back();
}

// The average after a receipt, or the one before when no stock is left to weigh it by.
double average_after(double on_hand, double price, double value, double qty) {
  const double after = qty + on_hand;
  return after > 0 ? round_cents(value / after) : price;
}

}  // namespace

void book_stock_value(State& state, std::string_view mat, std::string_view company, double qty,
                      double value, bool reprice) {
  Material* m = find_mut<Material>(state, mat);
  if (m == nullptr || at_standard_price(*m)) return;
  const double on_hand = company_stock(state, mat, company);
  MatVal& v = valuation_of(state, *m, company);
  v.value = round_cents(v.value + value);
  // 10 pieces worth 50.00 and a receipt of 5 worth 40.00 give 90.00 / 15 = 6.00. The value is
  // stored beside the price because the price is rounded: 100.00 over 3 pieces gives 33.33, which
  // no longer multiplies back to 100.00.
  if (reprice && on_hand + qty > kQtyEpsilon) v.map = round_cents(v.value / (on_hand + qty));
}

void restore_moving_price(State& state, std::string_view mat, std::string_view company,
                          double price) {
  Material* m = find_mut<Material>(state, mat);
  if (m == nullptr || at_standard_price(*m) || !(price > 0)) return;
  // A negative stock counts as stock too, so the price is restored only at a quantity of
  // practically 0.
  if (std::fabs(company_stock(state, mat, company)) > kQtyEpsilon) return;
  valuation_of(state, *m, company).map = price;
}

std::vector<std::string> update_moving_price(State& state, std::string_view mat,
                                             std::string_view company, double qty, double value) {
  const Material* m = find<Material>(std::as_const(state), mat);
  if (m == nullptr || at_standard_price(*m)) return {};
  const double on_hand = company_stock(state, mat, company);
  // Both figures are read before the booking, which overwrites the average.
  const double was = moving_price(*m, company);
  book_stock_value(state, mat, company, qty, value, true);
  // Looked up again, since the booking fetches the material for change and `m` may point to the
  // record as it was before.
  const double now = moving_price(*find<Material>(std::as_const(state), mat), company);
  return {fill(lang_text("Prezzo medio mobile = ({} × {} + {}) / {} = {} (prima {})",
                         "Moving average price = ({} × {} + {}) / {} = {} (was {})"),
               plain_number(on_hand), format_amount(was), format_amount(value),
               plain_number(round_qty(on_hand + qty)), format_amount(now), format_amount(was))};
}

double stock_share(const State& state, const Material& m, std::string_view company, double received,
                   double d, double moved) {
  if (at_standard_price(m) || !(received > 0)) return 0.0;
  const double on_hand = company_stock(state, m.id, company);
  if (!(on_hand > kQtyEpsilon)) return 0.0;
  // If 10 were received and 4 are still on hand, a difference of 30.00 puts 12.00 on the stock.
  // The cap at 1 keeps older stock from taking more than the whole difference.
  const double share = round_cents(d * std::min(1.0, on_hand / received));
  const double held = round_cents(stock_value(state, m, company) + moved);
  if (held + share >= 0) return share;
  // Reached by a negative share: stock worth 8.00 facing -12.00 gives up 8.00 and ends at 0.
  return held > 0 ? -held : 0.0;
}

bool receipt_storable(const State& state, std::string_view mat, std::string_view plant,
                      std::string_view sloc, double qty, double value) {
  if (!storable_number(qty) || !storable_number(value)) return false;
  if (!storable_number(stock_qty(state, mat, plant, sloc) + qty)) return false;
  const Material* m = find<Material>(state, mat);
  // No average is kept for these, so the material's total quantity is the last sum to check.
  if (m == nullptr || at_standard_price(*m)) return storable_number(total_stock(state, mat) + qty);
  const std::string company = plant_company(state, plant);
  const double on_hand = company_stock(state, mat, company);
  if (!storable_number(on_hand + qty)) return false;
  const double held = stock_value(state, *m, company) + value;
  // Tries the same quotient that repricing would store, since a tiny quantity can push it out of
  // range while value and quantity each fit.
  return storable_number(held) &&
         storable_number(average_after(on_hand, moving_price(*m, company), held, qty));
}

// Class 3000, which MM01 gives to ROH, has no test of its own and reaches the last return.
std::string inventory_account(std::string_view vclass) {
  if (vclass == "7900") return std::string(kInventorySemiFinished);
  if (vclass == "7920") return std::string(kInventoryFinished);
  if (vclass == "3100") return std::string(kInventoryTrading);
  return std::string(kInventoryRaw);
}
