// The short way to run a transaction for everything above the catalog (the JSON API, the
// integration services, client creation and the simulation): the kernel's two runners, the
// catalog reply and the authorization rule with the table passed for them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "registry/transactions.h"
#include "tx/roles.h"
#include "tx/runner.h"

inline Result<TxRun> run_transaction(State& state, const User& user, std::string_view code,
                                     const nlohmann::json& params, const std::string& today,
                                     const std::string& now) {
  return run_transaction(transaction_table(), state, user, code, params, today, now);
}

inline Result<TxRun> run_transaction(ClientSession& client, const User& user, std::string_view code,
                                     const nlohmann::json& params, const std::string& today,
                                     const std::string& now) {
  return run_transaction(transaction_table(), client, user, code, params, today, now);
}

inline Result<TxResult> run_transaction_as(State& state, const std::string& user,
                                           const std::string& date, std::string_view code,
                                           const nlohmann::json& params) {
  return run_transaction_as(transaction_table(), state, user, date, code, params);
}

// Whether one of `roles` grants `code`; a code outside the catalog is never allowed.
inline bool tx_allowed(const std::vector<std::string>& roles, std::string_view code) {
  const TxDef* def = find_tx_def(transaction_table(), code);
  return def != nullptr && tx_allowed(roles, *def);
}

inline Result<const TxDef*> authorize_transaction(const User& user, std::string_view code) {
  return authorize_transaction(transaction_table(), user, code);
}

inline nlohmann::json catalog_json(const std::vector<std::string>& roles) {
  return catalog_json(transaction_table(), roles);
}
