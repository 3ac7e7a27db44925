#include "model/valuation.h"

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
  return v != nullptr ? v->value : round_cents(qty * m.map);
}

double stock_value(const State& state, const Material& m, std::string_view company) {
  return stock_value(m, company, company_stock(state, m.id, company));
}
