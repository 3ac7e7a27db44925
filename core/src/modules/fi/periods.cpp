// A company holds one open range: setting a new one replaces the old, so opening a later period
// and closing the earlier ones is one change.
#include "fi/periods.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "model/lookups.h"
#include "model/state.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_ob52(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  // Unlike the postings, the company is never taken by default: opening or closing periods of a
  // company the student did not name would be a surprise.
  Result<std::string> company =
      required_param(params, "company", lang_text("Società", "Company code"));
  if (!company) return Err(company.error());
  if (auto known = require<Company>(state, *company); !known) return Err(known.error());

  const int32_t from = whole_param(params, "from", 0);
  const int32_t to = whole_param(params, "to", 0);
  // A range needs both ends; with one missing the transaction only shows what is open.
  if (from > 0 && to > 0) {
    if (from > to) {
      return Err(
          lang_text("Periodo 'da' successivo al periodo 'a'", "'From' period after 'to' period"));
    }
    erase_if(state.periods, [&](const PeriodCtl& p) { return p.company == *company; });
    state.periods.push_back({*company, from, to});
  }

  ReportTable t =
      new_report_table(same_text("OB52"), {{"company", both_langs("Società/Company"), 's'},
                                           {"from", both_langs("Da (AAAAPP)/From (YYYYPP)"), 's'},
                                           {"to", both_langs("A (AAAAPP)/To (YYYYPP)"), 's'}});
  for (const PeriodCtl& p : state.periods) {
    if (p.company != *company) continue;
    t.rows.push_back(
        {{"company", p.company}, {"from", std::to_string(p.from)}, {"to", std::to_string(p.to)}});
  }
  TxResult r = new_tx_result(lang_text("Periodi contabili aggiornati", "Posting periods updated"));
  r.main = std::move(t);
  return r;
}
