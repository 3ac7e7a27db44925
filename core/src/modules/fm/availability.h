// FMRP, the budget availability report: for every funds center and commitment item that has
// budget in a fiscal year, its budget, open commitments, actuals, what is available and the share
// of the budget used. The figures are budget_available's, so the report shows exactly what the
// budget transaction, the earmarks and commitments and the posting engine's control see. It only
// reads the client.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fmrp(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
