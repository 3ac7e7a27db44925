// The administration reports: PFCG, the business roles with what they grant and who holds them,
// and SM20, the client's activity log newest first. Both read only the State and never fail.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_pfcg(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
Result<TxResult> tx_sm20(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
