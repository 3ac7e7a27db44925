// The one chart of accounts that every client starts with, shared by all its company codes.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "util/lang.h"

// The 61 accounts in their fixed order (not sorted by number), with the Italian or the English
// texts; `default_cc` goes onto the three accounts that post without a cost object of their own
// (bank charges, loss on asset retirement, exchange-rate losses).
std::vector<GlAccount> coa_account_names(Lang lang, const std::string& default_cc);
