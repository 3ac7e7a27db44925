// The table browser: a client's records shown under the names of the simulated database tables,
// newest documents first, with a row limit.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// {"cols", "rows", "title", "total"} with at most `limit` rows of the table `name` (compared
// exactly; the API upper-cases it), and under "total" how many rows the table holds, or the
// message that the table is not available. The columns are the keys of the rows that hold no
// list or object, in the order the rows first show them. ACDOCA holds each line of an entry of
// every ledger once per ledger.
Result<nlohmann::json> table_rows(const State& state, std::string_view name, uint64_t limit);

// The first sixteen of the 24 tables (ACDOCA to AUFK) as {"en", "it", "name"}, in catalog order:
// the table list of the JSON API. The others are read by name only.
nlohmann::json tables_catalog_json();
