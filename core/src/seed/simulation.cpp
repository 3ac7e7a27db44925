// The run as a whole: the generator, the calendar, the schedule of a day, the record finders and
// the completion. The steps themselves live in the files of their phase (opening, day steps,
// month steps, closing scenarios); this file only decides which of them run on which day.
#include "seed/simulation.h"

#include "model/accounts.h"
#include "registry/run.h"
#include "seed/sim_master_data.h"
#include "seed/sim_run.h"
#include "util/dates.h"
#include "util/format.h"

uint32_t sim_step(SimRng& rng) {
  rng.state = rng.state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<uint32_t>(rng.state >> 33);
}

int64_t draw_below(SimRng& rng, int64_t n) { return static_cast<int64_t>(sim_step(rng)) % n; }

double fraction_draw(SimRng& rng) { return static_cast<double>(sim_step(rng) % 10000) / 10000.0; }

bool chance_one_in(SimRng& rng, int64_t k) { return static_cast<int64_t>(sim_step(rng)) % k == 0; }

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

SimDay sim_day(int64_t day) {
  SimDay d;
  d.day = day;
  const DateParts p = civil_from_days(day);
  d.date = date_text(p);
  d.year = static_cast<int32_t>(p.year);
  d.month = static_cast<int32_t>(p.month);
  d.mday = static_cast<int32_t>(p.day);
  d.weekday = static_cast<int>(((day + 3) % 7 + 7) % 7);
  return d;
}

Result<TxResult> sim_tx(SimRun& run, std::string_view user, const std::string& date,
                        std::string_view code, const nlohmann::json& params) {
  return run_transaction_as(run.state, std::string(user), date, code, params);
}

size_t next_deliverable_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.sos.size(); ++i) {
    const So& so = state.sos[i];
    if (so.credit_block || day_number(so.date) >= cutoff) continue;
    for (const SoItem& it : so.items) {
      if (it.qty > it.dlv_qty) return i;
    }
  }
  return state.sos.size();
}

size_t next_blocked_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.sos.size(); ++i) {
    const So& so = state.sos[i];
    if (so.credit_block && cutoff - day_number(so.date) > 2) return i;
  }
  return state.sos.size();
}

namespace {

// The ids of every record that a `next_` finder yields over `list`, in list order.
template <class R>
std::vector<std::string> collect(const State& state, const RecordList<R>& list, int64_t cutoff,
                                 size_t (*next)(const State&, int64_t, size_t)) {
  std::vector<std::string> ids;
  for (size_t i = next(state, cutoff, 0); i < list.size(); i = next(state, cutoff, i + 1)) {
    ids.push_back(list[i].id);
  }
  return ids;
}

}  // namespace

std::vector<std::string> collect_blocked_orders(const State& state, int64_t cutoff) {
  return collect(state, state.sos, cutoff, next_blocked_order);
}

std::vector<std::string> collect_deliverable_orders(const State& state, int64_t cutoff) {
  return collect(state, state.sos, cutoff, next_deliverable_order);
}

size_t next_confirmable_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.orders.size(); ++i) {
    const Order& o = state.orders[i];
    if (o.otype == "PP" && o.status == "REL" && o.conf_qty == 0 && day_number(o.created) < cutoff) {
      return i;
    }
  }
  return state.orders.size();
}

std::vector<std::string> collect_confirmable_orders(const State& state, int64_t cutoff) {
  return collect(state, state.orders, cutoff, next_confirmable_order);
}

double outgoing_clearing_balance(const RecordList<JDoc>& journal, std::string_view company) {
  double sum = 0;
  for (const JDoc& d : journal) {
    if (d.company != company) continue;
    for (const Line& l : d.lines) {
      if (l.gl == kBankOutgoingInTransit) sum += l.amt;
    }
  }
  return round_cents(sum);
}

size_t count_company_documents(const RecordList<JDoc>& journal, std::string_view company) {
  size_t n = 0;
  for (const JDoc& d : journal) n += d.company == company;
  return n;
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
  if (state.companies.size() >= 2) run.second = state.companies[1].code;
  run.start_date = sim_start_date(today, months);
  run.start_day = day_number(run.start_date);
  run.today_day = day_number(today);

  run_opening(run);
  run.customers = customer_list(state, state.companies.front().country);
  for (int64_t day = run.start_day; day <= run.today_day; ++day) run_day(run, sim_day(day));
  run_closing_scenarios(run);

  state.log.clear();
  append_log(
      state, today, "SIMULATOR", "WIZARD",
      fill(run.text("Istanza simulata: {} mesi di dati", "Simulated instance: {} months of data"),
           std::to_string(months)));
}
