#include "mm/stock.h"

#include "model/accounts.h"
#include "model/lookups.h"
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
  const RecordList<Stock>& all = state.stock;
  for (size_t i = 0; i < all.size(); ++i) {
    const Stock& s = all[i];
    if (s.mat == mat && s.plant == plant && s.sloc == sloc) {
      Stock& changed = state.stock[i];
      changed.qty = round_qty(s.qty + delta);
      return changed.qty;
    }
  }
  state.stock.push_back(
      {std::string(mat), std::string(plant), std::string(sloc), round_qty(delta)});
  return state.stock.back().qty;
}

double valuation_price(const Material& m) { return m.price_ctrl == "S" ? m.std : m.map; }

namespace {
// The average after a receipt, or the one before when no stock is left to weigh it by.
double average_after(const Material& m, double on_hand, double qty, double value) {
  const double after = qty + on_hand;
  return after > 0 ? round_cents((on_hand * m.map + value) / after) : m.map;
}
}  // namespace

std::vector<std::string> update_moving_price(State& state, std::string_view mat, double qty,
                                             double value) {
  const double on_hand = total_stock(state, mat);
  Material* m = find<Material>(state, mat);
  if (m == nullptr || m->price_ctrl != "V") return {};
  const double was = m->map;
  const double after = qty + on_hand;
  m->map = average_after(*m, on_hand, qty, value);
  return {fill(lang_text("Prezzo medio mobile = ({} × {} + {}) / {} = {} (prima {})",
                         "Moving average price = ({} × {} + {}) / {} = {} (was {})"),
               plain_number(on_hand), format_amount(was), format_amount(value), plain_number(after),
               format_amount(m->map), format_amount(was))};
}

bool receipt_storable(const State& state, std::string_view mat, std::string_view plant,
                      std::string_view sloc, double qty, double value) {
  if (!storable_number(qty) || !storable_number(value)) return false;
  if (!storable_number(stock_qty(state, mat, plant, sloc) + qty)) return false;
  const double on_hand = total_stock(state, mat);
  if (!storable_number(on_hand + qty)) return false;
  const Material* m = find<Material>(state, mat);
  return m == nullptr || m->price_ctrl != "V" ||
         storable_number(average_after(*m, on_hand, qty, value));
}

std::string inventory_account(std::string_view vclass) {
  if (vclass == "7900") return std::string(kInventorySemiFinished);
  if (vclass == "7920") return std::string(kInventoryFinished);
  if (vclass == "3100") return std::string(kInventoryTrading);
  return std::string(kInventoryRaw);
}
