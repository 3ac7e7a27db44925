// Assessment cycles: KSU1 defines how a sender cost center's costs are passed on to receiver cost
// centers by fixed percentages; KSU5 runs a cycle for one month, as a test that only shows the
// split or as one controlling entry (type CO) that credits the sender and debits the receivers on
// the assessment cost element.
//
// A run allocates the sender's balance of the month in the leading ledger, every account
// included, its own earlier assessment credits too: after a posted run the balance is zero, so a
// repeat finds nothing left, and costs posted later in the month are allocated by the next run.
// The last receiver takes what rounding leaves, so the receivers always add up to the total.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// Saves a cycle under its upper-cased id, replacing (and moving to the end) any cycle of that id.
Result<TxResult> tx_ksu1(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_ksu5(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
