// Manual payments: F-53 pays a supplier's open items from the bank, F-28 records a customer's
// payment of its open items; both served by tx_f_53.
//
// A payment whose amount equals the selected items clears them and its own partner line with its
// number and posting date; a smaller amount posts a partial payment that clears nothing and stays
// an open item beside what it partly pays; a larger one is refused. Nothing is cleared before the
// engine has accepted the payment, so a refusal leaves no clearing behind.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// The variant is "AP" for F-53 (outgoing, type "KZ") and "AR" for F-28 (incoming, type "DZ").
Result<TxResult> tx_f_53(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
