// What the parts of one simulation run share: the generator, the run context, the current day,
// the one way a step runs a transaction and the record finders of the day steps. Only the
// simulation's own files include this.
//
// The context is fixed after the opening, except for the pending receipts and the last month
// started, which the day steps move on. The State is the caller's, changed in place by every
// transaction; a step keeps no pointer into it across a transaction, since any transaction may
// grow the lists.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/lang.h"
#include "util/result.h"

// Knuth's MMIX linear congruential generator; the output of a step is the new state's top 31
// bits.
struct SimRng {
  uint64_t state = 0;
};

// One step: the new state shifted right by 33 bits.
uint32_t sim_step(SimRng& rng);
// One step, output mod n (n > 0).
int64_t draw_below(SimRng& rng, int64_t n);
// One step, (output mod 10000) / 10000: a value in [0, 0.9999].
double fraction_draw(SimRng& rng);
// One step; true when output mod k is 0.
bool chance_one_in(SimRng& rng, int64_t k);

// A customer payment that arrives on a later simulated day.
struct PendingReceipt {
  std::string ref;  // the number of the invoice's accounting document
  int64_t due = 0;  // day number
  double amount = 0.0;
  std::string company{};  // whose bank receives it
};

// The group fee as both companies booked it: the second company's payable, which its payment
// run pays, and the first company's receivable, which that payment clears.
struct GroupFee {
  size_t payable = 0;      // the second company's invoice, by its place in the journal
  std::string receivable;  // the number of the first company's invoice
  double amount = 0.0;     // in the first company's currency, in which both are booked
};

struct SimRun {
  State& state;
  SimRng& rng;
  Lang lang;
  int volume = 2;
  std::string today{};
  std::string company{};  // the first company: every step works there unless it names the second
  std::string plant{};
  std::string second{};    // the group company, empty without one
  std::string currency{};  // the first company's, in which the group fee is booked
  std::string start_date{};
  int64_t start_day = 0;
  int64_t today_day = 0;
  std::string internal_order{};          // made by the opening; empty when that failed
  std::vector<std::string> customers{};  // whom sales orders are drawn from
  std::vector<PendingReceipt> pending{};
  std::vector<GroupFee> group_fees{};  // not yet paid
  int32_t last_month_started = 0;      // 0: none yet

  std::string text(std::string_view it, std::string_view en) const {
    return lang_text(lang, it, en);
  }
  // The companies of the run, the first one first: every daily and monthly step of a company is
  // taken in each of them.
  std::vector<std::string> companies() const {
    std::vector<std::string> all{company};
    if (!second.empty()) all.push_back(second);
    return all;
  }
};

struct SimDay {
  int64_t day = 0;
  std::string date;
  int32_t year = 0;
  int32_t month = 0;
  int32_t mday = 0;
  int weekday = 0;  // 0 Monday .. 6 Sunday
};

SimDay sim_day(int64_t day);

// Runs one transaction of the simulation as `user` on `date`; a failure is only passed back.
Result<TxResult> sim_tx(SimRun& run, std::string_view user, const std::string& date,
                        std::string_view code, const nlohmann::json& params);

// The phases of the run and the steps of a day's schedule, in the order they run.
void run_opening(SimRun& run);
void step_purchase_orders(SimRun& run, const SimDay& d);
void step_goods_receipts(SimRun& run, const SimDay& d);
void step_invoice_verification(SimRun& run, const SimDay& d);
void step_sales_orders(SimRun& run, const SimDay& d);
void step_credit_release(SimRun& run, const SimDay& d);
void step_deliveries(SimRun& run, const SimDay& d);
void step_incoming_payments(SimRun& run, const SimDay& d);
void step_confirmations(SimRun& run, const SimDay& d);
void step_production_orders(SimRun& run, const SimDay& d);
void step_activity_allocation(SimRun& run, const SimDay& d);
void step_recurring_invoices(SimRun& run, const SimDay& d);
void step_trade_fair(SimRun& run, const SimDay& d);
void step_group_invoices(SimRun& run, const SimDay& d);
void step_payment_run(SimRun& run, const SimDay& d);
void step_month_end(SimRun& run, const SimDay& d);
void run_closing_scenarios(SimRun& run);

// The record finders of the day steps, with `cutoff` the current day number; a date that does
// not parse counts as day 0. A `next_` finder gives the index of the first matching record at or
// after `from` in its list, or the list's size when none is left.
// Sales orders not credit-blocked, with an item not fully delivered, dated before the cutoff.
size_t next_deliverable_order(const State& state, int64_t cutoff, size_t from);
// Credit-blocked sales orders dated more than two days before the cutoff.
size_t next_blocked_order(const State& state, int64_t cutoff, size_t from);
std::vector<std::string> collect_blocked_orders(const State& state, int64_t cutoff);
std::vector<std::string> collect_deliverable_orders(const State& state, int64_t cutoff);
// Released production orders with nothing confirmed, created before the cutoff.
size_t next_confirmable_order(const State& state, int64_t cutoff, size_t from);
std::vector<std::string> collect_confirmable_orders(const State& state, int64_t cutoff);

// The entry number in a key "company/number[/year]": what a bank statement names to pay it.
// Empty when the key holds no "/".
std::string entry_number(const std::string& key);

// The balance of the outgoing-payments clearing account over every entry of the company.
double outgoing_clearing_balance(const RecordList<JDoc>& journal, std::string_view company);
size_t count_company_documents(const RecordList<JDoc>& journal, std::string_view company);
