// What comes once a month or once a week: the recurring supplier invoices and the group invoices
// of the first working day, the quarterly trade-fair invoice, Friday's payment run with the bank
// statement of its payments, and the month-end close of every company. The month-end close runs
// on the last calendar day of every month before today's, weekends included; today's month is
// left for the student to close. In a group, every other month-end the second company's payment
// run pays its suppliers, the first company among them, whose bank then receives the group fee.
#include "seed/sim_periodic.h"

#include <optional>

#include "model/lookups.h"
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

// The journal place of the entry a successful invoice just posted: the engine appends it last.
std::optional<size_t> posted_entry(const SimRun& run, const Result<TxResult>& made) {
  if (!made || run.state.journal.empty()) return std::nullopt;
  return run.state.journal.size() - 1;
}

// The amount the partner owes or is owed on the entry: its line with the partner, in the
// company's currency.
double partner_amount(const JDoc& entry, std::string_view bp) {
  for (const Line& l : entry.lines) {
    if (l.bp == bp) return l.amt;
  }
  return 0;
}

// A payment run and the bank statement that moves what it paid from the outgoing clearing account
// to the bank, when it paid anything.
void pay_and_state(SimRun& run, const SimDay& d, const std::string& company,
                   const std::string& run_id, int64_t next_run_day) {
  (void)sim_tx(run, "AP_ACC", d.date, "F110",
               {{"company", company},
                {"run_date", d.date},
                {"run_id", run_id},
                {"next_run", date_from_days(next_run_day)},
                {"execute", true}});
  const double b = outgoing_clearing_balance(run.state.journal, company);
  if (b < -0.01) {
    nlohmann::json line = {{"amt", b}, {"ref", run_id}, {"text", "SEPA CT"}};
    (void)sim_tx(run, "AR_ACC", d.date, "FF67",
                 {{"company", company},
                  {"date", d.date},
                  {"lines", nlohmann::json::array({std::move(line)})}});
  }
}

bool partner_item_cleared(const JDoc& entry, std::string_view bp) {
  for (const Line& l : entry.lines) {
    if (l.bp == bp && !l.clr.empty()) return true;
  }
  return false;
}

// What the second company's run paid of the group fee arrives at the first company the same day
// and clears its receivable.
void receive_group_fees(SimRun& run, const SimDay& d) {
  nlohmann::json lines = nlohmann::json::array();
  std::vector<GroupFee> open;
  for (GroupFee& fee : run.group_fees) {
    if (!partner_item_cleared(run.state.journal[fee.payable], "10900002")) {
      open.push_back(std::move(fee));
      continue;
    }
    lines.push_back({{"amt", fee.amount}, {"ref", fee.receivable}, {"text", "SEPA IC"}});
  }
  run.group_fees = std::move(open);
  if (lines.empty()) return;
  (void)sim_tx(run, "AR_ACC", d.date, "FF67",
               {{"company", run.company}, {"date", d.date}, {"lines", std::move(lines)}});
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

// The group fee is booked on both sides in the first company's currency, so that the receivable
// and the payable agree; the consulting invoice of the second company is collected like a sale of
// the first, when its terms are up.
void step_group_invoices(SimRun& run, const SimDay& d) {
  const std::string& second = run.second;
  const Result<TxResult> fee_out = sim_tx(run, "AR_ACC", d.date, "FB70",
                                          {{"company", run.company},
                                           {"bp", "10900001"},
                                           {"pdate", d.date},
                                           {"text", "IC service fee"},
                                           {"tax", "A0"},
                                           {"lines", one_line("41100000", 5000)}});
  const std::optional<size_t> receivable = posted_entry(run, fee_out);
  const Result<TxResult> fee_in =
      sim_tx(run, "AP_ACC", d.date, "FB60",
             {{"company", second},
              {"bp", "10900002"},
              {"pdate", d.date},
              {"text", "IC service fee"},
              {"tax", "V0"},
              {"curr", run.currency},
              {"lines", one_line("68000000", 5000, "cc", second + "1101")}});
  const std::optional<size_t> payable = posted_entry(run, fee_in);
  if (receivable && payable) {
    const JDoc& out = run.state.journal[*receivable];
    run.group_fees.push_back({*payable, out.doc, partner_amount(out, "10900001")});
  }
  const double consulting = round_cents(12000 + fraction_draw(run.rng) * 6000);
  const Result<TxResult> sold = sim_tx(run, "AR_ACC", d.date, "FB70",
                                       {{"company", second},
                                        {"bp", "10200901"},
                                        {"pdate", d.date},
                                        {"text", "Consulting"},
                                        {"tax", "A0"},
                                        {"lines", one_line("42000000", consulting)}});
  if (const std::optional<size_t> at = posted_entry(run, sold)) {
    const JDoc& invoice = run.state.journal[*at];
    const Bp* customer = find<Bp>(run.state, "10200901");
    const int64_t terms = customer != nullptr ? customer->terms : 30;
    run.pending.push_back(
        {invoice.doc, d.day + terms, round_cents(partner_amount(invoice, "10200901")), second});
  }
  (void)sim_tx(run, "AP_ACC", d.date, "FB60",
               {{"company", second},
                {"bp", "10100901"},
                {"pdate", d.date},
                {"text", "Facility"},
                {"tax", "V0"},
                {"lines", one_line("63000000", 3500, "cc", second + "1501")}});
}

void step_payment_run(SimRun& run, const SimDay& d) {
  pay_and_state(run, d, run.company, "R" + two_digits(d.month) + two_digits(d.mday), d.day + 7);
}

// Every company closes its month: payroll, depreciation and its own assessment cycle, in the order
// of the companies; a company with nothing to post for one of them simply posts nothing.
void step_month_end(SimRun& run, const SimDay& d) {
  for (const std::string& company : run.companies()) {
    const nlohmann::json period = {{"company", company}, {"year", d.year}, {"period", d.month}};
    (void)sim_tx(run, "HR", d.date, "PC00", period);
    (void)sim_tx(run, "ASSET_ACC", d.date, "AFAB", period);
    (void)sim_tx(run, "CONTROLLER", d.date, "KSU5",
                 {{"cycle", fill("FAC{}", company)}, {"year", d.year}, {"period", d.month}});
  }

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
    pay_and_state(run, d, run.second, "U" + two_digits(d.month), d.day + 20);
    receive_group_fees(run, d);
  }
}
