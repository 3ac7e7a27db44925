// Employee master data: PA30 hires an employee, or changes one named by an existing personnel
// number; PA20 lists them all, active or not.
//
// A change can only move pay, cost center and position and set the leaving flag: name,
// organisational unit, start date and company stay as hired, and nobody is ever made active
// again or deleted. The payroll run pays the active employees of a company who have started by
// the end of the month.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

// A personnel number that matches no employee is no error: a new employee is hired under the
// next number of the range.
Result<TxResult> tx_pa30(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
Result<TxResult> tx_pa20(const ReportCtx& ctx, const nlohmann::json& params,
                         std::string_view variant);
