// CO11N, the confirmation of a production order: in one transaction the activities of the
// order's operations move from their cost centers to the order at the planned price (a CO entry
// on the activity-allocation cost element), the order records the confirmed quantity and hours,
// the components are issued by backflush (movement 261 against the order) and the product is
// received (movement 101, which credits the order). What the order was charged beyond what the
// receipt credited stays on it until settlement.
//
// The goods movements are tx_migo's own, run with the same context, so stock, valuation and
// material documents follow one set of rules. Every check that can be made before a change is
// made first: the order must be a released or later production order that is not closed, and
// each component's requirement must be on hand in storage location 0001 of the order's plant.
// Under the users' runner a later failure (a refused posting or movement) drops the whole copy.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

std::string backflush_message(std::string_view component, std::string_view message);

Result<TxResult> tx_co11n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
