// A listing is information, type 'I', and counts its rows in its message.
#include "tx/report_common.h"

#include <utility>

#include "model/lookups.h"
#include "util/format.h"
#include "util/lang.h"

TxResult report_result(ReportTable table, std::vector<std::string> calc) {
  // The rows are counted before the table is moved into the result below; the other way round, the
  // count would be read from a moved-from table.
  TxResult r = new_tx_result(rows_selected(table.rows.size()));
  r.type = 'I';
  r.main = std::move(table);
  return with_calc(std::move(r), std::move(calc));
}

std::string rows_selected(size_t n) {
  // The count picks the singular or plural text, whose placeholder is still open; fill then writes
  // the digits into it.
  return fill(count_text(static_cast<double>(n), "{} riga selezionata", "{} row selected",
                         "{} righe selezionate", "{} rows selected"),
              std::to_string(n));
}

// The ascending order comes from the map's own ordering. A company that is not found, or has no
// currency, still gets its line, with the bare amount.
std::vector<std::string> company_totals(
    const State& state, const std::map<std::string, double>& totals,
    const std::function<std::string(const std::string& company, const std::string& amount)>& line) {
  std::vector<std::string> out;
  for (const auto& [company, total] : totals) {
    const Company* co = find<Company>(state, company);
    std::string amount = format_amount(round_cents(total));
    if (co != nullptr && !co->curr.empty()) amount += " " + co->curr;
    out.push_back(line(company, amount));
  }
  return out;
}
