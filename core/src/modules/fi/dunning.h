// F150, the dunning run of one company: every customer with overdue receivables gets one letter,
// a DunNotice, for what is still open of them (the partial payments and credit memos that name an
// overdue item lower it), whose level follows the age of its oldest overdue item (1 up to 14 days,
// 2 up to 30 days with a charge of 10, 3 beyond with a charge of 25), and the level is kept in the
// business partner. Nothing is posted and the charge is only shown.
//
// Each run stands alone: an item dunned before is dunned again while it stays open and overdue,
// and a run with no letters still uses up its run number.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "tx/tx_result.h"
#include "util/result.h"

Result<TxResult> tx_f150(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
