// The users' runner on a client the test owns: each step goes through the catalog, the roles and
// the commit as a request does, and every committed step is followed by the data set's
// invariants, in every build, so that a step which breaks the books fails where it happens.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "model/check.h"
#include "registry/run.h"

namespace runner_client {

using nlohmann::json;

inline const User& admin() {
  static const User u = [] {
    User a;
    a.id = "ADMIN";
    a.roles = {"SAP_ALL"};
    return a;
  }();
  return u;
}

inline Result<TxResult> run(State& s, std::string_view code, const json& params,
                            const std::string& today = "2025-03-15") {
  Result<TxRun> r = run_transaction(s, admin(), code, params, today, today + "T10:00:00");
  if (!r) return Err(r.error());
  if (r->committed) {
    Result<void> ok = check_state(s);
    EXPECT_TRUE(ok) << code << " " << params << ": " << (ok ? "" : ok.error());
  }
  return std::move(r->result);
}

// A step the test needs to succeed.
inline TxResult must(State& s, std::string_view code, const json& params,
                     const std::string& today = "2025-03-15") {
  Result<TxResult> r = run(s, code, params, today);
  EXPECT_TRUE(r) << code << " " << params << ": " << (r ? "" : r.error());
  return r ? *r : TxResult{};
}

// A step that must be refused with `error` and leave the client as it was.
inline void refused(State& s, std::string_view code, const json& params, const std::string& error,
                    const std::string& today = "2025-03-15") {
  const State before = s;
  Result<TxResult> r = run(s, code, params, today);
  ASSERT_FALSE(r) << code << " " << params;
  EXPECT_EQ(r.error(), error) << code << " " << params;
  EXPECT_TRUE(s == before) << code << " " << params;
}

// Two lines of an FB50: `amount` on `gl` with the assignments of `extra`, against the bank.
inline json against_bank(const char* gl, double amount, json extra = json::object()) {
  json first = {{"gl", gl}, {"amt", amount}};
  first.update(extra);
  return json::array({first, {{"gl", "11001000"}, {"amt", -amount}}});
}

}  // namespace runner_client
