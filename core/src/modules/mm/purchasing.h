// Purchasing documents, which post nothing in accounting: ME51N records a purchase requisition
// (the internal requirement) and ME21N a purchase order to one supplier, from the open items of
// a requisition, from items entered directly, or both.
//
// Items are numbered 10, 20, 30 in the order they are made. An item without material is
// assigned to a cost center ("K") and is expensed when it is received; a stock item is received
// into stock. A requisition item names the order that took it over, so it is ordered once.
// Each handler checks everything before it changes anything. An order buys for one company: the
// plant of each of its items is one of that company's, so that what is received is valued and
// posted in the same company.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_me51n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_me21n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// Whether the item's plant belongs to the order's company; an item without material and without
// plant has none to check. The refusal names the item, the plant and both companies.
Result<void> check_item_plant(const State& state, std::string_view company, const PoItem& item);

// The item of a purchase order, or nullptr when the order or the item is not there.
const PoItem* find_po_item(const State& state, std::string_view po, std::string_view item);
// The same item, to be changed: the order is copied if the client shares it.
PoItem* find_po_item_mut(State& state, std::string_view po, std::string_view item);
