// Plan and actual are summed into one map keyed by (cost center, account), whose order is the
// report's, so a pair with only a plan or only actuals still gets its row.
#include "co/plan_actual.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/calculations.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// Both amounts start at zero, so a pair found on one side only shows 0 on the other. They stay
// unrounded while summing; the rounding to cents comes when the row is written.
struct PlanActual {
  double plan = 0.0;
  double actual = 0.0;
};

}  // namespace

// Returns the first parameter error before anything is read. The journal then feeds the actual
// side and the plan lines the plan side, and one pass over the sums writes the rows.
Result<TxResult> tx_s_alr_87013611(const ReportCtx& ctx, const nlohmann::json& params,
                                   std::string_view) {
  const State& state = ctx.state;
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  Result<int32_t> from_given = whole_param(params, "from", 1);
  if (!from_given) return Err(from_given.error());
  Result<int32_t> to_given = whole_param(params, "to", 12);
  if (!to_given) return Err(to_given.error());
  const int32_t from = *from_given;
  const int32_t to = *to_given;
  const std::string cc = json_text(params, "cc");

  // Keyed by (cost center, account): the map's order is the report's.
  std::map<std::pair<std::string, std::string>, PlanActual> sums;
  const ChartIndex chart = index_chart(state.gl);
  // An entry that names a ledger of its own is skipped, so its amounts never reach the actual
  // costs.
  for (const JDoc& d : state.journal) {
    // The fiscal year of the entry, not the year of its posting date.
    if (d.year != year || !d.ledger.empty()) continue;
    const int32_t m = date_month(d.pdate);
    // Both ends count: from 4 to 6 takes April, May and June. A from above to matches no month,
    // here or among the plan lines, and gives a table without rows.
    if (m < from || m > to) continue;
    for (const Line& l : d.lines) {
      // With no cost center asked for, every line that carries one is taken; otherwise only an
      // exact match.
      if (cc.empty() ? l.cc.empty() : l.cc != cc) continue;
      if (!counts_as_cost(find_account(chart, l.gl))) continue;
      sums[{l.cc, l.gl}].actual += l.amt;
    }
  }
  for (const PlanLine& p : state.plan) {
    if (p.year != year || p.period < from || p.period > to) continue;
    if (!cc.empty() && p.cc != cc) continue;
    sums[{p.cc, p.gl}].plan += p.amt;
  }

  ReportTable t =
      new_report_table(fill(lang_text("Centri di costo: piano/consuntivo {} periodi {}-{}",
                                      "Cost centers: plan/actual {} periods {}-{}"),
                            std::to_string(year), std::to_string(from), std::to_string(to)),
                       {{"cc", both_langs("CdC/Cost ctr"), 's'},
                        {"gl", both_langs("Elem. costo/Cost elem."), 's'},
                        {"text", both_langs("Descr./Description"), 's'},
                        {"plan", both_langs("Piano/Plan"), 'a', kAdds},
                        {"act", both_langs("Consuntivo/Actual"), 'a', kAdds},
                        {"var", both_langs("Scostamento/Variance"), 'a', kAdds},
                        {"pct", both_langs("Scost.%/Var.%"), 'n'}});
  // Gathers the different companies behind the rows. A cost center missing from the master data
  // adds an empty id, which counts as one more company.
  std::set<std::string> companies;
  for (const auto& [key, s] : sums) {
    const CostCenter* center = find<CostCenter>(state, key.first);
    companies.insert(center ? center->company : std::string());
    const GlAccount* acc = find<GlAccount>(state, key.second);
    // Positive means more was spent than planned.
    const double var = s.actual - s.plan;
    // Rounded to one decimal: plan 300 and actual 350 give 1000 * 50 / 300 = 166.67, rounded to
    // 167, so 16.7. Without a plan there is nothing to divide by and the column shows 0.
    const double pct = s.plan != 0 ? std::round(1000 * var / s.plan) / 10 : 0.0;
    t.rows.push_back({{"act", round_cents(s.actual)},
                      {"cc", key.first},
                      {"gl", key.second},
                      {"pct", pct},
                      {"plan", round_cents(s.plan)},
                      {"text", acc ? acc->text : std::string()},
                      {"var", round_cents(var)}});
  }
  // Cost centers of companies of two currencies add up in neither.
  if (companies.size() > 1) take_off_adds(t, {"plan", "act", "var"});
  return report_result(
      std::move(t),
      {lang_text("Scostamento = consuntivo − piano; % = scostamento / piano. I conti 94xxxxxx "
                 "sono elementi di costo secondari (allocazioni interne)",
                 "Variance = actual − plan; % = variance / plan. Accounts 94xxxxxx are secondary "
                 "cost elements (internal allocations)")});
}
