// The general ledger's balance reports: FAGLB03, the trial balance of a company up to a period,
// and FAGLGVTR, the preview of the carry-forward of one year's balances into the next. Both read
// the journal and the chart of accounts, sum per account in byte order of the account id, and
// never fail: unreadable parameters take their defaults.
//
// P&L results of earlier years appear on the retained-earnings account 33000000, never on the
// P&L accounts themselves; secondary cost elements and accounts missing from the chart are left
// out.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/result.h"
#include "util/result.h"

Result<TxResult> tx_faglb03(const ReportCtx& ctx, const nlohmann::json& params,
                            std::string_view variant);
Result<TxResult> tx_faglgvtr(const ReportCtx& ctx, const nlohmann::json& params,
                             std::string_view variant);
