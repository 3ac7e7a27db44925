// FAGL_FCV, the key-date valuation of open receivables and payables in foreign currency: each
// item's document-currency amount at the key date's rate against what it was booked at in the
// company currency. Posted, the net difference goes to adjustment accounts against exchange gain
// or loss, and a reversal of the whole entry is posted on the next day.
//
// The open items themselves keep their booked amounts, so every run values them afresh and two
// runs for one key date post two valuations and two reversals. A reversal that the engine refuses
// (the next day in a closed period) fails the call, and the users' runner then drops the
// valuation with it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fagl_fcv(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
