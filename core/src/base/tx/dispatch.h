// The handler contract and the dispatch row: how a transaction code reaches its handler.
//
// One signature per kind. A code that may change the client ("master", "post", "action") has a
// TxHandler, run on the runner's working copy; a "report" has a ReportHandler, run on the caller's
// client as it is. Codes that share a handler tell it apart by the variant of their row ("GL",
// "AP" or "AR" for the line-item lists, "L" for the ledger form of FB50, ...); a handler that
// serves one code leaves the variant unnamed. A row whose two handlers are null is a code that is
// not built yet: it fails with a message naming it, so nothing pretends to have run.
//
// The table itself is registry/dispatch.cpp, the one file that knows every module. The kernel takes
// it as a span, so it never includes what is above it. Dispatching validates, copies, logs and
// catches nothing: the runner owns the catalog, the roles, the working copy and the commit; the
// handler owns the checks of its parameters.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

using TxHandler = Result<TxResult> (*)(TxCtx& ctx, const nlohmann::json& params,
                                       std::string_view variant);
using ReportHandler = Result<TxResult> (*)(const ReportCtx& ctx, const nlohmann::json& params,
                                           std::string_view variant);

struct DispatchRow {
  std::string_view code;
  TxHandler change = nullptr;  // the changing kinds
  ReportHandler report = nullptr;
  std::string_view variant;
};

// In catalog order, one row per catalog code.
using DispatchTable = std::span<const DispatchRow>;

// The row whose code equals `code` byte for byte, or nullptr.
const DispatchRow* find_dispatch_row(DispatchTable table, std::string_view code);

// The handler's result, unchanged. A report row runs on a read-only view of the context's State.
// A code outside the table fails with "Transaction not implemented"; a row without a handler with
// a message that names the code.
Result<TxResult> dispatch_transaction(DispatchTable table, TxCtx& ctx, std::string_view code,
                                      const nlohmann::json& params);
// The same for a report on the caller's State; a row without a report handler is not available.
Result<TxResult> dispatch_report(DispatchTable table, const ReportCtx& ctx, std::string_view code,
                                 const nlohmann::json& params);
