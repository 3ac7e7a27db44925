// Supplier and customer invoices entered in financial accounting, without a purchase order or a
// billing document: FB60 and FB70, both served by tx_fb60.
//
// The student names the partner and the net expense or revenue lines; the handler adds the tax of
// the tax code, checks an optional gross amount typed as a control, dates the item by the
// partner's payment terms and posts one entry whose partner line is born an open item for the
// payments, the payment run and the dunning run. Everything is checked before the engine appends
// the entry, so a refused invoice leaves nothing behind under either runner.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// The variant is "AP" for FB60 (supplier invoice, type "KR") and "AR" for FB70 (customer
// invoice, type "DR").
Result<TxResult> tx_fb60(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
