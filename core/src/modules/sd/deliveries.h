// Outbound deliveries and their goods issue: VL01N delivers what a sales order still holds open,
// and by default issues the goods at once; VL02N posts the goods issue of a delivery.
//
// A goods issue (movement 601) takes the delivered quantities out of stock and posts one entry
// (type WL) that debits cost of goods sold and credits inventory at each material's valuation
// price. It is all or nothing: the stock of every material and storage place is checked for all
// the delivery's items of it together, everything is worked out before anything changes, and
// stock, the material document and the delivery change only once the engine has accepted the
// entry. So when VL01N's goods issue fails, the delivery it made stays and nothing of the issue
// is left half-posted. A delivery not yet issued holds its stock: the goods issue of a later one
// takes only what the earlier ones leave, so every delivery can be issued in the order made.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_vl01n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_vl02n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// The delivery that the field "dlv" names: it must be filled in ("Consegna") and exist.
Result<const Dlv*> delivery_param(const State& state, const nlohmann::json& params);
