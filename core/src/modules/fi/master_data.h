// The financial master data: BP creates a business partner, FS00 a G/L account, and the report
// UKM_BP shows every customer's credit exposure; the check of payment terms that every writer of
// them shares.
//
// Each creating handler checks everything before it changes the State, so a failure leaves the
// State as it was even on the runner that makes no copy.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// Payment terms of `days` counted from `from`, refused with a message naming the field when the
// due date would fall after 9999-12-31. BP and BPCH count from today, the invoices from their
// document date.
Result<void> check_payment_terms(std::string_view from, int64_t days);

Result<TxResult> tx_bp(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_fs00(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
// The customer discount "discount" in percent, 0 when not given: a percentage from 0 to 100, as
// more would sell below nothing and less would be a surcharge. BP and BPCH read it so.
Result<double> discount_param(const nlohmann::json& params);

Result<TxResult> tx_ukm_bp(const ReportCtx& ctx, const nlohmann::json& params,
                           std::string_view variant);
