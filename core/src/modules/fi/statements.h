// F.01, the financial statements of a company: the balance sheet and the profit and loss of the
// periods 1 to n of a year in one ledger, by financial-statement group, with the retained earnings
// of earlier years and the year's net income, so that total assets and total liabilities and
// equity agree for a ledger that balances. It only reads the client.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_f_01(const ReportCtx& ctx, const nlohmann::json& params, std::string_view);

// The section title of a statement side in the thread's language: "A" assets, "L" liabilities
// and equity, "R" revenue, anything else expenses.
std::string fs_section_label(std::string_view side);
