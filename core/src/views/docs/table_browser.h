// The table browser: a client's records shown under the names of the simulated database tables,
// newest documents first, with a row limit.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// {"cols", "rows", "title"} with at most `limit` rows of the table `name` (compared exactly; the
// API upper-cases it), or the message that the table is not available. The columns are the keys
// of the rows that hold no list or object, in the order the rows first show them.
Result<nlohmann::json> table_rows(const State& state, std::string_view name, uint64_t limit);

// The 24 tables as {"en", "it", "name"}, in catalog order: the table list of the JSON API.
nlohmann::json tables_catalog_json();
