// The run as a whole: the calendar, the schedule of a day and the completion. The steps
// themselves live in the files of their phase (opening, day steps, month steps, closing
// scenarios) over what sim_run.h gives them; this file only decides which of them run on which
// day.
#include "seed/simulation.h"

#include "seed/sim_master_data.h"
#include "seed/sim_run.h"
#include "tx/runner.h"
#include "util/dates.h"
#include "util/format.h"

std::string sim_start_date(std::string_view today, int64_t months) {
  DateParts t;
  if (Result<DateParts> p = parse_date(today)) t = *p;
  int64_t year = t.year;
  int64_t month = t.month - months + 1;
  while (month < 1) {
    month += 12;
    year -= 1;
  }
  return date_text({year, month, 1});
}

namespace {

// Sales orders are drawn from the domestic customers outside the group, and from the one
// foreign customer that the data keeps for export sales.
std::vector<std::string> customer_list(const State& state, const std::string& country) {
  std::vector<std::string> ids;
  for (const Bp& b : state.bps) {
    if ((b.cust && b.partner.empty() && b.country == country) || b.id == "10200006") {
      ids.push_back(b.id);
    }
  }
  return ids;
}

void run_day(SimRun& run, const SimDay& d) {
  if (d.weekday <= 4) {
    if (d.weekday == 0 || d.weekday == 3) step_purchase_orders(run, d);
    step_goods_receipts(run, d);
    step_invoice_verification(run, d);
    step_sales_orders(run, d);
    if (d.weekday == 0) step_credit_release(run, d);
    step_deliveries(run, d);
    step_incoming_payments(run, d);
    step_confirmations(run, d);
    step_production_orders(run, d);
    if (d.mday == 10) step_activity_allocation(run, d);
    if (d.mday <= 7 && d.month != run.last_month_started) {
      step_recurring_invoices(run, d);
      if (d.month % 3 == 0 && !run.internal_order.empty()) step_trade_fair(run, d);
      if (!run.second.empty()) step_group_invoices(run, d);
      run.last_month_started = d.month;
    }
    if (d.weekday == 4) step_payment_run(run, d);
  }
  if (civil_from_days(d.day + 1).month != d.month && d.day < run.today_day) step_month_end(run, d);
}

}  // namespace

void simulate_activity(State& state, const std::string& today, int64_t months, int volume,
                       uint64_t seed, Lang lang) {
  SimRng rng{seed};
  seed_sim_master_data(state, lang, rng, volume);
  if (state.companies.empty()) return;

  SimRun run{state, rng, lang};
  run.volume = volume;
  run.today = today;
  run.company = state.companies.front().code;
  run.plant = state.companies.front().plant;
  run.currency = state.companies.front().curr;
  if (state.companies.size() >= 2) run.second = state.companies[1].code;
  run.start_date = sim_start_date(today, months);
  run.start_day = day_number(run.start_date);
  run.today_day = day_number(today);

  run_opening(run);
  run.customers = customer_list(state, state.companies.front().country);
  for (int64_t day = run.start_day; day <= run.today_day; ++day) run_day(run, sim_day(day));
  run_closing_scenarios(run);

  state.log.clear();
  auto created = [&](Lang in) {
    return fill(
        count_text(in, static_cast<double>(months), "Istanza simulata: {} mese di dati",
                   "Simulated instance: {} month of data", "Istanza simulata: {} mesi di dati",
                   "Simulated instance: {} months of data"),
        std::to_string(months));
  };
  append_log(state, today, "SIMULATOR", "WIZARD", {created(Lang::it), created(Lang::en)});
}
