// Invoice verification: MIRO enters a supplier's invoice against a purchase order and what has
// been received of it; MRBR lists and releases the invoices it blocked for payment.
//
// An invoice debits GR/IR at the order price, valued as the goods receipts credited it
// (mm/grir.h), so GR/IR nets to zero once receipts and invoices agree, and the item's GR/IR lines
// are then cleared. What the supplier asks above or below that (an invoice without an amount asks
// exactly that) goes to the cost center of an account-assigned item, to the stock of a material
// not at standard price whose company still holds the quantity, or else to price differences. A
// price variance beyond 10 % or more invoiced than received blocks the supplier item ("R") until
// MRBR releases it.
//
// Everything is worked out before anything changes, and the moving average price moves only
// once the engine has accepted the entry: a refused invoice leaves the client as it was, also
// under the simulator's runner, which keeps what a failing handler did.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_miro(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_mrbr(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
