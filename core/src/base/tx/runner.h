// The two roads by which a transaction runs, and the activity log.
//
// `run_transaction` is the users' road: catalog, roles, then the handler, on a request's
// `ClientSession`. A report runs on the session's client as it is, read-only and without a copy.
// Any other kind runs on one deep copy of it, which becomes the session's next client only when
// the handler succeeds: the snapshot is never touched, so a failing handler leaves nothing half
// done, and the caller saves the next client and swaps it in. Every success is noted in the
// user's progress, so a report run by a user for the first time, or a run that changed nothing
// else, commits that alone; only a run that changed the data gets an entry in the activity log.
//
// `run_transaction_as` is the system's own road (simulator, CSV import): no catalog, no roles,
// no copy and no log, on the State it is given, so a failing handler's changes stay.
//
// The log keeps each committed change's message in both languages: the handler runs a second
// time, in the language the request did not ask for, on a copy that is dropped.
//
// Both take the catalog as an argument, so the kernel knows no module; callers above the
// table use registry/run.h, which passes it for them.
//
// A change whose client would hold a number that is not finite is refused as a whole, whatever
// the handler let through: the file writer has no form for it (`refuse_unstorable`). With
// ZELBO_CHECK_STATE defined (the sanitizer build), every committed change is also checked
// against the rest of the data set's invariants (model/check.h) and a broken one ends the
// program.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model/state.h"
#include "tx/dispatch.h"
#include "tx/tx_result.h"
#include "util/lang.h"
#include "util/result.h"

inline constexpr size_t kMaxLogEntries = 400;

// A request's client, as every service that answers the request sees it (the JSON API, OData,
// SOAP): the shared snapshot it reads, kept alive by the caller for the whole request, and, once
// a change has committed, the client that is to replace it. `current()` is what the next read or
// change of the same request starts from.
struct ClientSession {
  const State& snapshot;
  std::optional<State> next;
  const State& current() const { return next ? *next : snapshot; }
};

struct TxRun {
  TxResult result;
  bool committed = false;  // the session holds a next client: the caller must save it
};

// The catalog row of `code` when `user` may run it; else the runner's refusal: the code is not in
// the catalog, or none of the user's roles grants it (the message names the code, the user and
// the roles). A service that changes the client without the runner asks it the same way.
Result<const TxDef*> authorize_transaction(TxTable table, const User& user, std::string_view code);

// Who a call of the integration services acts as: a copy of `user`, in which a communication
// user (one of whose roles is exactly SAP_COM_API, a role that grants no transaction on the
// screens) holds the single role SAP_ALL instead. The copy serves one call and is never stored.
User service_acting_user(const User& user);

Result<TxRun> run_transaction(TxTable table, ClientSession& client, const User& user,
                              std::string_view code, const nlohmann::json& params,
                              const std::string& today, const std::string& now);
// The same on a State the caller owns, which a committed change replaces.
Result<TxRun> run_transaction(TxTable table, State& state, const User& user, std::string_view code,
                              const nlohmann::json& params, const std::string& today,
                              const std::string& now);

// The refusal of `code` to `user`, naming the code, the user and its roles: the runner's, and that
// of every read the user's roles do not grant (registry/read_access.h).
std::string not_authorized_message(std::string_view code, const User& user);

// With the environment variable ZB_DEBUG set, a failure is also written to standard error as
// "SIM <code> <date>: <message>".
Result<TxResult> run_transaction_as(TxTable table, State& state, const std::string& user,
                                    const std::string& date, std::string_view code,
                                    const nlohmann::json& params);

// Appends one entry, its message in both languages, and drops the oldest ones beyond
// kMaxLogEntries, whose codes it keeps in their users' progress (`User::done`).
void append_log(State& state, std::string ts, std::string user, std::string tx, BothTexts msg);
// An entry's message in the thread's language; an entry of an older file, which holds the one
// text its run wrote, as it stands.
const std::string& log_message(const LogEntry& e);

// The learning progress: whether `user` has run `code` with success (true for an id that is no
// user of the client, which has no progress to keep), and adding it, which reports whether the
// progress grew. The runner notes every successful run of a user, a report's too.
bool has_done(const State& state, std::string_view user, std::string_view code);
bool note_done(State& state, std::string_view user, std::string_view code);

// Nothing when every number of `s` is finite; else the message of a refused change, which names
// the first such number. Every road that commits a change asks this before it does; given the
// client the change started from, only what the change can have touched is read.
Result<void> refuse_unstorable(const State& s, const State* before = nullptr);

// Ends the program when `s` breaks an invariant of the data set, in a build with
// ZELBO_CHECK_STATE; does nothing otherwise.
void check_committed(const State& s, std::string_view code);
