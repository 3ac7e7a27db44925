// Groups are summed unrounded in a map keyed by the group's text, whose byte order is the rows'
// order, and rounded once when a row is written. Both reports count the documents of all ledgers
// only, of the fiscal year asked for (today's when none is given).
//
// KE30 reads two kinds of account by their number, not by the chart: revenue on the sales
// accounts (41...), whose billed quantity is negative like the credit, and the cost of goods
// sold. A group is made by any line that carries its key, so a customer's receivable line opens
// its group even though only the revenue and the cost fill it; a group left at zero is not a row.
// KE5Z takes every profit-and-loss account of the chart: revenue and other income (4... and the
// gains on 72...) against everything else, on the profit center the posting engine stored on the
// line; every group it meets is a row, the lines without a profit center included. Profit centers
// are the group's, so a row is a profit center in one company: its figures are in that company's
// currency and never add euros to dollars.
#include "reports/margins.h"

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

bool counted(const JDoc& d, int32_t year) { return d.year == year && d.ledger.empty(); }

// The groupings of KE30, by the key the form sends, with the word its title uses.
struct Grouping {
  std::string_view key;
  std::string_view it;
  std::string_view en;
};
constexpr Grouping kGroupings[] = {
    {"customer", "cliente", "customer"},
    {"material", "materiale", "material"},
    {"pc", "profit center", "profit center"},
};

struct Margin {
  double rev = 0.0;
  double cogs = 0.0;
  double qty = 0.0;
};

// The name of a segment: the material's description, the profit center's or the partner's name.
std::string segment_name(const State& state, const std::string& by, const std::string& key) {
  if (by == "material") {
    const Material* m = find<Material>(state, key);
    return m ? m->desc : std::string();
  }
  if (by == "pc") {
    const ProfitCenter* pc = find<ProfitCenter>(state, key);
    return pc ? pc->name : std::string();
  }
  const Bp* bp = find<Bp>(state, key);
  return bp ? bp->name : std::string();
}

struct ProfitAndLoss {
  double rev = 0.0;
  double cost = 0.0;
};

}  // namespace

Result<TxResult> tx_ke30(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  const std::string by = utf8_lower(text_param(params, "by", "customer"));
  const Grouping* grouping = nullptr;
  for (const Grouping& g : kGroupings) {
    if (by == g.key) grouping = &g;
  }
  // Any other text would group by customer under a title that names it.
  if (grouping == nullptr) {
    return Err(fill(lang_text("Raggruppamento {} sconosciuto: indicare customer (cliente), "
                              "material (materiale) o pc (profit center)",
                              "Unknown grouping {}: enter customer, material or pc (profit "
                              "center)"),
                    text_param(params, "by", "")));
  }
  const auto key_of = [&by](const Line& l) -> const std::string& {
    if (by == "material") return l.material;
    if (by == "pc") return l.pc;
    return l.customer;
  };

  std::map<std::string, Margin> groups;
  for (const JDoc& d : state.journal) {
    if (!counted(d, year) || d.company != company) continue;
    for (const Line& l : d.lines) {
      const std::string& key = key_of(l);
      if (key.empty()) continue;
      Margin& g = groups[key];
      if (l.gl.starts_with("41")) {
        g.rev -= l.amt;
        g.qty -= l.qty;
      } else if (l.gl == kCostOfGoodsSold) {
        g.cogs += l.amt;
      }
    }
  }

  ReportTable t =
      new_report_table(fill(lang_text("Analisi margini {} per {}", "Margin analysis {} by {}"),
                            std::to_string(year), lang_text(grouping->it, grouping->en)),
                       {{"key", both_langs("Segmento/Segment"), 's'},
                        {"name", both_langs("Nome/Name"), 's'},
                        {"qty", both_langs("Qtà/Qty"), 'n'},
                        {"rev", both_langs("Ricavi/Revenue"), 'a', kAdds},
                        {"cogs", both_langs("Costo venduto/COGS"), 'a', kAdds},
                        {"margin", both_langs("Margine/Margin"), 'a', kAdds},
                        {"pct", both_langs("Margine %/Margin %"), 'n'}});
  double rev = 0.0;
  double cogs = 0.0;
  for (const auto& [key, g] : groups) {
    if (g.rev == 0 && g.cogs == 0) continue;
    const double margin = g.rev - g.cogs;
    t.rows.push_back({{"cogs", round_cents(g.cogs)},
                      {"key", key},
                      {"margin", round_cents(margin)},
                      {"name", segment_name(state, by, key)},
                      {"pct", g.rev != 0 ? std::round(margin / g.rev * 100 * 10) / 10 : 0.0},
                      {"qty", round_qty(g.qty)},
                      {"rev", round_cents(g.rev)}});
    rev += g.rev;
    cogs += g.cogs;
  }
  return report_result(
      std::move(t),
      {fill(lang_text("Margine di contribuzione = ricavi {} − costo del venduto {} = {}",
                      "Contribution margin = revenue {} − COGS {} = {}"),
            format_amount(rev), format_amount(cogs), format_amount(rev - cogs)),
       lang_text("Nel Margin Analysis di S/4HANA gli attributi di mercato (cliente, materiale) "
                 "sono campi delle righe del giornale universale: nessuna riconciliazione FI-CO",
                 "In S/4HANA Margin Analysis market attributes (customer, material) are fields "
                 "of universal journal lines: no FI-CO reconciliation")});
}

Result<TxResult> tx_ke5z(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  const ChartIndex chart = index_chart(state.gl);

  std::map<std::pair<std::string, std::string>, ProfitAndLoss> groups;  // (pc, company)
  for (const JDoc& d : state.journal) {
    if (!counted(d, year)) continue;
    for (const Line& l : d.lines) {
      const GlAccount* acc = find_account(chart, l.gl);
      if (!acc || acc->typ != "PL") continue;
      ProfitAndLoss& g = groups[{l.pc, d.company}];
      if (l.gl.starts_with("4") || l.gl.starts_with("72")) {
        g.rev -= l.amt;
      } else {
        g.cost += l.amt;
      }
    }
  }

  ReportTable t = new_report_table(
      fill(lang_text("Profit center {}", "Profit centers {}"), std::to_string(year)),
      {{"pc", same_text("Profit center"), 's'},
       {"name", both_langs("Nome/Name"), 's'},
       {"company", both_langs("Società/Company"), 's'},
       {"curr", both_langs("Divisa/Currency"), 's'},
       {"rev", both_langs("Ricavi/Revenue"), 'a', kAdds},
       {"cost", both_langs("Costi/Costs"), 'a', kAdds},
       {"result", both_langs("Risultato/Result"), 'a', kAdds}});
  for (const auto& [key, g] : groups) {
    const auto& [pc, company] = key;
    const ProfitCenter* found = find<ProfitCenter>(state, pc);
    const Company* co = find<Company>(state, company);
    t.rows.push_back({{"company", company},
                      {"cost", round_cents(g.cost)},
                      {"curr", co ? co->curr : std::string()},
                      {"name", found ? found->name : std::string()},
                      {"pc", pc},
                      {"result", round_cents(g.rev - g.cost)},
                      {"rev", round_cents(g.rev)}});
  }
  adds_within_one(t, "curr", {"rev", "cost", "result"});
  return report_result(
      std::move(t),
      {lang_text("Il profit center è derivato su ogni riga (da centro di costo, ordine o "
                 "materiale): il conto economico per PC è una semplice aggregazione del giornale "
                 "universale",
                 "The profit center is derived on each line (from cost center, order or "
                 "material): the P&L by PC is a simple aggregation of the universal journal")});
}
