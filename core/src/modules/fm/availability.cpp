/*
 * Turns the budget figures of one fiscal year into a report table, one row for each pair of funds
 * center and commitment item. The amounts are taken over as budget_figures returns them, and just
 * the percentage is worked out here. A year that cannot be read ends the report before a table is
 * built.
 */
#include "fm/availability.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/funds.h"
#include "engine/posting.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_fmrp(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  // The percentage is the one figure without kAdds, because shares of different budgets have no
  // meaningful sum.
  ReportTable table = new_report_table(
      fill(lang_text("Controllo budget {}", "Budget availability {}"), std::to_string(year)),
      {{"fc", "Centro fondi/Funds ctr", 's'},
       {"ci", "Posta/Cmmt item", 's'},
       {"budget", "Budget", 'a', kAdds},
       {"commit", "Impegnato/Committed", 'a', kAdds},
       {"actual", "Consuntivo/Actual", 'a', kAdds},
       {"avail", "Disponibile/Available", 'a', kAdds},
       {"pct", "% consumo/% used", 'n'}});
  for (const auto& [pair, f] : budget_figures(ctx.state, year)) {
    // The share in tenths of a percent, halves away from zero; none of a budget of 0.
    const double used =
        f.budget == 0 ? 0.0 : std::round((f.committed + f.actual) / f.budget * 100 * 10) / 10;
    // With a budget of 800, 100 committed and 1 actual, the share is 12.625 and shows as 12.6. It
    // is not capped: 900 used of 800 gives 112.5.
    table.rows.push_back({{"fc", pair.first},
                          {"ci", pair.second},
                          {"budget", f.budget},
                          {"commit", f.committed},
                          {"actual", f.actual},
                          {"avail", f.available},
                          {"pct", used}});
  }
  return report_result(
      std::move(table),
      {lang_text("Disponibile = budget (stanziamenti ± variazioni) − impegni aperti (prenotazioni "
                 "+ impegni non ancora fatturati) − consuntivo (fatture/costi registrati)",
                 "Available = budget (original ± changes) − open commitments (earmarks + "
                 "commitments not yet invoiced) − actuals (posted invoices/costs)")});
}
