// KP26 and KP06, planning in cost-center accounting. KP26 keeps one planned price per cost
// center, activity type and year (a new one replaces the old); KP06 keeps the year's plan of a
// cost center on one account, either one period or the annual amount spread evenly over twelve,
// and always replaces the whole year's plan of that pair. Neither posts anything.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_kp26(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_kp06(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
