// The general ledger's balance reports: FAGLB03, the trial balance of a company up to a period,
// and FAGLGVTR, the preview of the carry-forward of one year's balances into the next. Both read
// the journal and the chart of accounts, sum per account in byte order of the account id, and
// never fail: unreadable parameters take their defaults.
//
// P&L results of earlier years appear on the retained-earnings account 33000000, never on the
// P&L accounts themselves; secondary cost elements and accounts missing from the chart are left
// out.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// What the ledger reports of a year (the trial balance, the financial statements) select: the
// company ("company", else the first), the year ("year", else today's), the periods 1 to "period"
// (else 12; a larger number takes the whole year) and the ledger ("ledger" upper-cased, else
// "0L").
struct LedgerSelection {
  std::string company;
  int32_t year = 0;
  int32_t period = 0;
  std::string ledger;
};
Result<LedgerSelection> ledger_selection_param(const ReportCtx& ctx, const nlohmann::json& params);

Result<TxResult> tx_faglb03(const ReportCtx& ctx, const nlohmann::json& params,
                            std::string_view variant);
Result<TxResult> tx_faglgvtr(const ReportCtx& ctx, const nlohmann::json& params,
                             std::string_view variant);
