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

// The first day of the first simulated month: today's month less months - 1.
std::string sim_start_date(std::string_view today, int64_t months);

// Runs the whole simulation on `state`, the base seed of a new client: master data, opening, one
// schedule per day from the first of the start month to today, the closing scenarios, and one
// activity-log entry in place of whatever the log held. `volume` is 1, 2 or 4.
void simulate_activity(State& state, const std::string& today, int64_t months, int volume,
                       uint64_t seed, Lang lang);
