// The statement is built from the same grouping of accounts that the consolidation uses, so the
// two reports always agree on where an account belongs.
#include "fi/statements.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/fs_group.h"
#include "engine/posting.h"
#include "fi/balances.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"

namespace {

// Normal balances read positive: assets and costs are debits, liabilities and revenue credits.
double shown(std::string_view side, double balance) {
  // Journal amounts are debit positive, so a revenue balance of -1000.00 is shown as 1000.00 while
  // a cost of 600.00 stays as it is. The totals below add these turned amounts, which is why net
  // income is a plain subtraction of expenses from revenue.
  return side == "L" || side == "R" ? -balance : balance;
}

}  // namespace

// A side that is not R, L or A gets the expenses title, so a new side letter would appear under
// costs without an error.
std::string fs_section_label(std::string_view side) {
  if (side == "R") return lang_text("Ricavi", "Revenue");
  if (side == "L") return lang_text("Passivo e netto", "Liabilities and equity");
  if (side == "A") return lang_text("Attivo", "Assets");
  return lang_text("Costi", "Expenses");
}

// One pass over the journal gathers balances by group, then the rows and totals are derived from
// them. The two totals agree because the lines of a balanced ledger sum to zero: with assets 1000,
// liabilities -700, revenue -500, costs 300 and an earlier profit of -100, both come to 1000.
Result<TxResult> tx_f_01(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  Result<LedgerSelection> selection = ledger_selection_param(ctx, params);
  if (!selection) return Err(selection.error());
  const auto& [company, year, period, ledger] = *selection;

  // Keyed by side and the group's text in the request's language, so that the rows come out in
  // that language's alphabetical order within each side.
  std::map<std::pair<std::string, std::string>, double> groups;
  double retained = 0.0;  // profit and loss of earlier years, debit positive
  for (const JDoc& d : state.journal) {
    // A document without a ledger counts in whichever ledger is asked for; one that names a ledger
    // counts in that one alone.
    if (d.company != company || (!d.ledger.empty() && d.ledger != ledger)) continue;
    const int32_t y = year_of_date(d.pdate);
    // Periods are calendar months. For period 3 of 2024, December 2023 and March 2024 are in and
    // April 2024 is out.
    if (y > year || (y == year && date_month(d.pdate) > period)) continue;
    for (const Line& l : d.lines) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      // Lines on an unknown account or on one of type SEC enter neither the groups nor the
      // retained earnings.
      if (acc == nullptr || acc->typ == "SEC") continue;
      // Balance sheet accounts carry their balance across years, so their older lines go on to the
      // groups. Other accounts start each year at zero, and what they held before is kept as one
      // figure.
      if (acc->typ != "BS" && y < year) {
        retained += l.amt;
        continue;
      }
      const FsGroup g = fs_group_of_account(*acc);
      groups[{std::string(g.side), lang_text(g.it, g.en)}] += l.amt;
    }
  }

  ReportTable t =
      new_report_table(fill(lang_text("Bilancio {} {} (periodi 1-{}, ledger {})",
                                      "Financial statements {} {} (periods 1-{}, ledger {})"),
                            company, std::to_string(year), std::to_string(period), ledger),
                       {{"sec", both_langs("Sezione/Section"), 's'},
                        {"grp", both_langs("Voce/Item"), 's'},
                        {"amt", both_langs("Importo/Amount"), 'a'}});
  // Sides add the unrounded amounts, and rounding happens on output, so the cents lost in single
  // rows do not pile up in the totals.
  std::map<std::string, double> sides;
  for (const auto& [key, balance] : groups) {
    const auto& [side, text] = key;
    const double amount = shown(side, balance);
    sides[side] += amount;
    t.rows.push_back(
        {{"amt", round_cents(amount)}, {"grp", text}, {"sec", fs_section_label(side)}});
  }
  // Indexing the map creates a missing side with 0.0, so a company without revenue or costs needs
  // no special case.
  const double revenue = sides["R"];
  const double expenses = sides["C"];
  const double profit = round_cents(revenue - expenses);
  const double assets = sides["A"];
  // Retained is debit positive, so an earlier profit of 100 is held as -100 and subtracting it
  // raises equity by 100.
  const double liabilities = sides["L"] + profit - retained;
  // This row and the next are appended even when they are zero, and come after the sorted groups,
  // hence below the revenue rows.
  t.rows.push_back({{"amt", round_cents(-retained)},
                    {"grp", lang_text("Utili portati a nuovo (anni precedenti)",
                                      "Retained earnings (prior years)")},
                    {"sec", fs_section_label("L")}});
  t.rows.push_back({{"amt", profit},
                    {"grp", lang_text("Utile (perdita) dell'esercizio", "Net income for the year")},
                    {"sec", fs_section_label("L")}});
  t.rows.push_back({{"amt", round_cents(assets)},
                    {"grp", lang_text("Totale attivo", "Total assets")},
                    {"sec", "Σ"}});
  t.rows.push_back({{"amt", round_cents(liabilities)},
                    {"grp", lang_text("Totale passivo e netto", "Total liabilities and equity")},
                    {"sec", "Σ"}});

  TxResult r = report_result(
      std::move(t),
      {fill(lang_text("Utile = ricavi {} − costi {} = {}",
                      "Net income = revenue {} − expenses {} = {}"),
            format_amount(revenue), format_amount(expenses), format_amount(profit)),
       lang_text(
           "L'utile dell'esercizio chiude il bilancio: Totale attivo = Totale passivo e netto",
           "Net income balances the statement: Total assets = Total liabilities and equity")});
  r.data = {{"assets", round_cents(assets)},
            {"expenses", round_cents(expenses)},
            {"profit", profit},
            {"revenue", round_cents(revenue)}};
  return r;
}
