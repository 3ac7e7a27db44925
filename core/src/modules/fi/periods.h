// OB52, the open posting periods of a company. A company's open periods are the union of its
// ranges in `State.periods`; a change replaces them all by the one range given, so opening a
// later period and closing the earlier ones is one step. The posting engine refuses every entry
// dated outside them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ob52(TxCtx& ctx, const nlohmann::json& params, std::string_view);
