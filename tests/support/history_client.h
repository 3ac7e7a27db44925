// A client as the wizard makes it with a month of simulated history at the smallest volume, in
// Italian: every kind of record a transaction may need (assets, cycles, bills of materials,
// funds centers, employees) at the cost of a short run, made once per test program.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "seed/client.h"
#include "support/lang_scope.h"

namespace history_client {

inline constexpr const char* kToday = "2025-03-15";

inline const State& month() {
  static const State s = [] {
    LangScope it(Lang::it);
    Result<State> made = create_client({{"months", 1}, {"volume", "S"}}, kToday);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : State{};
  }();
  return s;
}

}  // namespace history_client
