// Sales orders: VA01 takes a customer's standard order, priced, checked for availability and
// for credit; VA05 lists the orders with their status; VKM1 releases the orders that the credit
// check held.
//
// An item is priced at the material's sales price (PR00) unless a price is entered, less the
// customer's discount (K007), with the company's VAT only when customer and company share a
// country. The availability check informs and never refuses: what is already promised counts
// every open order of the company, credit-blocked ones included, the deliveries not yet issued
// and the order's own lines before the one checked. An order beyond the customer's
// credit limit is saved all the same, with a credit block that keeps it from being delivered
// until VKM1 releases it. Nothing is posted in accounting.
#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_va01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_va05(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
Result<TxResult> tx_vkm1(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// What the open orders of `company` already promise of the material, as VA01's availability check
// and the stock query count it: what is ordered and not yet issued, that is the quantity not yet
// delivered, and what deliveries from the company's plant hold until their goods issue takes it
// out of stock. The one place that counts it; it reads only the orders and deliveries that hold
// the material.
double confirmed_quantity(const State& state, const Company& company, std::string_view material);

// The status of an order as every view shows it, the same text in both languages: "Bloccato
// credito", "Aperto", "Consegnato parz.", "Consegnato" or "Completato" (all billed).
std::string so_status(const So& so);
