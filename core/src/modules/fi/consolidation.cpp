// Sums per financial-statement label and company in one pass over each company's journal; the
// labels are the request's language, so the map's order is the listing's.
#include "fi/consolidation.h"

#include <map>

#include "engine/fs_group.h"
#include "engine/fx.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

Result<TxResult> tx_cxe(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  std::string group_curr = utf8_upper(json_text(params, "group_curr"));
  if (group_curr.empty()) group_curr = "EUR";
  const std::string key_date = std::to_string(year) + "-12-31";
  // The labels are the texts of the request's language, so the rows' order follows the language.
  const std::string intercompany = lang_text("Partite infragruppo", "Intercompany items");
  // Earlier years' profit and loss has been carried into retained earnings, as the trial balance
  // carries it: left out, the rows of a year would no longer add up to 0.
  GlAccount retained;
  retained.id = kRetainedEarnings;
  retained.typ = "BS";
  const FsGroup equity = fs_group_of_account(retained);
  const std::string equity_label = lang_text(equity.it, equity.en);

  std::vector<std::string> calc;
  std::map<std::string, std::map<std::string, double>> sums;  // label -> company -> amount
  for (const Company& co : state.companies) {
    const double rate = fx_rate(state, co.curr, group_curr, key_date);
    if (co.curr != group_curr) {
      calc.push_back(fill(lang_text("Conversione {} {}→{} al cambio {} (semplificato: unico cambio "
                                    "di chiusura)",
                                    "Translation {} {}→{} at rate {} (simplified: single closing "
                                    "rate)"),
                          co.code, co.curr, group_curr, plain_number(rate)));
    }
    for (const JDoc& d : state.journal) {
      if (d.company != co.code || !d.ledger.empty()) continue;
      const int32_t y = year_of_date(d.pdate);
      if (y > year) continue;
      for (const Line& l : d.lines) {
        const GlAccount* acc = find<GlAccount>(state, l.gl);
        if (acc == nullptr || acc->typ == "SEC") continue;
        std::string label;
        if (acc->typ == "PL" && y < year) {
          label = equity_label;
        } else if (!l.partner.empty()) {
          label = intercompany;
        } else {
          FsGroup g = fs_group_of_account(*acc);
          label = lang_text(g.it, g.en);
        }
        sums[label][co.code] += l.amt * rate;
      }
    }
  }

  // The intercompany items are eliminated whole; what they leave when the two sides do not match
  // (translated at different rates, or booked by one side only) stands in equity, so that the
  // consolidated rows still add up to 0.
  auto row_value = [&](const std::map<std::string, double>& by_company, const Company& co) {
    auto it = by_company.find(co.code);
    return it == by_company.end() ? 0.0 : round_cents(it->second);
  };
  double residual = 0.0;
  if (auto ic = sums.find(intercompany); ic != sums.end()) {
    for (const Company& co : state.companies) residual += row_value(ic->second, co);
    residual = round_cents(residual);
    if (residual != 0) sums[equity_label];
  }

  std::vector<ReportCol> cols{{"grp", both_langs("Voce/Item"), 's'}};
  for (const Company& co : state.companies) cols.push_back({co.code, co.code, 'a', kAdds});
  cols.push_back({"elim", both_langs("Eliminazioni/Eliminations"), 'a', kAdds});
  cols.push_back({"cons", both_langs("Consolidato/Consolidated"), 'a', kAdds});
  ReportTable t = new_report_table(
      fill(lang_text("Consolidato di gruppo {} ({})", "Group consolidation {} ({})"),
           std::to_string(year), group_curr),
      std::move(cols));
  for (const auto& [label, by_company] : sums) {
    nlohmann::json row = nlohmann::json::object();
    row["grp"] = label;
    double total = 0.0;
    for (const Company& co : state.companies) {
      const double v = row_value(by_company, co);
      row[co.code] = v;
      total += v;
    }
    const double elim = label == intercompany ? -total : (label == equity_label ? residual : 0.0);
    row["elim"] = round_cents(elim);
    row["cons"] = round_cents(total + elim);
    t.rows.push_back(std::move(row));
  }
  calc.push_back(lang_text(
      "Eliminazione infragruppo: crediti/debiti e ricavi/costi con partner di gruppo (campo "
      "Trading Partner) vengono eliminati; un residuo indica differenze di riconciliazione "
      "intercompany",
      "Intercompany elimination: receivables/payables and revenue/expenses with a group trading "
      "partner are eliminated; a residual indicates intercompany reconciliation differences"));
  if (residual != 0) {
    calc.push_back(fill(lang_text("Differenza delle partite infragruppo eliminate {} (cambi o "
                                  "riconciliazione) iscritta nel patrimonio netto",
                                  "Difference of the eliminated intercompany items {} (exchange "
                                  "rates or reconciliation) shown in equity"),
                        format_amount(residual)));
  }
  return report_result(std::move(t), std::move(calc));
}
