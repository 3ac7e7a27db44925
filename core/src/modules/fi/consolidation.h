// CXE, the group consolidation: every company's journal translated into the group currency at
// one closing rate, summed per financial-statement line, with the lines that carry a trading
// partner gathered under one intercompany row that is eliminated. Only the current year's P&L is
// consolidated; balance-sheet amounts accumulate over all years up to it. Read-only; never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_cxe(const ReportCtx& ctx, const nlohmann::json& params,
                        std::string_view variant);
