// The data-migration exercise: a new client filled from CSV texts, one per section, in the fixed
// order gl, costcenters, bp, materials, stock, assets, opening.
//
// Every row is checked as the transaction that makes its record checks it, and nothing of a
// refused row is stored. G/L accounts, cost centers, business partners, materials and initial
// stock run through their transactions (FS00, KS01, BP, MM01, MIGO 561) as the user "IMPORT" on
// `today`, so the checks, defaults and number ranges of interactive work apply; an asset is its
// master record (AS01) and one AS91 entry of its values, which must be values an asset can have;
// an opening balance is checked as a G/L document or, on a receivables or payables account, as
// an invoice checks its partner. Each row changes the State at once, so later sections see
// earlier ones (a material created is stocked, an account created receives its opening balance);
// nothing is undone when a later row fails. A refused row leaves a message with its file, its line
// as a spreadsheet shows it, its key and the reason, and the import goes on.
//
// Every migration posting goes against the migration clearing account: initial stock, the asset
// values (acquisition, accumulated depreciation, the net book value on clearing) and the opening
// balances (one entry whose last line takes minus the sum of the others, posted only when every
// row passed). The last messages state that account's balance per company in its currency, zero
// when the migration is complete; the messages, joined, also make one "WIZARD" entry of the
// activity log.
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
