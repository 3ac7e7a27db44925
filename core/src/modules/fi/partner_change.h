// BPCH, the change of an existing business partner: its name, city, payment terms, credit
// limit and customer discount, the posting and payment blocks, and a customer or supplier role
// added. A role is never taken away and no other field is touched: the reconciliation accounts, the
// dunning level and the rest belong to the partner's creation and to the runs that keep them.
//
// Each field changes only when the request gives it, so a form that sends only the partner's id
// changes nothing; a flag that is sent as false does change (it unblocks).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_bpch(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
