// The parameter readers that need the client; every other reader is in util/params.h.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "model/state.h"
#include "util/result.h"

// The field "company", else the first company's code, else "".
std::string company_param(const State& state, const nlohmann::json& params);
// The field "plant", else the plant of the first company. A client without companies has no
// plant to fall back on, so there an empty field fails with a message instead.
Result<std::string> plant_param(const State& state, const nlohmann::json& params);
