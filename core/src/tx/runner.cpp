/*
 * Runs a transaction code through dispatch_transaction, either behind the catalog and role checks
 * on a working copy, or directly on the State it is given. On the first road a successful call
 * that is not a report is logged in the copy before the copy replaces the client, so the change
 * and its log entry land together.
 */
#include "tx/runner.h"

#include <cstdio>
#include <cstdlib>

#include "tx/catalog.h"
#include "tx/dispatcher.h"
#include "tx/roles.h"
#include "util/lang.h"

Result<TxResult> run_transaction(State& state, const User& user, std::string_view code,
                                 const nlohmann::json& params, const std::string& today,
                                 const std::string& now) {
  const TxDef* def = find_tx_def(code);
  if (def == nullptr) {
    return Err(
        fill(lang_text("La transazione {} non esiste", "Transaction {} does not exist"), code));
  }
  if (!tx_allowed(user.roles, code)) {
    std::string roles;
    for (const std::string& r : user.roles) {
      if (!roles.empty()) roles += ", ";
      roles += r;
    }
    return Err(fill(lang_text("Nessuna autorizzazione per la transazione {} (utente {}, ruoli: {})",
                              "You are not authorized to use transaction {} (user {}, roles: {})"),
                    code, user.id, roles));
  }

  // Reports get the copy too; the early return below drops whatever a report or a failed handler
  // wrote to it.
  State copy = clone_state(state);
  TxCtx ctx{user.id, today, copy};
  Result<TxResult> res = dispatch_transaction(ctx, code, params);
  if (!res || def->kind == "report") return res;

  // This must precede the move: an entry added to the copy afterwards would never reach the
  // client.
  append_log(copy, now, user.id, std::string(code), res->message);
  state = std::move(copy);
  return res;
}

Result<TxResult> run_transaction_as(State& state, const std::string& user, const std::string& date,
                                    std::string_view code, const nlohmann::json& params) {
  TxCtx ctx{user, date, state};
  Result<TxResult> res = dispatch_transaction(ctx, code, params);
  if (!res && std::getenv("ZB_DEBUG") != nullptr) {
    std::string line = fill("SIM {} {}: {}\n", code, date, res.error());
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  return res;
}

void append_log(State& state, std::string ts, std::string user, std::string tx, std::string msg) {
  state.log.push_back(LogEntry{std::move(ts), std::move(user), std::move(tx), std::move(msg)});
  // The check keeps end() - kMaxLogEntries from falling before begin(); at 401 entries just the
  // first is erased.
  if (state.log.size() > kMaxLogEntries) {
    state.log.erase(state.log.begin(), state.log.end() - kMaxLogEntries);
  }
}
