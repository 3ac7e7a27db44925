// What comes once a month or once a week: the recurring supplier invoices and the group invoices
// of the first working day, the quarterly trade-fair invoice, Friday's payment run with the bank
// statement of its payments, and the month-end close. The month-end close runs on the last
// calendar day of every month before today's, weekends included; today's month is left for the
// student to close.
#include "seed/sim_periodic.h"

#include "seed/sim_run.h"
#include "util/dates.h"
#include "util/format.h"

namespace {

struct RecurringRow {
  std::string_view supplier, gl, cc_suffix;
  double base, spread;  // amount = base + f * spread; no draw without a spread
  std::string_view text_it, text_en;
};
constexpr RecurringRow kRecurring[] = {
    {"10100007", "63000000", "1101", 4000, 0, "Affitto sede", "Office rent"},
    {"10100008", "63100000", "1501", 1800, 900, "Energia elettrica", "Electricity"},
    {"10100006", "62000000", "1102", 3500, 2500, "Assistenza SAP", "SAP support"},
    {"10100005", "61500000", "1101", 200, 400, "Cancelleria", "Stationery"},
};

std::string two_digits(int32_t n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

nlohmann::json one_line(std::string_view gl, double amt, std::string_view cc_key = {},
                        const std::string& cc = {}) {
  nlohmann::json line = {{"gl", gl}, {"amt", amt}};
  if (!cc_key.empty()) line[std::string(cc_key)] = cc;
  return nlohmann::json::array({std::move(line)});
}

}  // namespace

nlohmann::json recurring_invoice_params(const std::string& company, const std::string& date,
                                        int32_t month, std::string_view supplier,
                                        std::string_view gl, const std::string& cc, double amount,
                                        const std::string& text) {
  return {{"company", company},
          {"bp", supplier},
          {"pdate", date},
          {"ddate", date},
          {"ref", fill("{}/{}", text, std::to_string(month))},
          {"text", text},
          {"tax", "V1"},
          {"lines", one_line(gl, amount, "cc", cc)}};
}

void step_recurring_invoices(SimRun& run, const SimDay& d) {
  for (const RecurringRow& r : kRecurring) {
    const double amount =
        r.spread > 0 ? round_cents(r.base + fraction_draw(run.rng) * r.spread) : r.base;
    (void)sim_tx(run, "AP_ACC", d.date, "FB60",
                 recurring_invoice_params(run.company, d.date, d.month, r.supplier, r.gl,
                                          run.company + std::string(r.cc_suffix), amount,
                                          run.text(r.text_it, r.text_en)));
  }
}

void step_trade_fair(SimRun& run, const SimDay& d) {
  const double amount = round_cents(2500 + fraction_draw(run.rng) * 3000);
  (void)sim_tx(run, "AP_ACC", d.date, "FB60",
               {{"company", run.company},
                {"bp", "10100006"},
                {"pdate", d.date},
                {"text", "Stand fiera"},
                {"tax", "V1"},
                {"lines", one_line("66000000", amount, "order", run.internal_order)}});
}

void step_group_invoices(SimRun& run, const SimDay& d) {
  const std::string& second = run.second;
  (void)sim_tx(run, "AR_ACC", d.date, "FB70",
               {{"company", run.company},
                {"bp", "10900001"},
                {"pdate", d.date},
                {"text", "IC service fee"},
                {"tax", "A0"},
                {"lines", one_line("41100000", 5000)}});
  (void)sim_tx(run, "AP_ACC", d.date, "FB60",
               {{"company", second},
                {"bp", "10900002"},
                {"pdate", d.date},
                {"text", "IC service fee"},
                {"tax", "V0"},
                {"curr", "EUR"},
                {"lines", one_line("68000000", 5000, "cc", second + "1101")}});
  const double consulting = round_cents(12000 + fraction_draw(run.rng) * 6000);
  (void)sim_tx(run, "AR_ACC", d.date, "FB70",
               {{"company", second},
                {"bp", "10200901"},
                {"pdate", d.date},
                {"text", "Consulting"},
                {"tax", "A0"},
                {"lines", one_line("42000000", consulting)}});
  (void)sim_tx(run, "AP_ACC", d.date, "FB60",
               {{"company", second},
                {"bp", "10100901"},
                {"pdate", d.date},
                {"text", "Facility"},
                {"tax", "V0"},
                {"lines", one_line("63000000", 3500, "cc", second + "1501")}});
}

void step_payment_run(SimRun& run, const SimDay& d) {
  const std::string run_id = "R" + two_digits(d.month) + two_digits(d.mday);
  (void)sim_tx(run, "AP_ACC", d.date, "F110",
               {{"company", run.company},
                {"run_date", d.date},
                {"run_id", run_id},
                {"next_run", date_from_days(d.day + 7)},
                {"execute", true}});
  const double b = outgoing_clearing_balance(run.state.journal, run.company);
  if (b < -0.01) {
    nlohmann::json line = {{"amt", b}, {"ref", run_id}, {"text", "SEPA CT"}};
    (void)sim_tx(run, "AR_ACC", d.date, "FF67",
                 {{"company", run.company},
                  {"date", d.date},
                  {"lines", nlohmann::json::array({std::move(line)})}});
  }
}

void step_month_end(SimRun& run, const SimDay& d) {
  const nlohmann::json period = {{"company", run.company}, {"year", d.year}, {"period", d.month}};
  (void)sim_tx(run, "HR", d.date, "PC00", period);
  (void)sim_tx(run, "ASSET_ACC", d.date, "AFAB", period);
  (void)sim_tx(run, "CONTROLLER", d.date, "KSU5",
               {{"cycle", fill("FAC{}", run.company)}, {"year", d.year}, {"period", d.month}});

  std::vector<std::string> delivered;
  for (const Order& o : run.state.orders) {
    if (o.otype == "PP" && o.status == "DLV") delivered.push_back(o.id);
  }
  for (const std::string& id : delivered) {
    (void)sim_tx(run, "CONTROLLER", d.date, "KO88",
                 {{"order", id}, {"pdate", d.date}, {"close", true}});
  }
  if (!run.internal_order.empty()) {
    (void)sim_tx(run, "CONTROLLER", d.date, "KO88",
                 {{"order", run.internal_order}, {"pdate", d.date}});
  }

  if (!run.second.empty() && d.month % 2 == 0 &&
      count_company_documents(run.state.journal, run.second) >= 1) {
    (void)sim_tx(run, "AP_ACC", d.date, "F110",
                 {{"company", run.second},
                  {"run_date", d.date},
                  {"run_id", "U" + two_digits(d.month)},
                  {"next_run", date_from_days(d.day + 20)},
                  {"execute", true}});
  }
}
