// The short way to run a transaction for everything above the dispatch table (the JSON API, the
// integration services, client creation and the simulation): the kernel's two runners with the
// table passed for them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "registry/dispatch.h"
#include "tx/runner.h"

inline Result<TxRun> run_transaction(State& state, const User& user, std::string_view code,
                                     const nlohmann::json& params, const std::string& today,
                                     const std::string& now) {
  return run_transaction(dispatch_table(), state, user, code, params, today, now);
}

inline Result<TxRun> run_transaction(ClientSession& client, const User& user, std::string_view code,
                                     const nlohmann::json& params, const std::string& today,
                                     const std::string& now) {
  return run_transaction(dispatch_table(), client, user, code, params, today, now);
}

inline Result<TxResult> run_transaction_as(State& state, const std::string& user,
                                           const std::string& date, std::string_view code,
                                           const nlohmann::json& params) {
  return run_transaction_as(dispatch_table(), state, user, date, code, params);
}
