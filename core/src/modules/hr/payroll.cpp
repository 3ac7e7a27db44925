/*
 * Builds a month's payroll in one pass over the employees: each one adds a row to the result
 * table, two cost lines to the journal entry and amounts to the running totals. The totals become
 * three payable lines that balance the costs, and the entry then goes to the posting engine. State
 * changes only from that posting on, and the payroll record is appended after it has succeeded, so
 * a refused posting leaves the month free to be run again.
 */
#include "hr/payroll.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// Who a run pays: the company's active employees whose start date, compared as text, is not after
// the month's last day (an empty start date is before every date).
struct PayrollSelection {
  // Both fields are views, so the strings they were built from must outlive the selection; in
  // tx_pc00 these are the local company and run.
  std::string_view company;
  std::string_view month_end;
};

// The next employee of the selection from `cursor` on, in list order, as a copy; none at the end.
std::optional<Employee> next_payroll_employee(const State& state, const PayrollSelection& sel,
                                              size_t& cursor) {
  while (cursor < state.employees.size()) {
    // The cursor moves past an employee before the tests, so one that is skipped or returned is
    // not looked at again. The caller starts at 0 and must not reorder the list between calls.
    const Employee& e = state.employees[cursor++];
    if (e.company == sel.company && e.active && e.start <= sel.month_end) return e;
  }
  return std::nullopt;
}

// Rates of the simplified Italian payroll.
constexpr double kEmployeeSocialSecurity = 0.0919;
// Applied to the gross pay less the employee's social security, not to the full gross.
constexpr double kWithholdingTax = 0.23;
constexpr double kEmployerSocialSecurity = 0.3;

// A personnel cost line carries the employee's cost center and has the personnel number as its
// text, so that a cost can be traced to a person. The payable lines are totals and carry neither.
Line cost_line(std::string_view gl, double amt, const Employee& e) {
  Line l = amount_line(gl, amt);
  l.cc = e.cc;
  l.text = e.pernr;
  return l;
}

}  // namespace

Result<TxResult> tx_pc00(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  // A company that does not exist has no employees either, but saying so would send the student
  // to PA30.
  if (Result<const Company*> known = require<Company>(std::as_const(state), company); !known)
    return Err(known.error());
  Result<PeriodRun> run = period_run_param(params, ctx.today);
  if (!run) return Err(run.error());
  const std::string year = std::to_string(run->year);
  const std::string month = std::to_string(run->period);
  // Year and month in one number: 2025 and 3 give 202503. The payroll record stores the same form,
  // so the check below and the record written at the end must build it alike.
  const int64_t key = int64_t{run->year} * 100 + run->period;
  for (const Payroll& p : state.payrolls) {
    if (p.company == company && p.period == key) {
      return Err(fill(lang_text("Payroll {}/{} già eseguito e registrato",
                                "Payroll {}/{} already run and posted"),
                      month, year));
    }
  }

  ReportTable table =
      new_report_table(fill(same_text("Payroll {}/{}"), month, year),
                       {{"pernr", both_langs("Matricola/Pers.no."), 's'},
                        {"name", both_langs("Nome/Name"), 's'},
                        {"gross", both_langs("Lordo/Gross"), 'a', kAdds},
                        {"ee_ss", both_langs("Contrib. dip./EE SS"), 'a', kAdds},
                        {"tax", both_langs("Ritenute/Tax"), 'a', kAdds},
                        {"net", both_langs("Netto/Net"), 'a', kAdds},
                        {"er_ss", both_langs("Contrib. azienda/ER SS"), 'a', kAdds}});
  JDoc entry;
  entry.company = company;
  entry.typ = "HR";
  entry.src = "PC00";
  entry.pdate = run->month_end;
  entry.text = fill(same_text("Payroll {}/{}"), month, year);
  entry.user = ctx.user;
  double sum_gross = 0.0;
  double sum_net = 0.0;
  double sum_tax = 0.0;
  double sum_ss = 0.0;
  int64_t heads = 0;
  // The month's last day serves both as the limit for start dates and as the posting date of the
  // entry.
  const PayrollSelection selection{company, run->month_end};
  size_t cursor = 0;
  while (std::optional<Employee> e = next_payroll_employee(state, selection, cursor)) {
    const double gross = e->gross;
    // Each amount is rounded to cents before the next one uses it, and the net is what remains, so
    // the parts add up to the gross exactly. A gross of 2000.00 gives social security 183.80, tax
    // 417.73 (23% of 1816.20), net 1398.47 and employer contributions 600.00.
    const double ee_ss = round_cents(gross * kEmployeeSocialSecurity);
    const double tax = round_cents((gross - ee_ss) * kWithholdingTax);
    const double net = round_cents(gross - ee_ss - tax);
    const double er_ss = round_cents(gross * kEmployerSocialSecurity);
    table.rows.push_back({{"pernr", e->pernr},
                          {"name", e->name},
                          {"gross", gross},
                          {"ee_ss", ee_ss},
                          {"tax", tax},
                          {"net", net},
                          {"er_ss", er_ss}});
    entry.lines.push_back(cost_line(kSalaries, gross, *e));
    entry.lines.push_back(cost_line(kEmployerContributions, er_ss, *e));
    sum_gross += gross;
    sum_net += net;
    sum_tax += tax;
    // Both shares of social security are owed on the same payables account. In the example this
    // adds 783.80, and costs of 2600.00 face payables of 1398.47, 417.73 and 783.80.
    sum_ss += ee_ss + er_ss;
    ++heads;
  }
  // Refused before posting, so an empty month leaves no record and can still be run once it has
  // employees to pay.
  if (heads == 0) return Err(lang_text("Nessun dipendente attivo", "No active employees"));
  // Payables are credits and therefore negative, against the positive cost lines. The totals are
  // rounded again because adding many doubles can leave tiny fractions of a cent.
  entry.lines.push_back(amount_line(kEmployeePayables, -round_cents(sum_net)));
  entry.lines.push_back(amount_line(kWithholdingTaxPayables, -round_cents(sum_tax)));
  entry.lines.push_back(amount_line(kSocialSecurityPayables, -round_cents(sum_ss)));

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());
  // The engine has found the month within an open period range, so its key fits.
  state.payrolls.push_back(
      {company, static_cast<int32_t>(key), *doc, round_cents(sum_gross), heads});

  TxResult r =
      new_tx_result(fill(count_text(heads,
                                    "Payroll eseguito per {} dipendente, registrato con "
                                    "documento {}",
                                    "Payroll run for {} employee, posted with document {}",
                                    "Payroll eseguito per {} dipendenti, registrato con "
                                    "documento {}",
                                    "Payroll run for {} employees, posted with document {}"),
                         std::to_string(heads), *doc));
  // The link is read from the journal's last entry, so nothing else may be posted between
  // post_document and this line.
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  r.main = std::move(table);
  // The percentages in these texts are typed out, not taken from the rate constants, so a changed
  // rate must be changed here too.
  return with_calc(
      std::move(r),
      {lang_text("Contributi dipendente = lordo × 9,19%",
                 "Employee social security = gross × 9.19%"),
       lang_text("Ritenute fiscali (semplificato) = (lordo − contributi) × 23%",
                 "Withholding tax (simplified) = (gross − contributions) × 23%"),
       lang_text("Netto = lordo − contributi − ritenute; contributi azienda = lordo × 30%",
                 "Net = gross − contributions − tax; employer contributions = gross × 30%"),
       lang_text("Integrazione FI (PC00_M99_CIPE): costi su 61000000/61100000 per centro di costo, "
                 "debiti verso dipendenti/erario/enti su 2300xxxx",
                 "FI integration (PC00_M99_CIPE): costs on 61000000/61100000 by cost center, "
                 "payables to employees/tax/social security on 2300xxxx")});
}
