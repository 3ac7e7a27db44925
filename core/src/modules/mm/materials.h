// The material master: MM01 creates a material with its number, type, unit, prices and
// valuation class, and explains how its type leads to an inventory account and what its price
// control means for the value of its stock.
//
// A generated number comes from the range of the material type's prefix ("MAT/RM" gives RM101,
// RM102, ...) and passes over the numbers that a material typed by hand already holds, so one
// such material never blocks the range. Nothing is changed before every check has passed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_mm01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
