#include "fi/dunning.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/numbers.h"
#include "fi/open_items.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

struct Level {
  int32_t level;
  double charge;
};

Level level_for(int64_t max_days_overdue) {
  if (max_days_overdue > 30) return {3, 25};
  if (max_days_overdue < 15) return {1, 0};
  return {2, 10};
}

}  // namespace

Result<TxResult> tx_f150(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<std::string> run_date = date_param(params, "run_date", ctx.today);
  if (!run_date) return Err(run_date.error());
  const std::string run = next_number(state, "DUN", 1);
  const int64_t today = day_number(*run_date);

  ReportTable table =
      new_report_table(fill(lang_text("Solleciti del {}", "Dunning notices of {}"), *run_date),
                       {{"cust", "Cliente/Customer", 's'},
                        {"name", "Nome/Name", 's'},
                        {"items", "Partite/Items", 'n'},
                        {"days", "Max gg ritardo/Max days overdue", 'n'},
                        {"level", "Livello/Level", 'n'},
                        {"amt", "Scaduto/Overdue", 'a', kAdds},
                        {"fee", "Spese/Charges", 'a', kAdds}});
  // A due date that is not a date counts as day 0, so such an item is long overdue. Credit lines
  // are never overdue; those that name an overdue item (a partial payment, a credit memo) lower
  // what the letter claims, so that it claims what is still open of the overdue items.
  const OpenItemsByPartner open = open_items_by_partner(state, company, "AR");
  std::set<std::string_view> seen;
  for (size_t c = 0; c < state.bps.size(); ++c) {
    const Bp& customer = state.bps[c];
    if (!customer.cust || !seen.insert(customer.id).second) continue;
    auto items = open.find(customer.id);
    if (items == open.end()) continue;
    // Each item names its entry by the key the program's links write: numbers start again every
    // year, so a number alone would not tell this year's invoice from last year's.
    DunNotice notice{run, *run_date, customer.id, 0, 0.0, {}, company};
    double sum = 0.0;
    int64_t max_days = 0;
    std::set<std::string_view> overdue;
    for (const ItemPos& p : items->second) {
      const JDoc& entry = state.journal[p.entry];
      const Line& item = entry.lines[p.line];
      const int64_t days = today - day_number(item.due);
      if (days <= 0 || !(item.amt > 0)) continue;
      sum += item.amt;
      max_days = std::max(max_days, days);
      notice.items.push_back(entry_key(entry));
      overdue.insert(entry.doc);
    }
    if (notice.items.empty()) continue;
    for (const ItemPos& p : items->second) {
      const Line& item = state.journal[p.entry].lines[p.line];
      if (item.amt < 0 && overdue.contains(item.refdoc)) sum += item.amt;
    }
    notice.amount = round_cents(sum);
    if (!(notice.amount > 0)) continue;
    const Level level = level_for(max_days);
    notice.level = level.level;
    state.bps.mut(c).dun_level = level.level;
    table.rows.push_back({{"cust", customer.id},
                          {"name", customer.name},
                          {"items", notice.items.size()},
                          {"days", max_days},
                          {"level", level.level},
                          {"amt", notice.amount},
                          {"fee", level.charge}});
    state.dunning.push_back(std::move(notice));
  }

  TxResult r = new_tx_result(
      fill(count_text(table.rows.size(), "Sollecito {} eseguito: {} lettera",
                      "Dunning run {} executed: {} letter", "Sollecito {} eseguito: {} lettere",
                      "Dunning run {} executed: {} letters"),
           run, std::to_string(table.rows.size())));
  r.tables.push_back(std::move(table));
  return with_calc(
      std::move(r),
      {lang_text("Procedura di sollecito: livello 1 = scaduto 1-14 gg, livello 2 = 15-30 gg (spese "
                 "10), livello 3 = oltre 30 gg (spese 25). Il livello viene salvato nel BP.",
                 "Dunning procedure: level 1 = 1-14 days overdue, level 2 = 15-30 days (charge "
                 "10), level 3 = over 30 days (charge 25). Level is stored in the BP.")});
}
