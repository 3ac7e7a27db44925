// The lines are listed in journal order as they were posted, values as stored: a settlement
// shows as the credit it is, so an order settled in full totals zero. The list spans every company
// code, and a document number is only unique within one, so each row names its company; the
// total is given per company, in its currency. The partner
// column names the sending cost center of an allocation before the business partner of an invoice.
#include "reports/cost_line_items.h"

#include <map>
#include <string>
#include <utility>

#include "engine/calculations.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_ksb1(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant) {
  const State& state = ctx.state;
  const bool orders = variant == "ORD";
  const std::string obj = json_text(params, "obj");

  ReportTable t = new_report_table(
      orders ? lang_text("Partite singole ordini (KOB1)", "Order line items (KOB1)")
             : lang_text("Partite singole centri di costo (KSB1)", "Cost center line items (KSB1)"),
      {{"obj", both_langs("Oggetto/Object"), 's'},
       {"company", both_langs("Società/Company"), 's'},
       {"doc", same_text("Doc."), 's'},
       {"pdate", both_langs("Data/Date"), 'd'},
       {"gl", both_langs("Elem. costo/Cost elem."), 's'},
       {"text", both_langs("Descr./Description"), 's'},
       {"amt", both_langs("Valore/Value"), 'a', kAdds},
       {"qty", both_langs("Qtà/Qty"), 'n'},
       {"partner", same_text("Partner"), 's'},
       {"src", both_langs("Origine/Source"), 's'}});
  const ChartIndex chart = index_chart(state.gl);
  std::map<std::string, double> totals;  // by company: one currency each
  for (const JDoc& d : state.journal) {
    if (!in_every_ledger(d)) continue;
    for (const Line& l : d.lines) {
      const std::string& object = orders ? l.order : l.cc;
      if (object.empty() || (!obj.empty() && object != obj)) continue;
      const GlAccount* acc = find_account(chart, l.gl);
      // A cost center's costs are its cost lines: an acquisition carries the asset's cost center
      // on the asset's balance-sheet account, and is no cost of it.
      if (!orders && !counts_as_cost(acc)) continue;
      t.rows.push_back({{"amt", l.amt},
                        {"company", d.company},
                        {"doc", entry_key(d)},
                        {"gl", l.gl},
                        {"obj", object},
                        {"partner", l.sender.empty() ? l.bp : l.sender},
                        {"pdate", d.pdate},
                        {"qty", l.qty},
                        {"src", d.src},
                        {"text", acc ? acc->text : std::string()}});
      totals[d.company] += l.amt;
    }
  }
  adds_within_one(t, "company", {"amt"});
  std::vector<std::string> calc =
      company_totals(state, totals, [](const std::string& company, const std::string& amount) {
        return fill(lang_text("Totale {} = {}", "Total {} = {}"), company, amount);
      });
  if (calc.empty()) calc.push_back(fill(lang_text("Totale = {}", "Total = {}"), format_amount(0)));
  return report_result(std::move(t), std::move(calc));
}
