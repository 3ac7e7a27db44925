// The two roads by which a transaction runs, and the activity log.
//
// `run_transaction` is the users' road: catalog, roles, then the handler. A report runs on the
// caller's State as it is, read-only and without a copy. Any other kind runs on a deep copy of the
// client, which replaces the client only when the handler succeeds: the caller's State is touched
// at that one commit, so a failing handler leaves nothing half done.
//
// `run_transaction_as` is the system's own road (simulator, CSV import): no catalog, no roles,
// no copy and no log, on the State it is given, so a failing handler's changes stay.
//
// Both take the dispatch table as an argument, so the kernel knows no module; callers above the
// table use app/run.h, which passes it for them.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/state.h"
#include "tx/dispatch.h"
#include "tx/result.h"
#include "util/result.h"

inline constexpr size_t kMaxLogEntries = 400;

struct TxRun {
  TxResult result;
  bool committed = false;  // the working copy replaced the client: the caller must save it
};

Result<TxRun> run_transaction(DispatchTable table, State& state, const User& user,
                              std::string_view code, const nlohmann::json& params,
                              const std::string& today, const std::string& now);

// With the environment variable ZB_DEBUG set, a failure is also written to standard error as
// "SIM <code> <date>: <message>".
Result<TxResult> run_transaction_as(DispatchTable table, State& state, const std::string& user,
                                    const std::string& date, std::string_view code,
                                    const nlohmann::json& params);

// Appends one entry and drops the oldest ones beyond kMaxLogEntries.
void append_log(State& state, std::string ts, std::string user, std::string tx, std::string msg);
