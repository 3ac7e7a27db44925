// Creating a new client's data set from the wizard's parameters.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "model/state.h"
#include "util/result.h"

// Builds the complete State of a new client in the thread's language; touches no file and no
// cache (the caller saves it). Fails only on a malformed client number or company code.
Result<State> create_client(const nlohmann::json& params, const std::string& today);
