// The profitability reports of one year, both read from the journal's market attributes alone.
// KE30, margin analysis: for one company, revenue, cost of goods sold, contribution margin and
// margin percentage per customer, material or profit center. KE5Z, profit-center P&L: for every
// company together, revenue, costs and result per profit center over the profit-and-loss
// accounts. Read-only; neither fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ke30(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
Result<TxResult> tx_ke5z(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
