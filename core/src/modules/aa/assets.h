// Fixed assets: AS01 creates the master record, F-90 and ABZON (one handler) capitalize amounts
// on it, ABAON and ABAVN (one handler) sell or scrap it.
//
// An asset carries no status field: it is created while its acquisition value is 0 and its
// capitalization date empty, capitalized once an acquisition has posted, and retired for good
// once a sale or a scrapping has. Its accounts are always those of its class, read when posting,
// so the class of every asset must exist; an asset whose class a hand-edited file removed is
// refused with a message by every posting transaction. Asset numbers count per company code
// ("AS/" plus the code), so a company never hands out one number twice whatever the class, while
// two companies can each hold the same number: every transaction on an asset finds it by its
// number in the company it names, the first company when it names none.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/journal.h"
#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_as01(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
// F-90 (variant "SUPPLIER") and ABZON: a non-empty "bp" posts against that supplier with input
// tax, an empty one against the asset acquisition clearing account; F-90 refuses an empty one.
Result<TxResult> tx_f_90(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
// ABAON (variant "SALE") sells to a customer, ABAVN (any other variant) scraps without proceeds.
Result<TxResult> tx_abaon(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);

// What the asset's accounts hold for it: the acquisition value, the accumulated depreciation (as
// the record keeps it, positive) and the net book value, rounded to cents; all 0 once it is
// retired, since the record keeps its values at retirement while the retirement took them off
// the accounts. Every display and service shows these.
struct AssetBookValues {
  double acq = 0.0;
  double accum = 0.0;
  double nbv = 0.0;
};
AssetBookValues asset_book_values(const Asset& asset);

// The offset of an acquisition without a supplier: `amount`, rounded to cents, on the asset
// acquisition clearing account.
Line asset_clearing_line(double amount);

// The class whose accounts the asset posts to, or a message naming both when it is missing.
Result<const AssetClass*> asset_class_of(const State& state, const Asset& asset);
