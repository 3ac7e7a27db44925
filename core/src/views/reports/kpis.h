// The KPI dashboard of the web client's home page, with its worklists.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "model/state.h"

// The figures of the first company: the profit and loss of the year of `date` (YYYY-MM-DD) with
// its months, open receivables and payables, the bank and the stock value; the five worklist
// counts and six record counts of the whole client. Missing data gives zeros and empty lists.
nlohmann::json build_kpis(const State& state, std::string_view date);
