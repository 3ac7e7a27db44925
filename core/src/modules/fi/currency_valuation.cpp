/*
 * Compares the booked amounts of open foreign-currency receivables and payables with their value
 * at the key date's rate, and on request posts the net result. One pass over the journal fills
 * both the report table and the adjustment lines, so what is listed and what is posted come from
 * the same differences. Without the posting flag, or with a net total under one cent, only the
 * list is returned. Otherwise the valuation is posted first and its reversal second, because the
 * reversal is built from the valuation as it stands at the end of the journal.
 */
#include "fi/currency_valuation.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/fx.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "fi/open_items.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_fagl_fcv(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<std::string> key_date = date_param(params, "key_date", ctx.today);
  if (!key_date) return Err(key_date.error());
  Result<const Company*> found_co = require<Company>(std::as_const(state), company);
  if (!found_co) return Err(found_co.error());
  const Company* co = *found_co;
  const std::string currency = co->curr;
  const bool post = json_flag(params, "post");

  ReportTable table =
      new_report_table(fill(lang_text("Valutazione al {}", "Valuation at {}"), *key_date),
                       {{"doc", "Doc.", 's'},
                        {"bp", "BP", 's'},
                        {"curr", "Div./Curr", 's'},
                        {"fc", "Importo div./FC amount", 'a', kAdds},
                        {"booked", "Contabilizzato/Booked", 'a', kAdds},
                        {"rate", "Cambio/Rate", 'n'},
                        {"val", "Valutato/Valued", 'a', kAdds},
                        {"diff", "Differenza/Difference", 'a', kAdds}});
  std::vector<Line> adjustments;
  double sum = 0.0;
  const ChartIndex chart = index_chart(state.gl);
  // Every item is valued at the key date into the company currency, so the rate depends on the
  // entry's currency alone: looked up once per currency, not once per entry.
  std::map<std::string_view, double> rates;
  for (const JDoc& d : state.journal) {
    // Dates compare as text, which works because they are written year first. An entry dated on
    // the key date itself is included.
    if (d.company != company || d.curr == currency || d.pdate > *key_date) continue;
    // The map's keys are views into the entries' own currency texts, so the journal must not
    // change while this loop runs; posting starts only after it.
    auto [known, added] = rates.try_emplace(d.curr, 0.0);
    if (added) known->second = fx_rate(state, d.curr, currency, *key_date);
    const double rate = known->second;
    for (const Line& l : d.lines) {
      const GlAccount* acc = find_account(chart, l.gl);
      if (acc == nullptr || (acc->recon != "AR" && acc->recon != "AP")) continue;
      if (!open_at(l, *key_date)) continue;
      // Amounts are signed, debit positive and credit negative, and so is the difference. A
      // receivable of 1,000 booked at 1,080 and valued at 1.10 gives 1,100 - 1,080 = 20, a gain. A
      // payable with the same figures gives -1,100 + 1,080 = -20, a loss.
      const double valued = round_cents(l.amt_dc * rate);
      const double diff = round_cents(valued - l.amt);
      if (std::fabs(diff) < 0.01) continue;
      // The rate is rounded to four decimals for display only. The valued amount uses the full
      // rate, so it can differ slightly from the shown amount times the shown rate.
      table.rows.push_back({{"doc", entry_key(d)},
                            {"bp", l.bp},
                            {"curr", d.curr},
                            {"fc", l.amt_dc},
                            {"booked", l.amt},
                            {"rate", std::round(rate * 10000) / 10000},
                            {"val", valued},
                            {"diff", diff}});
      // Each listed item gets its own adjustment line, and the difference keeps its sign: a
      // positive one is a debit, a negative one a credit.
      adjustments.push_back(
          amount_line(acc->recon == "AR" ? kReceivablesValuation : kPayablesValuation, diff));
      sum += diff;
    }
  }
  const double total = round_cents(sum);
  // The company currency's columns add up whatever the items' currencies; theirs only in one.
  adds_within_one(table, "curr", {"fc"});
  const bool gain = total >= 0;

  std::vector<std::string> calc{
      lang_text("Per ogni partita aperta in valuta: valore valutato = importo in divisa × cambio "
                "alla data chiave",
                "For each open item in foreign currency: valued amount = FC amount × rate at key "
                "date"),
      fill(lang_text("Differenza totale = {} → {} (utile su cambi {} / perdita su cambi {})",
                     "Total difference = {} → {} (FX gain {} / FX loss {})"),
           format_amount(total), gain ? lang_text("utile", "gain") : lang_text("perdita", "loss"),
           kExchangeGain, kExchangeLoss),
      fill(lang_text("La rettifica va su conti di rettifica ({}/{}), non sui conti "
                     "riconciliazione, e viene stornata il giorno successivo",
                     "The adjustment is posted to adjustment accounts ({}/{}), not to "
                     "reconciliation accounts, and reversed the following day"),
           kReceivablesValuation, kPayablesValuation)};

  if (!post || std::fabs(total) < 0.01) {
    TxResult r = new_tx_result(rows_selected(table.rows.size()));
    r.type = 'I';
    r.tables.push_back(std::move(table));
    return with_calc(std::move(r), std::move(calc));
  }

  // A valuation stands for its key date until the next day's reversal: a second one would book
  // the same difference again.
  for (const JDoc& d : state.journal) {
    // A reversal also carries this source, so entries that reverse another are passed over.
    // Otherwise the reversal of a 30 June valuation, dated 1 July, would block a valuation at 1
    // July.
    if (d.company == company && d.src == "FCV" && d.rev_of.empty() && d.pdate == *key_date) {
      return Err(fill(lang_text("Valutazione al {} già registrata con il documento {}",
                                "Valuation at {} already posted with document {}"),
                      *key_date, d.doc));
    }
  }

  JDoc valuation;
  valuation.company = company;
  valuation.typ = "SA";
  valuation.pdate = *key_date;
  valuation.text = "FAGL_FCV";
  valuation.user = ctx.user;
  valuation.src = "FCV";
  valuation.lines = std::move(adjustments);
  // The opposite of the net total balances the adjustment lines: differences of 20 and -5 need a
  // gain line of -15.
  valuation.lines.push_back(amount_line(gain ? kExchangeGain : kExchangeLoss, -total));
  Result<std::string> doc = post_document(state, std::move(valuation));
  if (!doc) return Err(doc.error());
  // Taken now, because once the reversal is posted the journal's last entry is no longer the
  // valuation.
  const std::string valuation_key = entry_key(state.journal.back());

  // The reversal mirrors the entry as the engine completed it, the cost center it gave the loss
  // account included.
  JDoc reversal;
  reversal.company = company;
  reversal.typ = "SA";
  // A key date of 31 December puts the reversal in the next calendar year.
  reversal.pdate = add_days(*key_date, 1);
  reversal.text = fill("FAGL_FCV {} {}", lang_text("storno", "reversal"), *doc);
  reversal.user = ctx.user;
  reversal.src = "FCV";
  reversal.rev_of = *doc;
  // Document numbers start again every year, so the number needs its year to identify the reversed
  // entry.
  reversal.rev_year = state.journal.back().year;
  for (const Line& l : state.journal.back().lines) {
    // Subtracting from 0.0 turns a zero amount into plain zero, where a unary minus would give
    // negative zero.
    Line back = amount_line(l.gl, 0.0 - l.amt);
    back.cc = l.cc;
    reversal.lines.push_back(std::move(back));
  }
  Result<std::string> reversal_doc = post_document(state, std::move(reversal));
  if (!reversal_doc) return Err(reversal_doc.error());

  TxResult r = new_tx_result(fill(lang_text("Valutazione registrata (doc. {}) con storno al "
                                            "giorno successivo",
                                            "Valuation posted (doc. {}) with reversal on the next "
                                            "day"),
                                  *doc));
  r = with_doc_link(std::move(r), "JE", valuation_key);
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  r.tables.push_back(std::move(table));
  return with_calc(std::move(r), std::move(calc));
}
