// Both reports sum the journal once into a map keyed by account id, whose byte order is the
// rows' order, so the listing needs no sort.
#include "fi/balances.h"

#include <cmath>
#include <map>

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

// Debit and credit are both kept as positive totals, while the carryforward keeps its sign,
// negative for a credit balance.
struct TrialSums {
  double cf = 0.0;
  double debit = 0.0;
  double credit = 0.0;
};

}  // namespace

// Shared by both reports below, so that company and ledger are read the same way in each. The
// period is not checked against 1 to 12.
Result<LedgerSelection> ledger_selection_param(const ReportCtx& ctx, const nlohmann::json& params) {
  LedgerSelection sel;
  sel.company = company_param(ctx.state, params);
  Result<int32_t> year = fiscal_year_param(params, ctx.today);
  if (!year) return Err(year.error());
  Result<int32_t> period = whole_param(params, "period", 12);
  if (!period) return Err(period.error());
  sel.year = *year;
  sel.period = *period;
  sel.ledger = utf8_upper(json_text(params, "ledger"));
  // An entry without a ledger belongs to all of them, so the reports take those entries plus the
  // ones that name exactly this ledger.
  if (sel.ledger.empty()) sel.ledger = "0L";
  return sel;
}

// Each journal line lands in one of three places: the carryforward if posted before the year,
// debit or credit if posted in the year up to the period, or nowhere if later. The rows and their
// total are then written from the sums.
Result<TxResult> tx_faglb03(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  Result<LedgerSelection> selection = ledger_selection_param(ctx, params);
  if (!selection) return Err(selection.error());
  const auto& [company, year, period, ledger] = *selection;

  std::map<std::string, TrialSums> sums;
  for (const JDoc& d : state.journal) {
    if (d.company != company) continue;
    if (!d.ledger.empty() && d.ledger != ledger) continue;
    // Year and month both come from the posting date, not from the fiscal year stored on the
    // entry.
    const int32_t y = year_of_date(d.pdate);
    const int32_t m = date_month(d.pdate);
    for (const Line& l : d.lines) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      if (acc == nullptr || acc->typ == "SEC") continue;
      // This reference must outlive the possible insertion of the retained-earnings account below.
      // A std::map keeps references valid when it grows; a vector or a hash map with open
      // addressing would not. The access also creates an all-zero entry for lines that end up
      // counting nowhere.
      TrialSums& own = sums[l.gl];
      if (y < year) {
        // Earlier years' P&L results have been carried into retained earnings.
        TrialSums& cf = acc->typ == "BS" ? own : sums[std::string(kRetainedEarnings)];
        cf.cf += l.amt;
      } else if (y == year && m <= period) {
        // The sign decides the side: 100 adds 100 to debit, -100 adds 100 to credit.
        if (l.amt >= 0) {
          own.debit += l.amt;
        } else {
          own.credit -= l.amt;
        }
      }
    }
  }

  ReportTable t =
      new_report_table(fill(lang_text("Bilancio di verifica {} – {} periodo 1-{} ledger {}",
                                      "Trial balance {} – {} period 1-{} ledger {}"),
                            company, std::to_string(year), std::to_string(period), ledger),
                       {{"gl", both_langs("Conto/Account"), 's'},
                        {"text", both_langs("Descrizione/Text"), 's'},
                        {"typ", both_langs("Tipo/Type"), 's'},
                        {"cf", both_langs("Riporto/Carryfwd"), 'a'},
                        {"debit", both_langs("Dare/Debit"), 'a'},
                        {"credit", both_langs("Avere/Credit"), 'a'},
                        {"bal", both_langs("Saldo/Balance"), 'a'}});
  double total_debit = 0.0, total_credit = 0.0, total_bal = 0.0;
  for (const auto& [id, s] : sums) {
    // Drops accounts touched only by later postings or by prior-year results moved away. An
    // account whose debit and credit cancel out keeps its row, with balance 0.
    if (s.cf == 0 && s.debit == 0 && s.credit == 0) continue;
    const GlAccount* acc = find<GlAccount>(state, id);
    // A carryforward of 200, debits of 50 and credits of 80 leave 170.
    const double bal = round_cents(s.cf + s.debit - s.credit);
    t.rows.push_back({{"bal", bal},
                      {"cf", round_cents(s.cf)},
                      {"credit", round_cents(s.credit)},
                      {"debit", round_cents(s.debit)},
                      {"gl", id},
                      {"text", acc ? acc->text : std::string()},
                      {"typ", acc ? acc->typ : std::string()}});
    // Debit and credit add up unrounded and are rounded once in the total row; the balance total
    // adds the rounded balances that the rows show.
    total_debit += s.debit;
    total_credit += s.credit;
    total_bal += bal;
  }
  // Written by hand as the last row, since none of the columns is marked to be added up.
  t.rows.push_back({{"bal", round_cents(total_bal)},
                    {"cf", 0},
                    {"credit", round_cents(total_credit)},
                    {"debit", round_cents(total_debit)},
                    {"gl", "Σ"},
                    {"text", lang_text("Totale", "Total")},
                    {"typ", ""}});

  return report_result(
      std::move(t),
      {lang_text("Saldo = riporto anno precedente + Dare − Avere. I conti economici non hanno "
                 "riporto: il loro saldo degli anni precedenti confluisce nell'utile portato a "
                 "nuovo (33000000)",
                 "Balance = carryforward + debit − credit. P&L accounts have no carryforward: "
                 "prior-year results flow into retained earnings (33000000)"),
       lang_text("Il totale dei saldi è sempre zero (partita doppia)",
                 "Total of balances is always zero (double entry)")});
}

// Sums all postings up to the end of the chosen year, not just that year's own, because a balance
// carried forward holds everything before it. It is a preview: nothing is posted and the state
// stays unchanged.
Result<TxResult> tx_faglgvtr(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  // Per ledger, as the trial balance reads it: the entries of all ledgers and those of this one.
  Result<LedgerSelection> sel = ledger_selection_param(ctx, params);
  if (!sel) return Err(sel.error());
  const std::string& company = sel->company;
  const std::string& ledger = sel->ledger;
  // Read again because the default differs: the year before today's, not the current one. The
  // period of the selection plays no part here.
  Result<int32_t> year_given = whole_param(params, "year", year_of_date(ctx.today) - 1);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;

  std::map<std::string, double> balance;
  double pl = 0.0;
  for (const JDoc& d : state.journal) {
    if (d.company != company || (!d.ledger.empty() && d.ledger != ledger)) continue;
    if (year_of_date(d.pdate) > year) continue;
    for (const Line& l : d.lines) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      if (acc == nullptr) continue;
      // Balance sheet accounts keep their own balance, while P&L lines run into one common result.
      // Accounts of other types, such as secondary cost elements, go into neither.
      if (acc->typ == "BS") {
        balance[l.gl] += l.amt;
      } else if (acc->typ == "PL") {
        pl += l.amt;
      }
    }
  }
  // Added after the loop, on top of what was posted to retained earnings directly. Revenue of
  // -1,000 and expenses of 600 add -400 here, and the note reports a result of 400.
  balance[std::string(kRetainedEarnings)] += pl;

  // The year is widened before 1 is added, so even the largest 32-bit year cannot overflow in the
  // title.
  ReportTable t = new_report_table(
      fill(lang_text("Riporto saldi {} → {} ledger {}", "Balance carryforward {} → {} ledger {}"),
           std::to_string(year), std::to_string(static_cast<int64_t>(year) + 1), ledger),
      {{"gl", both_langs("Conto/Account"), 's'},
       {"text", both_langs("Descr./Description"), 's'},
       {"cf", both_langs("Riporto/Carried forward"), 'a', kAdds}});
  for (const auto& [id, bal] : balance) {
    // Leaves out balances under one cent, such as the tiny remainders of adding doubles. Written
    // as a negation, the test also drops a NaN, which fails every comparison.
    if (!(std::fabs(bal) >= 0.01)) continue;
    const GlAccount* acc = find<GlAccount>(state, id);
    t.rows.push_back(
        {{"cf", round_cents(bal)}, {"gl", id}, {"text", acc ? acc->text : std::string()}});
  }
  // Revenue is posted negative, so a profit is a negative P&L total: shown with its sign turned.
  return report_result(
      std::move(t),
      {fill(
          lang_text("I conti patrimoniali riportano il saldo; il risultato economico {} confluisce "
                    "in 33000000 Utili portati a nuovo",
                    "Balance sheet accounts carry their balance forward; the P&L result {} goes "
                    "to 33000000 Retained earnings"),
          format_amount(-pl))});
}
