// The data-migration exercise: a new client filled from CSV texts, one per section, in the fixed
// order gl, costcenters, bp, materials, stock, assets, opening.
//
// Every row but the new G/L accounts, the asset values and the opening balances runs through a
// transaction as the user "IMPORT" on `today` (the system's own road, run_transaction_as), so the
// checks, defaults and number ranges of interactive work apply; a row whose transaction refuses
// it leaves a short message naming the row, and the import goes on. Each row changes the State
// at once, so later sections see earlier ones (a material created is stocked, an account created
// receives its opening balance); nothing is undone when a later row fails.
//
// Every migration posting goes against the migration clearing account: initial stock, the asset
// values (one AS91 entry per asset: acquisition, accumulated depreciation, the net book value on
// clearing) and the opening balances (one entry whose last line takes minus the sum of the
// others). The last message states that account's balance over the whole journal, zero when the
// migration is complete; the messages, joined, also make one "WIZARD" entry of the activity log.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/state.h"

// `csv` is an object of section texts ("gl", "costcenters", "bp", "materials", "stock", "assets",
// "opening"); a section that is missing or not a string, and any `csv` that is not an object,
// has no rows. `state` has at least the base seed. The messages are in the thread's language.
std::vector<std::string> import_csv_client(State& state, const nlohmann::json& csv,
                                           const std::string& today);
