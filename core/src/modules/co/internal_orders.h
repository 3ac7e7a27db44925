// Internal orders and settlement: KO01 creates an internal order, released at once, that collects
// temporary costs; KO88 settles what any order holds: an internal order to the cost center of its
// settlement rule on the settlement cost element (type CO), a production order to financial
// accounting as a production variance (type SA). KO88 can close the order afterwards.
//
// What an order holds is order_balance: every line on it in the leading ledger, the credit lines
// of earlier settlements included, so a settled order holds 0 and a second settlement finds
// nothing. A closed order takes no further postings; the posting engine refuses them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ko01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_ko88(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
