/*
 * Checks planning input against the master data and writes it to two lists of the state, the
 * activity rates and the cost plan lines. Both transactions work in the same order: read and check
 * every parameter, erase the entries that the new ones replace, then append. An error therefore
 * returns before anything has changed, and repeating an input replaces its entries instead of
 * doubling them. The plan lines hold one amount per period, which lets the plan/actual report pick
 * a range of periods.
 */
#include "co/planning.h"

#include <algorithm>
#include <cstdint>

#include "model/lookups.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// Returns the id only if the parameter is given and a cost center of that id exists, so neither
// transaction can plan on an unknown one.
Result<std::string> existing_cost_center(const State& state, const nlohmann::json& params) {
  Result<std::string> cc =
      required_param(params, "cc", lang_text("Centro di costo", "Cost center"));
  if (!cc) return cc;
  Result<const CostCenter*> found = require<CostCenter>(state, *cc);
  if (!found) return Err(found.error());
  return cc;
}

}  // namespace

Result<TxResult> tx_kp26(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> cc = existing_cost_center(state, params);
  if (!cc) return Err(cc.error());
  Result<std::string> act =
      required_param(params, "act", lang_text("Tipo attività", "Activity type"));
  if (!act) return Err(act.error());
  if (Result<const ActType*> known = require<ActType>(std::as_const(state), *act); !known) {
    return Err(known.error());
  }
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  Result<double> rate_given = number_param(params, "rate");
  if (!rate_given) return Err(rate_given.error());
  const double rate = round_cents(*rate_given);

  // The key is cost center, activity type and year together; rates of other years stay as they
  // are.
  erase_if(state.rates,
           [&](const ActRate& r) { return r.cc == *cc && r.act == *act && r.year == year; });
  ActRate entry;
  entry.cc = *cc;
  entry.act = *act;
  entry.year = year;
  entry.rate = rate;
  state.rates.push_back(std::move(entry));
  return new_tx_result(
      fill(lang_text("Tariffa {}/{} {} = {} per unità", "Rate {}/{} {} = {} per unit"), *cc, *act,
           std::to_string(year), format_amount(rate)));
}

Result<TxResult> tx_kp06(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> cc = existing_cost_center(state, params);
  if (!cc) return Err(cc.error());
  Result<std::string> gl =
      required_param(params, "gl", lang_text("Elemento di costo", "Cost element"));
  if (!gl) return Err(gl.error());
  if (Result<const GlAccount*> known = require<GlAccount>(std::as_const(state), *gl); !known) {
    return Err(known.error());
  }
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  Result<double> amount_given = number_param(params, "amount");
  if (!amount_given) return Err(amount_given.error());
  const double amount = round_cents(*amount_given);
  // 0 stands for no period given, which leads to the annual spread unless dist asks for a single
  // period.
  Result<int32_t> period_given = whole_param(params, "period", 0);
  if (!period_given) return Err(period_given.error());
  const int32_t period = *period_given;
  // Either sign is enough: dist "1" without a period plans period 1, and a period of 1 or more
  // plans that period whatever dist says.
  const bool one_period = json_text(params, "dist") == "1" || period >= 1;

  // A plan for one period replaces that period; one for the year replaces the year.
  const int32_t replaced = one_period ? std::max<int32_t>(period, 1) : 0;
  // With replaced at 0 the whole year goes. Planning period 3 after an annual amount thus changes
  // period 3 alone and leaves the other shares standing.
  erase_if(state.plan, [&](const PlanLine& p) {
    return p.cc == *cc && p.gl == *gl && p.year == year && (replaced == 0 || p.period == replaced);
  });
  auto append = [&](int32_t per, double amt) {
    PlanLine p;
    p.cc = *cc;
    p.gl = *gl;
    p.year = year;
    p.period = per;
    p.amt = amt;
    state.plan.push_back(std::move(p));
  };
  std::vector<std::string> calc;
  // Each period's share is rounded on its own; the few cents by which the twelve fall short of
  // the annual amount stay unplanned rather than landing on one period.
  if (!one_period) {
    // 1,000.00 gives 83.33 a period, 999.96 in all. A share rounded up goes the other way: 500.00
    // gives 41.67, 500.04 in all.
    const double share = round_cents(amount / 12);
    for (int32_t per = 1; per <= 12; ++per) append(per, share);
    calc.push_back(fill(lang_text("Importo annuo {} distribuito uniformemente: {} per periodo "
                                  "(chiave di distribuzione 2)",
                                  "Annual amount {} distributed equally: {} per period "
                                  "(distribution key 2)"),
                        format_amount(amount), format_amount(share)));
  } else {
    append(replaced, amount);
  }
  TxResult r =
      new_tx_result(fill(one_period ? lang_text("Pianificazione salvata (1 periodo) per {}/{}",
                                                "Plan saved (1 period) for {}/{}")
                                    : lang_text("Pianificazione salvata (12 periodi) per {}/{}",
                                                "Plan saved (12 periods) for {}/{}"),
                         *cc, *gl));
  // The calculation note exists only for the annual spread; for one period the list is empty.
  return with_calc(std::move(r), std::move(calc));
}
