// The switch from a transaction code to its handler.
//
// It validates, logs, copies and catches nothing: the runner owns the catalog lookup, the role
// check, the working copy and the commit; the handler owns the checks of its parameters.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/result.h"
#include "util/result.h"

// The handler's result, unchanged. A code outside the table fails with "Transaction not
// implemented"; a catalog code whose module is not built yet fails with a message naming it.
Result<TxResult> dispatch_transaction(TxCtx& ctx, std::string_view code,
                                      const nlohmann::json& params);
