// Goods movements (MIGO): receipts against purchase and production orders (101), issues to a
// cost center (201) or a production order (261), scrapping (551), transfers between storage
// locations of a plant (311), initial stock entries (561) and inventory differences (701, or 702
// for a shortage). Each posts one material document and, except a transfer, one journal entry
// whose reference is the material document.
//
// What a movement posts to inventory is what it changes the value of the company's stock by
// (model/valuation.h, mm/stock.h): at a standard price the change of the rounded product of the
// whole stock, else the receipt's value, or the value at the moving price of what is issued, of
// which the last of the stock takes all that is left. A purchase order's receipts credit GR/IR as
// mm/grir.h values them, and an item's plant must be of the order's company. A movement for a
// production order needs it released, and is made in the order's plant unless it names another
// of the order's company.
//
// A movement is worked out in full before anything changes: its journal lines, its document
// items and the changes it will make. The journal entry is posted first, and only when the engine
// has accepted it are stock, prices, orders and the material document changed; so a refused
// movement leaves the client exactly as it was, also under the simulator's runner, which keeps
// what a failing handler did.
//
// Production confirmation calls tx_migo itself, for the backflush of components (261) and the
// receipt of the product (101), and takes over its links and calculation lines.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_migo(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// The receipt's list of wanted purchase order items: for each element its "item" as text and
// its "qty" as a number (a text read as an amount); an element that is not an object reads as an
// empty item and quantity 0. A quantity that cannot be stored fails with its line's message.
Result<std::vector<std::pair<std::string, double>>> items_param(
    const std::vector<nlohmann::json>& items);

// Whether `qty` more received of the purchase order item keeps it within 110 % of its ordered
// quantity; the refusal names the item, the quantity, and what was received of what was ordered.
// A cancellation that receives again (of a 102) is held to it as a receipt is.
Result<void> check_over_receipt(const PoItem& item, double qty);

// Whether the order is released: one only created (CRTD) takes no goods movement and no
// confirmation.
Result<void> check_released(const Order& order);

// Counts `qty` of the material (negative to take some back) as issued to the production order's
// components of it: each of its lines in turn up to what the order's quantity needs there, what
// is left over to the last; taken back from the last line first.
void issue_to_components(Order& order, std::string_view mat, double qty);

// The status that follows what a production order has received: DLV once all of it is, and back
// from DLV to CNF (confirmed in full) or REL once a cancellation takes part of it back.
void follow_receipts(Order& order);
