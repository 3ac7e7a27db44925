// AFAB, the depreciation run: straight-line depreciation of one company's assets for one month,
// posted as one entry of type AF on the month's last day.
//
// The run posts no fixed monthly amount. For each asset it computes what the plan says should
// have been depreciated by the end of the month, the capitalization month counting in full and
// never more than the acquisition value, and posts the gap to what the asset has received (its
// accum). So a missed month is caught up by the next run, a repeated run posts nothing, and a run
// for an earlier month posts back down to that month's plan. The run keeps nothing of its own;
// dep_posted only records which months posted.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_afab(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
