// SU01, user maintenance: creates a user or changes the one of that id. Everything is checked
// before the State changes, so a failure leaves it as it was on either runner.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_su01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
