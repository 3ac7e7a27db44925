// The journal seen entry by entry and line by line: FB03 finds one journal entry for the document
// display, and FBL3N, FBL1N and FBL5N (tx_fbl3n) list the lines of G/L accounts, suppliers or
// customers with their clearing state at a key date. Both only read the client.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fb03(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);

// The variant is "GL" for FBL3N (lines keyed by account), "AP" for FBL1N and "AR" for FBL5N
// (lines on reconciliation accounts of that kind, keyed by partner).
Result<TxResult> tx_fbl3n(const ReportCtx& ctx, const nlohmann::json& params,
                          std::string_view variant);
