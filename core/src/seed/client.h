// Creating a new client's data set from the wizard's parameters.
//
// The parameters are read and checked first (`read_client_params`), so that nothing is built for
// a request that fails; the State is then the base seed, extended by the mode. The number in the
// returned State (`client`) is the one actually used, "100" when the request names none: a caller
// deciding whether it would replace an existing client must look there, not at the request.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/result.h"

struct ClientParams {
  std::string client;
  std::string client_name;
  std::vector<Company> companies;  // the first company code, then the group company if any
  std::string mode;                // "sim", "import" or anything else for an empty client
  int64_t months = 6;              // 1 to 24
  int volume = 2;                  // the simulation's volume factor: 1, 2 or 4
  uint64_t sim_seed = 0;           // the simulation's generator seed
};

// Reads, defaults and normalises the wizard's parameters; anything but an object counts as an
// object without keys. Fails on a malformed client number or company code (four characters,
// however many bytes they take), and, for a simulation, on a number of months that is not a
// whole number from 1 to 24.
Result<ClientParams> read_client_params(const nlohmann::json& params);

// Builds the complete State of a new client in the thread's language; touches no file and no
// cache (the caller saves it). Fails where read_client_params fails, and when the operating system
// gives no random bytes for the client's CSRF token.
Result<State> create_client(const nlohmann::json& params, const std::string& today);
