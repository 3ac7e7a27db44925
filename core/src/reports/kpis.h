// The KPI dashboard of the web client's home page, with its worklists.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// The figures of the first company for the year of `date` (YYYY-MM-DD), worklists and counts.
Result<nlohmann::json> build_kpis(const State& state, std::string_view date);
