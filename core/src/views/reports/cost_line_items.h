// KSB1 and KOB1, the line items of controlling objects: every journal line posted to a cost
// center (variant "CC") or to an internal or production order (variant "ORD"), of every company,
// with its document, cost element, value, partner and source, and the total value. An empty
// object lists every line that carries one. Read-only; never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ksb1(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
