// A client with a month of simulated history at the smallest volume, made once in Italian on a
// fixed day: enough records of every kind for a test that runs each transaction on it.
#pragma once

#include <gtest/gtest.h>

#include "seed/client.h"
#include "support/lang_scope.h"

namespace history_client {

inline constexpr const char* kToday = "2025-03-15";

inline const State& history() {
  static const State s = [] {
    LangScope it(Lang::it);
    Result<State> made = create_client({{"months", 1}, {"volume", "S"}}, kToday);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : State{};
  }();
  return s;
}

}  // namespace history_client
