// How a transaction code reaches its handler in the catalog (tx/catalog.h).
//
// A row whose two handlers are null is a code that is not built yet: it fails with a message
// naming it, so nothing pretends to have run. Dispatching validates, copies, logs and catches
// nothing: the runner owns the catalog, the roles, the working copy and the commit; the handler
// owns the checks of its parameters.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "tx/catalog.h"
#include "tx/tx_result.h"
#include "util/result.h"

// The handler's result, unchanged. A report row runs on a read-only view of the context's State.
// A report is given the table it was dispatched from (ReportCtx::catalog).
// A code outside the table fails with "Transaction not implemented"; a row without a handler with
// a message that names the code.
Result<TxResult> dispatch_transaction(TxTable table, TxCtx& ctx, std::string_view code,
                                      const nlohmann::json& params);
// The same for a report on the caller's State; a row without a report handler is not available.
Result<TxResult> dispatch_report(TxTable table, const ReportCtx& ctx, std::string_view code,
                                 const nlohmann::json& params);
