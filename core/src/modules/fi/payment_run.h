// F110, the automatic payment run: the supplier items due by the next run are listed as a
// proposal and, when the run is executed, each supplier is paid with one payment document that
// clears them, together with the supplier's open debits (partial payments, credit memos), which
// lower what it pays: a run pays what is open, never more. The payments are credited to the
// outgoing-payments clearing account; the bank statement later moves the money from there to the
// bank account.
//
// A run leaves no record of its own, only its payment documents and the clearing of what they
// paid, so an item that is paid leaves every later proposal, while an item kept back by a
// payment block shows up again, with its reason, until the block is released. The proposal
// never changes the client; an execution stops at the first payment that the engine refuses.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_f110(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
