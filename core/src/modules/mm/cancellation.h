// MBST, the cancellation of a goods movement: a new material document with the reverse movement
// type (the movement plus one: 102 for 101, 262 for 261, ...) holds the items turned round, and
// does with them what the movement its chain of cancellations started from does with its items.
// So a cancellation undoes what the document it cancels did, and a cancellation of a cancellation
// (103 for a 102, 313 for a 312) does it again: stock by storage location, the value and moving
// price of the stock, the received quantities of purchase and production orders (whose status
// follows) and the issued quantities of order components, checked as the movement itself is
// (stock to take out, invoices against what stays received, the receipt tolerance). The
// document's journal entry is reversed by a new entry of the same document type whose lines carry
// the opposite signs, with the stock valued as it stands today: what a price change since then
// makes different goes to stock revaluation (a standard price) or price differences, and the
// GR/IR of an order item to what the quantity it keeps received is worth (mm/grir.h). A
// delivery's goods issue (601) is reversed from the delivery, not here.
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

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_mbst(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// Why MBST would refuse to cancel `doc`, the one of state.matdocs, or nothing: the cancellation's
// own checks, worked out without changing anything.
Result<void> check_cancellation(const State& state, const MatDoc& doc);
