// MBST, the cancellation of a goods movement: the stock changes are undone, the received
// quantities of purchase and production orders and the issued quantities of order components
// are taken back, a new material document with the reverse movement type (the movement plus one:
// 102 for 101, 262 for 261, ...) records it, and the movement's journal entry is reversed by a new
// entry of the same document type whose lines carry the opposite signs. A delivery's goods issue
// (601) is reversed from the delivery, not here.
//
// A cancellation is worked out in full before anything changes, as a goods movement is: every
// item is checked against the stock and the purchase order as the items before it leave them,
// then the reversal is posted, and only once the engine has accepted it are stock, orders and
// material documents changed and the new number drawn. So a refused cancellation leaves the
// client as it was under either runner.
//
// Numbers start again every year, so the number alone can name a document of another year: the
// document is the one of the year its key names ("4900000003/2025", as links and value help write
// it) or the parameter "year" gives, else of the year of the cancellation's date (today) or the
// latest year before it; its journal entry is the one of the document's own year.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_mbst(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
