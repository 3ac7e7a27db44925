// CO01 and COOIS: production orders and the list of every order.
//
// CO01 turns a material's bill of materials and routing into a production order for a quantity:
// the components keep their quantity per unit of the product (the requirement, quantity per unit
// times the order quantity, is worked out where it is needed) and the operations their hours per
// unit. The order starts created (CRTD) or released (REL); nothing is posted. The bill of
// materials and the routing are taken whatever plant they were saved for.
//
// COOIS lists production and internal orders alike, newest first, with the cost balance of each:
// what the journal debited to the order minus what it credited, over the entries of every ledger
// (a ledger-specific entry is left out). The balances come from one pass over the journal.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

// One order component per bill-of-materials component, nothing issued yet.
std::vector<OrdComp> order_comps_from_bom(const std::vector<BomComp>& comps);
// One order operation per routing operation, nothing confirmed yet; the operation text stays in
// the routing.
std::vector<OrdOp> order_ops_from_routing(const std::vector<RtOp>& ops);
std::string no_routing_message(std::string_view material);

Result<TxResult> tx_co01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_coois(const ReportCtx& ctx, const nlohmann::json& params,
                          std::string_view variant);
