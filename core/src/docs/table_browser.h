// The table browser: the rows of a client's data shown as the simulated database tables.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// {"cols", "rows", "title"} with at most `limit` rows of the table `name` (upper case), or the
// message that the table is not available.
Result<nlohmann::json> table_rows(const State& state, std::string_view name, uint64_t limit);
