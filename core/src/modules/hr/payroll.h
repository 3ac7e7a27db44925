// PC00, the payroll run of one company for one month: for every active employee who has started
// by the month's last day it computes the employee's social security, a simplified withholding
// tax, the net pay and the employer's contributions, posts them as one entry of type HR
// (personnel costs by cost center against the three payables) on the month's last day, and
// records the run. The record is what makes a month of a company run once only: a second run is
// refused before anything is computed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_pc00(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
