// The activity simulation: months of business history made by running the system's own
// transactions, one after another, as the demo users would have run them.
//
// The run is deterministic. Everything it decides comes from one generator (SimRng) seeded by
// the caller and from the State as the transactions before have left it; no clock, no unordered
// container and no address enters a decision. Every draw happens in a fixed order, also when the
// transaction that uses it fails, so the same inputs always replay the same history, and a
// client's history changes only when its seed does. Reordering a draw changes every simulated
// client: the order is part of the data.
//
// No step writes a business record itself; the master data is the one exception, since it is
// what the transactions then work with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/lang.h"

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

// The first day of the first simulated month: today's month less months - 1.
std::string sim_start_date(std::string_view today, int64_t months);

// Runs the whole simulation on `state`, the base seed of a new client: master data, opening, one
// schedule per day from the first of the start month to today, the closing scenarios, and one
// activity-log entry in place of whatever the log held. `volume` is 1, 2 or 4.
void simulate_activity(State& state, const std::string& today, int64_t months, int volume,
                       uint64_t seed, Lang lang);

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

// The balance of the outgoing-payments clearing account over every entry of the company.
double outgoing_clearing_balance(const RecordList<JDoc>& journal, std::string_view company);
size_t count_company_documents(const RecordList<JDoc>& journal, std::string_view company);
