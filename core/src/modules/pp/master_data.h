// CS01 and CA01, the master data of production: a material's bill of materials (its components
// with their quantities per unit) and its routing (the operations that make it, each on a cost
// center with an activity type and hours per unit). Production orders copy both when they are
// created and cost estimates read them.
//
// A material has at most one of each: saving one replaces whatever the material had, whatever
// plant the old one was for, and appends the new record at the end of its list. Nothing is
// removed unless the new record is saved.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_cs01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_ca01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
