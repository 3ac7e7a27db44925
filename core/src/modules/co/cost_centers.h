// KS01 and KL01, the master data of cost-center accounting: cost centers, which carry costs and
// derive the profit center of every line posted to them, and the activity types they perform.
// Ids are stored upper case and are unique within their list; nothing here posts, and no
// transaction changes or deletes either record once made.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ks01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_kl01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
