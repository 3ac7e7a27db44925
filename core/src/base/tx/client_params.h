// The parameter readers that need the client; every other reader is in util/params.h.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// The journal entry of `company` named by the field "doc" and the field "year". Without a year
// the number names the entry of the year of `implied_date` (the posting date the caller works
// with, or today) and, when that year has none with the number, the entry of the latest year
// before it that has one, so a December invoice is found and reversed in January. nullptr when
// there is none.
const JDoc* entry_param(const State& state, std::string_view company, std::string_view doc,
                        const nlohmann::json& params, std::string_view implied_date);

// The material document `id` named with the field "year", by the same rule.
const MatDoc* matdoc_param(const State& state, std::string_view id, const nlohmann::json& params,
                           std::string_view implied_date);

// The field "company", else the first company's code, else "".
std::string company_param(const State& state, const nlohmann::json& params);
// The field "plant", else the plant of the first company. A client without companies has no
// plant to fall back on, so there an empty field fails with a message instead.
Result<std::string> plant_param(const State& state, const nlohmann::json& params);
