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

  Result<int32_t> from = whole_param(params, "from", 0);
  if (!from) return Err(from.error());
  Result<int32_t> to = whole_param(params, "to", 0);
  if (!to) return Err(to.error());
  // A range needs both ends; with one or both missing the transaction only shows what is open,
  // and says so.
  const bool both = *from > 0 && *to > 0;
  bool changed = false;
  if (both) {
    if (*from > *to) {
      return Err(
          lang_text("Periodo 'da' successivo al periodo 'a'", "'From' period after 'to' period"));
    }
    const PeriodCtl wanted{*company, *from, *to};
    size_t held = 0;
    bool same = true;
    for (const PeriodCtl& p : state.periods) {
      if (p.company != *company) continue;
      ++held;
      same = same && p.from == wanted.from && p.to == wanted.to;
    }
    changed = held != 1 || !same;
    if (changed) {
      erase_if(state.periods, [&](const PeriodCtl& p) { return p.company == *company; });
      state.periods.push_back(wanted);
    }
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
  // The message says what happened: the change, or that nothing changed and why.
  std::string message;
  char type = 'S';
  if (changed) {
    message = lang_text("Periodi contabili aggiornati", "Posting periods updated");
  } else if (both) {
    message = fill(lang_text("Periodi contabili invariati: la società {} ha già aperti i periodi "
                             "da {} a {}",
                             "Posting periods unchanged: company code {} already has periods {} "
                             "to {} open"),
                   *company, std::to_string(*from), std::to_string(*to));
  } else if (*from > 0 || *to > 0) {
    message = lang_text("Periodi contabili invariati: per aprirli indicare sia 'da' sia 'a'",
                        "Posting periods unchanged: enter both 'from' and 'to' to open them");
    type = 'W';
  } else {
    message = fill(lang_text("Periodi contabili aperti della società {}",
                             "Open posting periods of company code {}"),
                   *company);
  }
  TxResult r = new_tx_result(std::move(message));
  r.type = type;
  r.main = std::move(t);
  return r;
}
