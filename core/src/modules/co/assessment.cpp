/*
 * Stores percentage splits of a cost center and applies them to one month's costs. tx_ksu1
 * validates the whole cycle before touching state.cycles; tx_ksu5 finds it again by its
 * upper-cased id, measures the sender with period_balance, and fills the report rows, the
 * explanation and the journal entry in one loop. Test and real runs share everything up to
 * post_document, so a test shows the amounts a posting would carry. No flag marks a cycle as run
 * for a period: only the journal shows it.
 */
#include "co/assessment.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/calculations.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

// What the cost center holds in the month: every line on it of an account that counts as a cost,
// in the leading ledger, whose entry posts in that month. One pass over the journal.
double period_balance(const State& state, std::string_view cc, int64_t key) {
  const ChartIndex chart = index_chart(state.gl);
  double sum = 0.0;
  for (const JDoc& d : state.journal) {
    // An empty ledger field means the leading ledger, so entries of other ledgers are skipped. The
    // key has to be built as period_key builds it, year × 100 + month.
    if (!d.ledger.empty() || period_key(d.pdate) != key) continue;
    for (const Line& l : d.lines) {
      if (l.cc != cc) continue;
      if (counts_as_cost(find_account(chart, l.gl))) sum += l.amt;
    }
  }
  // Rounding clears the binary residue of a long sum. Without it a fully allocated sender could
  // keep a tiny positive balance and pass the total > 0 test in tx_ksu5.
  return round_cents(sum);
}

}  // namespace

Result<TxResult> tx_ksu1(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id = required_param(params, "id", lang_text("Ciclo", "Cycle"));
  if (!id) return Err(id.error());
  Cycle cycle;
  cycle.id = utf8_upper(*id);
  Result<std::string> sender =
      required_param(params, "sender", lang_text("CdC emittente", "Sender cost center"));
  if (!sender) return Err(sender.error());
  Result<const CostCenter*> sender_cc = require<CostCenter>(std::as_const(state), *sender);
  if (!sender_cc) return Err(sender_cc.error());
  // Copied out of the cost center because every receiver below is checked against it.
  const std::string company = (*sender_cc)->company;
  cycle.sender = std::move(*sender);
  // Receivers may repeat and a share may be 0 or negative: only the total must be 100.
  double sum = 0.0;
  const std::vector<nlohmann::json> receivers = lines_param(params, "receivers");
  for (size_t i = 0; i < receivers.size(); ++i) {
    const nlohmann::json& el = receivers[i];
    Result<std::string> cc =
        required_param(el, "cc", lang_text("CdC ricevente", "Receiver cost center"));
    if (!cc) return Err(cc.error());
    // A sender among its receivers would be charged back what it passes on, and have costs to
    // allocate again at every run of the period.
    if (*cc == cycle.sender) {
      return Err(fill(lang_text("Il CdC emittente {} non può essere anche ricevente",
                                "Sender cost center {} cannot also be a receiver"),
                      *cc));
    }
    // Receivers must belong to the sender's company because tx_ksu5 posts the whole split as one
    // entry of that company.
    if (auto found = require_cost_center_of(state, *cc, company); !found) {
      return Err(found.error());
    }
    Result<double> given = line_number_param(el, "pct", i + 1);
    if (!given) return Err(given.error());
    const double pct = *given;
    sum += pct;
    cycle.receivers.emplace_back(std::move(*cc), pct);
  }
  // The tolerance admits shares that cannot be written exactly: three times 33.333 is 99.999 and
  // passes. The small gap does no harm at posting, since tx_ksu5 gives the last receiver the
  // remainder and not its percentage.
  if (cycle.receivers.empty() || std::abs(sum - 100) > 0.01) {
    // Shown to six decimals: 50 + 50.02 is 100.02 to the student, not 100.02000000000001.
    return Err(fill(lang_text("Le percentuali dei riceventi devono sommare 100 (ora {})",
                              "Receiver percentages must total 100 (now {})"),
                    plain_number(std::round(sum * 1e6) / 1e6)));
  }
  // Reached only after every check has passed, so a refused input leaves the stored cycle of the
  // same id in place.
  erase_if(state.cycles, [&](const Cycle& c) { return c.id == cycle.id; });
  cycle.text = json_text(params, "text");
  // The message needs the id after the cycle has been moved into the list.
  const std::string saved = cycle.id;
  state.cycles.push_back(std::move(cycle));
  return new_tx_result(
      fill(lang_text("Ciclo di ripartizione {} salvato", "Assessment cycle {} saved"), saved));
}

Result<TxResult> tx_ksu5(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> typed = required_param(params, "cycle", lang_text("Ciclo", "Cycle"));
  if (!typed) return Err(typed.error());
  const std::string id = utf8_upper(*typed);
  const Cycle* found = find<Cycle>(std::as_const(state), id);
  if (found == nullptr) {
    return Err(fill(lang_text("Ciclo {} non esiste (KSU1)", "Cycle {} does not exist (KSU1)"), id));
  }
  // A copy: posting appends to the journal, never to the cycles, but the entry outlives the loop.
  const Cycle cycle = *found;
  Result<PeriodRun> run = period_run_param(params, ctx.today);
  if (!run) return Err(run.error());
  const bool test = json_flag(params, "test");
  const std::string year = std::to_string(run->year);
  const std::string period = std::to_string(run->period);

  // Year 2024 and period 3 give the key 202403.
  const double total = period_balance(state, cycle.sender, int64_t{run->year} * 100 + run->period);
  TxResult r;
  r.main = new_report_table(
      fill(lang_text("Ripartizione {} periodo {}/{}", "Assessment {} period {}/{}"), id, period,
           year),
      {{"cc", both_langs("Ricevente/Receiver"), 's'},
       {"pct", same_text("%"), 'n'},
       {"amt", both_langs("Importo/Amount"), 'a', kAdds}});
  r.calc.push_back(fill(lang_text("Costi del CdC emittente {} nel periodo = {}",
                                  "Sender cost center {} costs in period = {}"),
                        cycle.sender, format_amount(total)));
  // 'I' covers both outcomes that post nothing, no costs and a test run; only a successful posting
  // changes it to 'S'.
  r.type = 'I';
  // A negative balance stops here as well as zero, so a net credit on the sender is not passed on.
  // The report comes back with its headings and the calculated balance but no rows.
  if (!(total > 0)) {
    r.message = lang_text("Nessun costo da ripartire (saldo emittente nullo o già ripartito)",
                          "No costs to allocate (sender balance zero or already allocated)");
    return r;
  }
  // The cycle keeps only the sender's id, so the company for the entry is looked up at each run.
  Result<const CostCenter*> sender = require<CostCenter>(std::as_const(state), cycle.sender);
  if (!sender) return Err(sender.error());

  JDoc entry;
  entry.company = (*sender)->company;
  entry.typ = "CO";
  entry.src = "CO";
  // Dated at the end of the month being run, so the credit falls into the same period that
  // period_balance adds up. With another month's date a repeat run would find the costs still
  // there.
  entry.pdate = run->month_end;
  entry.text = fill("KSU5 {}", id);
  entry.user = ctx.user;
  // One credit carries the full total; the debits built in the loop must add up to exactly this
  // amount for the entry to balance.
  Line credit = amount_line(kAssessment, -total);
  credit.cc = cycle.sender;
  entry.lines.push_back(std::move(credit));
  // Sum of the amounts handed out so far, from which the last receiver's share is derived. With
  // 100.00 split 33.333, 33.333 and 33.334, the first two get 33.33 each, given reaches 66.66 and
  // the last gets 33.34. Rounding its own percentage would give 33.33 and leave the entry one cent
  // short.
  double given = 0.0;
  for (size_t i = 0; i < cycle.receivers.size(); ++i) {
    const auto& [cc, pct] = cycle.receivers[i];
    const bool last = i + 1 == cycle.receivers.size();
    const double amount = last ? round_cents(total - given) : round_cents(pct * total / 100);
    given += amount;
    r.main->rows.push_back({{"cc", cc}, {"pct", pct}, {"amt", amount}});
    r.calc.push_back(fill(same_text("{}: {} × {}% = {}"), cc, format_amount(total),
                          plain_number(pct), format_amount(amount)));
    Line debit = amount_line(kAssessment, amount);
    debit.cc = cc;
    debit.sender = cycle.sender;
    entry.lines.push_back(std::move(debit));
  }
  // The finished entry is simply dropped here. Nothing before this point writes to State, so a
  // test can be repeated freely and has no effect on a later real run.
  if (test) {
    r.message = lang_text("Esecuzione di test", "Test run");
    return r;
  }

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());
  r.type = 'S';
  r.message = fill(
      lang_text("Ripartizione eseguita: documento {}", "Assessment executed: document {}"), *doc);
  // Taken from the end of the journal, where post_document has just put the entry.
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  r.calc.push_back(
      fill(lang_text("Elemento di costo di ripartizione {} (cat. 42): i costi primari restano "
                     "sull'emittente nel dettaglio, il riepilogo passa ai riceventi",
                     "Assessment cost element {} (cat. 42): primary costs stay on the sender in "
                     "detail, the total moves to receivers"),
           kAssessment));
  return r;
}
