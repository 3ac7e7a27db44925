/*
 * Keeps the employee records in state.employees: one handler writes them and the other turns them
 * into a report table. The writing handler looks up the given personnel number first and passes a
 * match to change_employee, which edits the record in place; otherwise it builds a new record and
 * appends it. Both paths read the same request fields but treat missing ones differently, since a
 * change leaves a field alone where a hire needs a value or stores a default.
 */
#include "hr/employees.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/numbers.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// A new cost center is checked as at hiring, and must be one of the employee's own company: the
// payroll posts the salary on it in that company's books.
Result<TxResult> change_employee(const State& state, Employee& e, const nlohmann::json& params) {
  // A pay of 0 or below, or none at all, keeps the old pay.
  Result<double> gross = number_param(params, "gross");
  if (!gross) return Err(gross.error());
  std::string cc = json_text(params, "cc");
  if (!cc.empty()) {
    // The center is looked up against the company already stored in the record, so a change cannot
    // move an employee to a cost center of another company.
    if (auto center = require_cost_center_of(state, cc, e.company); !center) {
      return Err(center.error());
    }
  }
  // Assignments start here, after the pay and the cost center have both passed, so a refused
  // change leaves the record untouched.
  if (*gross > 0) e.gross = round_cents(*gross);
  if (!cc.empty()) e.cc = std::move(cc);
  if (std::string position = json_text(params, "position"); !position.empty()) {
    e.position = std::move(position);
  }
  // The flag works one way: sending it clears active, while leaving it out or false changes
  // nothing.
  if (json_flag(params, "leave")) e.active = false;
  return new_tx_result(fill(lang_text("Dipendente {} aggiornato", "Employee {} updated"), e.pernr));
}

}  // namespace

Result<TxResult> tx_pa30(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  if (const std::string pernr = json_text(params, "pernr"); !pernr.empty()) {
    // A match ends here whatever the outcome, so a refused change never falls through to a hire.
    // Without a match the typed number is dropped, and the new record gets its number from the
    // range below.
    if (Employee* e = find_mut<Employee>(state, pernr)) return change_employee(state, *e, params);
  }

  // The cost center is mandatory for a hire because the employee's company is taken from it; the
  // request has no company field of its own.
  Result<std::string> cc =
      required_param(params, "cc", lang_text("Centro di costo", "Cost center"));
  if (!cc) return Err(cc.error());
  Result<const CostCenter*> center = require<CostCenter>(std::as_const(state), *cc);
  if (!center) return Err(center.error());
  Result<double> gross = number_param(params, "gross");
  if (!gross) return Err(gross.error());
  // A negative pay would post the salary as a credit and net the company's payables down.
  if (*gross < 0) {
    return Err(fill(lang_text("Retribuzione lorda {} non valida: indicare un importo non negativo",
                              "Gross pay {} is not valid: enter an amount of 0 or more"),
                    format_amount(*gross)));
  }
  Employee e;
  e.company = (*center)->company;
  e.pernr = next_number(state, "PERNR", 50000001);
  Result<std::string> name = required_param(params, "name", lang_text("Nome", "Name"));
  if (!name) return Err(name.error());
  e.name = std::move(*name);
  e.orgunit = json_text(params, "orgunit");
  e.position = json_text(params, "position");
  e.cc = std::move(*cc);
  // Zero passes the check above and is stored, unlike in a change, where zero means that the old
  // pay stays.
  e.gross = round_cents(*gross);
  // Today stands in when no start date is given.
  Result<std::string> start = date_param(params, "start", ctx.today);
  if (!start) return Err(start.error());
  e.start = std::move(*start);
  e.active = true;
  // The number is copied out because the record is moved into the list on the next line, and the
  // message still needs it.
  const std::string pernr = e.pernr;
  state.employees.push_back(std::move(e));

  TxResult r = new_tx_result(
      fill(lang_text("Assunzione registrata: matricola {}", "Hiring saved: personnel number {}"),
           pernr));
  return with_calc(std::move(r),
                   {lang_text("Infotipi principali: 0000 Azioni, 0001 Assegnazione organizzativa "
                              "(CdC), 0002 Dati personali, 0008 Retribuzione base",
                              "Main infotypes: 0000 Actions, 0001 Org. assignment (cost center), "
                              "0002 Personal data, 0008 Basic pay")});
}

Result<TxResult> tx_pa20(const ReportCtx& ctx, const nlohmann::json&, std::string_view) {
  ReportTable table = new_report_table(lang_text("Dipendenti", "Employees"),
                                       {{"pernr", both_langs("Matricola/Pers.no."), 's'},
                                        {"name", both_langs("Nome/Name"), 's'},
                                        {"orgunit", both_langs("Unità org./Org. unit"), 's'},
                                        {"position", both_langs("Posizione/Position"), 's'},
                                        {"cc", both_langs("CdC/CC"), 's'},
                                        {"gross", both_langs("Lordo mensile/Monthly gross"), 'a'},
                                        {"start", both_langs("Inizio/Start"), 'd'},
                                        {"active", both_langs("Attivo/Active"), 's'}});
  // Rows follow the order of the list, which is the order of hiring for records appended by PA30.
  // Employees who have left stay in and are told apart by the last column.
  for (const Employee& e : ctx.state.employees) {
    table.rows.push_back({{"pernr", e.pernr},
                          {"name", e.name},
                          {"orgunit", e.orgunit},
                          {"position", e.position},
                          {"cc", e.cc},
                          {"gross", e.gross},
                          {"start", e.start},
                          {"active", e.active ? "✔" : "—"}});
  }
  return report_result(std::move(table), {});
}
