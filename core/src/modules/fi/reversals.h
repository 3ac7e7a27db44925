// Accruals and the reversal of journal entries: FBS1 posts an accrual as FB50 does and marks it
// with the date on which it is to be reversed, F.81 reverses every accrual whose date has come,
// and FB08 reverses one entry.
//
// A reversal is the mirror of its entry: a copy with every amount negated in both currencies,
// numbered in the range of the same document type, so the two cancel to the cent. The two are
// linked (rev_by on the reversed entry, rev_of on the reversal), their partner items clear each
// other with the reversal's number on the reversal's posting date, what a reversed clearing
// document had cleared is open again, and what the reversed lines consumed of commitments is
// given back. An entry is reversed at most once, a reversal never, and only the entries made by
// the financial transactions are reversed here, and an invoice verification's, as the invoice's
// cancellation that the goods side undoes with it (mm/invoice_reversal.h); the other logistics,
// asset, payroll and controlling documents are reversed in their own transactions, which undo
// their other records too.
//
// Nothing changes before the reversal posts, so a refused reversal leaves the client as it was;
// F.81 stops at the first refusal, which under the users' runner discards the whole run.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fbs1(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_f_81(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_fb08(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// Why FB08 would refuse to reverse `entry`, one of state.journal, or nothing.
Result<void> check_reversal(const State& state, const JDoc& entry);
