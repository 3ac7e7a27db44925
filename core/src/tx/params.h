// The parameter readers that need the client; every other reader is in util/params.h.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "model/state.h"

// The field "company", else the first company's code, else "".
std::string company_param(const State& state, const nlohmann::json& params);
