// The client a fuzz target plays against: a new empty client on a fixed date with the
// transactions the target needs run on it first, so that every input meets the same data. A step
// that fails stops the target at once: fuzzing a client without its data would prove nothing.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "app/run.h"
#include "seed/client.h"

inline State fuzz_client(std::span<const nlohmann::json[2]> runs) {
  auto c = create_client(nlohmann::json{{"client", "300"}, {"mode", "empty"}}, "2025-03-14");
  if (!c) __builtin_trap();
  for (const auto& [code, params] : runs) {
    if (!run_transaction_as(*c, "FUZZ", "2025-03-14", code.get<std::string>(), params)) {
      __builtin_trap();
    }
  }
  return std::move(*c);
}
