// Goods movements (MIGO): receipts against purchase and production orders (101), issues to a
// cost center (201) or a production order (261), scrapping (551), transfers between storage
// locations of a plant (311), initial stock entries (561) and inventory differences (701, or 702
// for a shortage). Each posts one material document and, except a transfer, one journal entry
// whose reference is the material document.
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

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_migo(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// The receipt's list of wanted purchase order items: for each element its "item" as text and
// its "qty" as a number (a text read as an amount); an element that is not an object reads as an
// empty item and quantity 0.
std::vector<std::pair<std::string, double>> items_param(const std::vector<nlohmann::json>& items);
