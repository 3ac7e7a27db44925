/*
 * Prices a material for a company, values the company's stock of it, and splits that value over
 * the single stock records. Standard-priced materials use one price everywhere; others use the
 * company's own valuation, or the material's moving price where it has none. The split relies on
 * the same prices and totals, so the records add up to the company's value.
 */
#include "model/valuation.h"

#include <cmath>

#include "model/lookups.h"
#include "util/format.h"

std::string plant_company(const State& state, std::string_view plant) {
  Result<std::string> company = company_of_plant(state, plant);
  return company ? std::move(*company) : std::string();
}

double company_stock(const State& state, std::string_view mat, std::string_view company) {
  double sum = 0.0;
  for (const Stock& s : state.stock) {
    if (s.mat == mat && plant_company(state, s.plant) == company) sum += s.qty;
  }
  return round_qty(sum);
}

bool at_standard_price(const Material& m) { return m.price_ctrl == "S"; }

const MatVal* find_valuation(const Material& m, std::string_view company) {
  for (const MatVal& v : m.vals) {
    if (v.company == company) return &v;
  }
  return nullptr;
}

double moving_price(const Material& m, std::string_view company) {
  const MatVal* v = find_valuation(m, company);
  return v != nullptr ? v->map : m.map;
}

double valuation_price(const Material& m, std::string_view company) {
  return at_standard_price(m) ? m.std : moving_price(m, company);
}

double stock_value(const Material& m, std::string_view company, double qty) {
  if (at_standard_price(m)) return round_cents(qty * m.std);
  const MatVal* v = find_valuation(m, company);
  // The kept value is returned whatever `qty` is: 3 pieces worth 100.00 stay 100.00, not 3 * 33.33
  // = 99.99.
  return v != nullptr ? v->value : round_cents(qty * m.map);
}

double stock_value(const State& state, const Material& m, std::string_view company) {
  return stock_value(m, company, company_stock(state, m.id, company));
}

namespace {
// MMBE leaves such records out, and an issue of everything leaves them behind.
bool holds_quantity(const Stock& s) { return std::fabs(s.qty) > 0.0001; }
}  // namespace

double stock_record_value(const State& state, size_t record) {
  const Stock& st = state.stock[record];
  const Material* m = find<Material>(state, st.mat);
  // Records without quantity are worth nothing and are skipped below too, or an empty last record
  // would take the rounding remainder.
  if (m == nullptr || !holds_quantity(st)) return 0.0;
  const std::string company = plant_company(state, st.plant);
  const double price = valuation_price(*m, company);
  double before = 0.0;  // what the company's records of the material before this one are worth
  for (size_t i = 0; i < state.stock.size(); ++i) {
    const Stock& other = state.stock[i];
    if (i == record || other.mat != st.mat || !holds_quantity(other) ||
        plant_company(state, other.plant) != company)
      continue;
    // A later record of the same material and company exists, so this one is simply quantity times
    // price.
    if (i > record) return round_cents(st.qty * price);
    before += round_cents(other.qty * price);
  }
  // The last record takes what the others leave: with three records of 1 at 33.33 and a value of
  // 100.00, it gets 100.00 - 66.66 = 33.34.
  return round_cents(stock_value(state, *m, company) - before);
}

double moving_price(const State& state, const Material& m) {
  return moving_price(m, first_company_code(state));
}
