// FMBB, the funds-management budget: each call records one budget document for a funds center
// and a commitment item in a fiscal year, an original budget or a supplement (any amount), a
// return or a transfer to another pair (no more than is available). A transfer writes two records
// under one number, so it leaves the total budget as it was.
//
// The budget of a pair is the sum of its records and nothing else keeps a total: records are only
// ever appended, and a correction is one more record. What is available is budget_available's
// rule, the one that the earmarks, the commitments and the posting engine's control use.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fmbb(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
