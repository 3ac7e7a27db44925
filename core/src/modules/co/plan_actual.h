// S_ALR_87013611, cost centers plan against actual: per cost center and account, the planned
// costs of a range of periods beside the posted ones, across every company of the client.
// Secondary cost elements count like any other account: internal allocations are part of a
// cost center's actual costs. Read-only; never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_s_alr_87013611(const ReportCtx& ctx, const nlohmann::json& params,
                                   std::string_view variant);
