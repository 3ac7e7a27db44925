// Purchasing documents, which post nothing in accounting: ME51N records a purchase requisition
// (the internal requirement) and ME21N a purchase order to one supplier, from the open items of
// a requisition, from items entered directly, or both.
//
// Items are numbered 10, 20, 30 in the order they are made. An item without material is
// assigned to a cost center ("K") and is expensed when it is received; a stock item is received
// into stock. A requisition item names the order that took it over, so it is ordered once.
// Each handler checks everything before it changes anything.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_me51n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_me21n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
