// Exchange rates: one lookup over `State.fx` for every conversion of the system.
//
// An Fx record says one unit of `from` is worth `rate` units of `to` from `date` on; a pair may
// be stored in either direction and any number of times. Dates compare as texts, which orders
// them only while they are all written YYYY-MM-DD.
#pragma once

#include <optional>
#include <string_view>

struct State;

// The rate of exactly (from, to) on the date: the latest record dated on or before it (of equal
// dates the last in the table), else the earliest record (of equal dates the first); nothing when
// the table holds no record in that direction.
std::optional<double> find_fx_rate(const State& state, std::string_view from, std::string_view to,
                                   std::string_view date);

// The factor that turns an amount in `from` into `to`: 1 for the same currency, else the direct
// rate, else the inverse of the opposite one, else a cross rate through EUR; nothing when no rate
// leads from one to the other (a currency the client does not know). A stored rate of 0 gives 0
// or an infinite factor, which the posting engine refuses.
std::optional<double> known_fx_rate(const State& state, std::string_view from, std::string_view to,
                                    std::string_view date);
// The same, 1 where no rate is known: for the reports that value what is already posted.
double fx_rate(const State& state, std::string_view from, std::string_view to,
               std::string_view date);
