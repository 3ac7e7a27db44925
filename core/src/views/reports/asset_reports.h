// The asset reports. AW01N, the asset explorer, shows one asset with its theoretical
// straight-line depreciation plan by calendar year, from its capitalization date, acquisition
// value and useful life alone. AR02, the asset history sheet, lists every asset of a company with
// its acquisition and production costs at the start and end of a year, the year's additions and
// retirements, the accumulated depreciation and the net book value, all read from the journal.
// Both only read the client; AW01N fails for a missing or unknown asset, AR02 never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_aw01n(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
Result<TxResult> tx_ar02(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
