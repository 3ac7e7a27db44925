// The explorer's plan ignores the postings on purpose: it is what the straight line would give,
// so a student can hold it against what the depreciation runs posted. The capitalization month
// counts as a month of depreciation, and the plan stops at the first year with nothing left.
//
// The history sheet reads the journal once for all assets of the company, summing by asset id,
// rather than once per asset. An asset line counts only on an account reconciled for assets; it
// is an APC posting when its account is the acquisition account of any class (an asset moved
// between classes keeps its history), else a posting to accumulated depreciation.
#include "reports/asset_reports.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "aa/assets.h"
#include "docs/value_form.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

constexpr int64_t kLastPlanYear = 9999;

// Only the depreciation adds up: each year starts with the book value the one before ended with.
// A retired asset is off the books: nothing is left to depreciate, so it plans nothing.
ReportTable depreciation_plan(const Asset& a) {
  ReportTable t = new_report_table(fill(same_text("Asset Explorer {} – {}"), a.id, a.desc),
                                   {{"year", both_langs("Anno/Year"), 's'},
                                    {"start", both_langs("Valore inizio/Start NBV"), 'a'},
                                    {"dep", both_langs("Ammortamento/Depreciation"), 'a', kAdds},
                                    {"end", both_langs("Valore fine/End NBV"), 'a'}});
  if (a.cap_date.empty() || a.retired) return t;
  const int64_t first = year_of_date(a.cap_date);
  const int64_t pk = period_key(a.cap_date);
  // The whole years of the life, the part year of the start and the part year of the end; but
  // never past the last year a date can name, so that a life of a billion months (nothing
  // refuses one) gives a plan to year 9999 instead of a table that fills the memory.
  const int64_t last = std::min(first + a.life_m / 12 + 1, kLastPlanYear);
  double prev = 0.0;
  for (int64_t y = first; y <= last; ++y) {
    const int64_t months = (y - pk / 100) * 12 + 12 - pk % 100;
    double cum = 0.0;
    if (a.life_m > 0 && months >= 0) {
      cum = round_cents(std::min(static_cast<double>(months + 1) * (a.acq / a.life_m), a.acq));
    }
    const double dep = round_cents(cum - prev);
    if (dep <= 0 && prev >= a.acq) break;
    t.rows.push_back({{"year", y},
                      {"start", round_cents(a.acq - prev)},
                      {"dep", dep},
                      {"end", round_cents(a.acq - cum)}});
    prev = cum;
  }
  return t;
}

struct History {
  double start = 0.0;
  double add = 0.0;
  double ret = 0.0;
  double dep = 0.0;
};

}  // namespace

Result<TxResult> tx_aw01n(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<const Asset*> found = asset_param(ctx.state, params);
  if (!found) return Err(found.error());
  const Asset& a = **found;

  const AssetBookValues book = asset_book_values(a);
  std::vector<std::string> calc{
      fill(count_text(static_cast<double>(a.life_m),
                      "Valore acquisizione {} − fondo {} = valore netto {}. Piano a quote "
                      "costanti: {} / {} mese",
                      "APC {} − accumulated {} = NBV {}. Straight-line plan: {} / {} month",
                      "Valore acquisizione {} − fondo {} = valore netto {}. Piano a quote "
                      "costanti: {} / {} mesi",
                      "APC {} − accumulated {} = NBV {}. Straight-line plan: {} / {} months"),
           format_amount(book.acq), format_amount(book.accum), format_amount(book.nbv),
           format_amount(book.acq), std::to_string(a.life_m))};
  if (a.retired) {
    calc.push_back(fill(lang_text("Cespite dismesso il {}: nessun ammortamento pianificato",
                                  "Asset retired on {}: no depreciation planned"),
                        a.ret_date));
  }
  TxResult r = report_result(depreciation_plan(a), std::move(calc));
  r.data = {{"asset", asset_to_json(a)}, {"nbv", book.nbv}};
  return r;
}

Result<TxResult> tx_ar02(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;

  std::map<std::string_view, History> sums;
  for (const Asset& a : state.assets) {
    if (a.company == company) sums.try_emplace(a.id);
  }
  std::set<std::string_view> acquisition_accounts;
  for (const AssetClass& c : state.asset_classes) acquisition_accounts.insert(c.gl_acq);
  const ChartIndex chart = index_chart(state.gl);
  for (const JDoc& d : state.journal) {
    if (d.company != company || !d.ledger.empty()) continue;
    const int32_t posted = year_of_date(d.pdate);
    if (posted > year) continue;
    for (const Line& l : d.lines) {
      if (l.asset.empty()) continue;
      auto it = sums.find(l.asset);
      if (it == sums.end()) continue;
      const GlAccount* acc = find_account(chart, l.gl);
      if (!acc || acc->recon != "AA") continue;
      History& h = it->second;
      if (!acquisition_accounts.contains(l.gl)) {
        h.dep += l.amt;
      } else if (posted < year) {
        h.start += l.amt;
      } else if (l.amt > 0) {
        h.add += l.amt;
      } else {
        h.ret += l.amt;
      }
    }
  }

  ReportTable t = new_report_table(
      fill(lang_text("Libro cespiti (asset history sheet) {}", "Asset history sheet {}"),
           std::to_string(year)),
      {{"asset", both_langs("Cespite/Asset"), 's'},
       {"cls", both_langs("Classe/Class"), 's'},
       {"desc", both_langs("Descr./Description"), 's'},
       {"apc_start", both_langs("Costo inizio/APC start"), 'a', kAdds},
       {"add", both_langs("Acquisizioni/Additions"), 'a', kAdds},
       {"ret", both_langs("Dismissioni/Retirements"), 'a', kAdds},
       {"apc_end", both_langs("Costo fine/APC end"), 'a', kAdds},
       {"dep", both_langs("Fondo/Accum. dep."), 'a', kAdds},
       {"nbv", both_langs("Netto/NBV"), 'a', kAdds}});
  for (const Asset& a : state.assets) {
    if (a.company != company) continue;
    const History& h = sums.at(a.id);
    const double apc_end = round_cents(h.start + h.add + h.ret);
    t.rows.push_back({{"add", round_cents(h.add)},
                      {"apc_end", apc_end},
                      {"apc_start", round_cents(h.start)},
                      {"asset", a.id},
                      {"cls", a.cls},
                      {"dep", round_cents(h.dep)},
                      {"desc", a.desc},
                      {"nbv", round_cents(h.dep + apc_end)},
                      {"ret", round_cents(h.ret)}});
  }
  return report_result(
      std::move(t),
      {lang_text("Costo fine = costo inizio + acquisizioni − dismissioni; Netto = costo fine − "
                 "fondo ammortamento",
                 "APC end = APC start + additions − retirements; NBV = APC end − accumulated "
                 "depreciation")});
}
