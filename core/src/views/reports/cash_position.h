// FF7A, the cash position and liquidity forecast of one company: the balances of the three cash
// accounts, then the open customer and supplier items spread over five due-date buckets counted
// from today, and the liquidity they project, bucket after bucket. Read-only; never fails: a
// company that does not exist gives a table of zeros.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ff7a(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);
