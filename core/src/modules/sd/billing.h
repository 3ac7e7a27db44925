// Billing: VF01 bills a delivery whose goods are issued, VF11 cancels a billing document that is
// not yet paid.
//
// A billing item takes its share of the sales order item's net and tax by the quantity
// delivered. Revenue goes to the intercompany account when the customer is a company of the
// group, else to domestic or foreign revenue by the customer's country; the customer's item is
// an open receivable until a payment clears it.
//
// A cancellation posts the mirror image of the invoice's entry, which is found in the fiscal
// year of the billing document's posting (document numbers start again every year), clears the
// customer items of the two against each other, and gives the billed quantities back to the
// sales order items that the delivery items name. Every change follows the posting, so a refused
// entry leaves the client as it was.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_vf01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_vf11(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
