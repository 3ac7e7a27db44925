// ME2N, the purchase order list: every item of every purchase order of the client, newest order
// first, with what was ordered, received and invoiced and what is still to be delivered. Takes no
// parameters; never fails.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_me2n(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
