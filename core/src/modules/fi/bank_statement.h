// FF67, the manual bank statement: each line of the statement that is not zero becomes one
// journal entry on the bank account. A receipt whose reference names an open customer invoice
// (its number or its reference) for the same amount pays it and clears it; any other receipt is
// parked on the account of unassigned receipts; a payment out takes the money from the
// outgoing-payments clearing account that the payment run credited.
//
// The lines of one statement meet only through the journal: a receipt that clears an invoice
// takes it away from the lines after it. The first entry the engine refuses ends the statement;
// under the users' runner nothing of it then remains.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_ff67(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
