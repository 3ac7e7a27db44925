// FMX1 and FMZ1, both served by tx_fmx1: earmarked funds (variant "PREN") and funds commitments
// (variant "IMP") reserve budget before it is spent. Each creates one FmCommit whose open amount
// lowers what is available of its funds center and commitment item, and refuses an amount that
// the available budget does not cover. Invoices that name the record later consume it in the
// posting engine.
//
// A commitment may refer to an earlier earmark, whose funds center and commitment item it then
// takes, and consumes the earmark by as much of its amount as the earmark still holds. That part
// is budget moving from the earmark to the commitment within one availability, so it counts as
// available to the new record; an earmark that belongs to another pair or year frees budget there
// instead, not here. Every check comes before the first change.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_fmx1(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
