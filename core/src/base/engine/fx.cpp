// Every lookup is a scan of the rate table, which stays small: a few currencies, one rate a month.
#include "engine/fx.h"

#include "model/state.h"

std::optional<double> find_fx_rate(const State& state, std::string_view from, std::string_view to,
                                   std::string_view date) {
  const Fx* valid = nullptr;     // latest on or before the date, the last of equal dates
  const Fx* earliest = nullptr;  // earliest of all, the first of equal dates
  for (const Fx& f : state.fx) {
    if (f.from != from || f.to != to) continue;
    std::string_view d = f.date;
    if (d <= date && (!valid || d >= std::string_view(valid->date))) valid = &f;
    if (!earliest || d < std::string_view(earliest->date)) earliest = &f;
  }
  if (valid) return valid->rate;
  if (earliest) return earliest->rate;
  return std::nullopt;
}

namespace {
// The factor for one leg through EUR: `cur` into EUR when `into_eur`, else EUR into `cur`.
std::optional<double> eur_leg(const State& state, std::string_view cur, bool into_eur,
                              std::string_view date) {
  if (cur == "EUR") return 1.0;
  std::string_view a = into_eur ? cur : "EUR";
  std::string_view b = into_eur ? "EUR" : cur;
  if (auto r = find_fx_rate(state, a, b, date)) return *r;
  if (auto r = find_fx_rate(state, b, a, date)) return 1.0 / *r;
  return std::nullopt;
}
}  // namespace

std::optional<double> known_fx_rate(const State& state, std::string_view from, std::string_view to,
                                    std::string_view date) {
  if (from == to) return 1.0;
  if (auto r = find_fx_rate(state, from, to, date)) return *r;
  if (auto r = find_fx_rate(state, to, from, date)) return 1.0 / *r;
  auto first = eur_leg(state, from, true, date);
  auto second = eur_leg(state, to, false, date);
  if (first && second) return *first * *second;
  return std::nullopt;
}

double fx_rate(const State& state, std::string_view from, std::string_view to,
               std::string_view date) {
  return known_fx_rate(state, from, to, date).value_or(1.0);
}
