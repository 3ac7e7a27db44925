// The read-only reports of materials management: MMBE lists stock by material, plant and
// storage location with its value at each material's valuation price, MB51 the items of the
// material documents, newest document first. Both may be narrowed to one material.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_mmbe(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
Result<TxResult> tx_mb51(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
