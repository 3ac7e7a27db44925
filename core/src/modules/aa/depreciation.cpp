/*
 * Turns the depreciation gaps of one company's assets into a single entry, two opposite lines per
 * asset. One loop fills the report table, the calculation lines, the entry and a list of positions
 * with amounts, changing no asset. Only after post_document accepts the entry does a second loop
 * add the amounts to accum and the period to dep_posted, so a refusal or a test run leaves the
 * assets as they were. The next run builds on both: accum decides how much is still due,
 * dep_posted how far back a run may go.
 */
#include "aa/depreciation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "aa/assets.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "model/accounts.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// The calculation lines name at most this many assets; a run over many assets posts them all.
constexpr size_t kExplainedAssets = 5;

// The depreciation planned up to the end of the period: one month's share for every month from
// the capitalization month to the period, both included, and never more than the value.
double planned_depreciation(const Asset& a, int64_t year, int64_t period) {
  // An asset not yet capitalized has no start month, and a life of 0 would divide by zero below.
  if (a.cap_date.empty() || a.life_m <= 0) return 0.0;
  const int64_t cap = period_key(a.cap_date);
  // Months after the capitalization month, from keys of year times 100 plus month: capitalized in
  // 2024-11 and run for 2025/2 gives (2025 - 2024) * 12 + 2 - 11 = 3.
  const int64_t elapsed = (year - cap / 100) * 12 + period - cap % 100;
  if (elapsed < 0) return 0.0;
  // Rounding the running total instead of a monthly share keeps cents from drifting: 1000 over 36
  // months plans 27.78, 55.56 and 83.33, so the third month posts 27.77.
  return round_cents(std::min(static_cast<double>(elapsed + 1) * a.acq / a.life_m, a.acq));
}

}  // namespace

Result<TxResult> tx_afab(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<PeriodRun> run = period_run_param(params, ctx.today);
  if (!run) return Err(run.error());
  const bool test = json_flag(params, "test");
  const std::string year = std::to_string(run->year);
  const std::string period = std::to_string(run->period);
  // Runs go forward in time: a run for an earlier period than the last one would post a negative
  // catch-up dated before the depreciation it takes back.
  const int32_t key = static_cast<int32_t>(int64_t{run->year} * 100 + run->period);
  // The scan includes retired assets, so a period posted for the company still counts after the
  // assets that had it have left.
  int32_t last = 0;
  for (const Asset& a : state.assets) {
    if (a.company != company) continue;
    for (int32_t p : a.dep_posted) last = std::max(last, p);
  }
  // An equal period passes, so a month can be run again to pick up assets acquired since; test
  // runs are refused here too.
  if (key < last) {
    return Err(
        fill(lang_text("Ammortamento già eseguito fino al periodo {}/{} della società {}: un "
                       "periodo precedente non può più essere eseguito",
                       "Depreciation has already run up to period {}/{} of company code "
                       "{}: an earlier period can no longer be run"),
             std::to_string(last % 100), std::to_string(last / 100), company));
  }

  ReportTable table =
      new_report_table(fill(lang_text("Ammortamenti {}/{}", "Depreciation {}/{}"), period, year),
                       {{"asset", both_langs("Cespite/Asset"), 's'},
                        {"desc", both_langs("Descr./Description"), 's'},
                        {"acq", both_langs("Valore acq./APC"), 'a', kAdds},
                        {"life", both_langs("Vita (mesi)/Life (m)"), 'n'},
                        {"planned", both_langs("Pianificato cum./Planned cum."), 'a', kAdds},
                        {"posted", both_langs("Già registrato/Posted"), 'a', kAdds},
                        {"dep", both_langs("Da registrare/To post"), 'a', kAdds}});
  std::vector<std::string> calc{
      lang_text("Quota mensile = valore acquisizione / vita utile in mesi; si registra la "
                "differenza tra ammortamento pianificato cumulato e già registrato (recupero "
                "automatico dei periodi saltati)",
                "Monthly rate = acquisition value / useful life in months; the difference between "
                "planned cumulative and posted depreciation is posted (missed periods are caught "
                "up)")};

  JDoc entry;
  entry.company = company;
  entry.typ = "AF";
  entry.pdate = run->month_end;
  entry.text = fill("AFAB {}/{}", period, year);
  entry.user = ctx.user;
  entry.src = "AFAB";
  // Positions in state.assets rather than numbers: two companies may hold the same number.
  std::vector<std::pair<size_t, double>> posted;
  for (size_t i = 0; i < state.assets.size(); ++i) {
    const Asset& a = state.assets[i];
    // Retirement has already taken the asset's values off the accounts, so there is nothing left
    // to depreciate.
    if (a.company != company || a.retired || !(a.acq > 0)) continue;
    const double planned = planned_depreciation(a, run->year, run->period);
    // A later acquisition raises the plan for past months too: 1200 over 12 months with 300 posted
    // after three, then 600 more, plans 600 for the fourth month and posts 300.
    const double dep = round_cents(planned - a.accum);
    table.rows.push_back({{"asset", a.id},
                          {"desc", a.desc},
                          {"acq", a.acq},
                          {"life", a.life_m},
                          {"planned", planned},
                          {"posted", a.accum},
                          {"dep", dep}});
    if (std::abs(dep) < 0.01) continue;
    Result<const AssetClass*> klass = asset_class_of(state, a);
    // One missing class refuses the whole run, but only when that asset has a gap to post.
    if (!klass) return Err(klass.error());
    Line expense = amount_line(kDepreciation, dep);
    expense.cc = a.cc;
    expense.asset = a.id;
    Line accumulated = amount_line((*klass)->gl_dep, -dep);
    accumulated.asset = a.id;
    entry.lines.push_back(std::move(expense));
    entry.lines.push_back(std::move(accumulated));
    if (posted.size() < kExplainedAssets) {
      calc.push_back(fill(lang_text("{}: {} / {} × mesi trascorsi = {} − già registrato {} = {}",
                                    "{}: {} / {} × elapsed months = {} − posted {} = {}"),
                          a.id, format_amount(a.acq), std::to_string(a.life_m),
                          format_amount(planned), format_amount(a.accum), format_amount(dep)));
    }
    posted.emplace_back(i, dep);
  }

  TxResult r;
  if (posted.empty() || test) {
    r = new_tx_result(
        posted.empty()
            ? lang_text("Nessun ammortamento da registrare (esecuzione ripetuta?)",
                        "No depreciation to post (repeat run?)")
            : lang_text("Esecuzione di test: nessuna registrazione", "Test run: nothing posted"));
    r.type = 'I';
  } else {
    Result<std::string> doc = post_document(state, std::move(entry));
    if (!doc) return Err(doc.error());
    for (const auto& [i, dep] : posted) {
      Asset& a = state.assets.mut(i);
      a.accum = round_cents(a.accum + dep);
      // An asset without a gap gets no key, so a run that posts nothing does not move the limit
      // checked at the start.
      a.dep_posted.push_back(key);
    }
    r = new_tx_result(fill(lang_text("Ammortamenti registrati con documento {}",
                                     "Depreciation posted with document {}"),
                           *doc));
    // Relies on the entry just posted being the last in the journal.
    r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  }
  r.main = std::move(table);
  return with_calc(std::move(r), std::move(calc));
}
