// Value help: the keys and texts a form field of a given type may take.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// At most 200 {"k", "t"} entries of the field type whose key or text contains `query`, ignoring
// case; an empty array for a type without value help.
Result<nlohmann::json> value_help(const State& state, std::string_view type,
                                  std::string_view query);
