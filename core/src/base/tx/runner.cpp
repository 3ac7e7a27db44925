// The runner decides the road by the catalog's kind alone, so a report can never change the books
// and a changing code always runs on a copy.
#include "tx/runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/check.h"
#include "model/lookups.h"
#include "platform/platform.h"
#include "tx/catalog.h"
#include "tx/roles.h"
#include "util/lang.h"
#include "util/params.h"

Result<const TxDef*> authorize_transaction(TxTable table, const User& user, std::string_view code) {
  const TxDef* def = find_tx_def(table, code);
  if (def == nullptr) {
    return Err(
        fill(lang_text("La transazione {} non esiste", "Transaction {} does not exist"), code));
  }
  if (!tx_allowed(user.roles, *def)) return Err(not_authorized_message(code, user));
  return def;
}

User service_acting_user(const User& user) {
  User acting = user;
  for (const std::string& role : user.roles) {
    if (role == "SAP_COM_API") {
      acting.roles = {"SAP_ALL"};
      break;
    }
  }
  return acting;
}

Result<TxRun> run_transaction(TxTable table, ClientSession& client, const User& user,
                              std::string_view code, const nlohmann::json& params,
                              const std::string& today, const std::string& now) {
  Result<const TxDef*> allowed = authorize_transaction(table, user, code);
  if (!allowed) return Err(allowed.error());
  const TxDef* def = *allowed;

  if (def->kind == "report") {
    const ReportCtx ctx{user.id, today, client.current(), table};
    Result<TxResult> res = dispatch_report(table, ctx, code, params);
    if (!res) return Err(res.error());
    // A report changes nothing but the progress of a user who runs it for the first time.
    if (!has_done(client.current(), user.id, code)) {
      State copy = clone_state(client.current());
      note_done(copy, user.id, code);
      client.next = std::move(copy);
      return TxRun{std::move(*res), true};
    }
    return TxRun{std::move(*res), false};
  }

  // What a change keeps may be written into an XML reply later, which some characters would
  // make unreadable for every caller: a text holding one is refused before anything is done.
  if (Result<void> texts = check_xml_texts(params); !texts) return Err(texts.error());

  // The one copy of the change: the session's snapshot is shared with every other reader.
  State copy = clone_state(client.current());
  TxCtx ctx{user.id, today, copy};
  Result<TxResult> res = dispatch_transaction(table, ctx, code, params);
  if (!res) return Err(res.error());
  // A run that changed nothing (a reversal run with nothing to reverse) leaves no entry, so that
  // repeating it cannot push the entries of real work out of the log.
  const bool changed = !same_data(client.current(), copy);
  const bool learned = note_done(copy, user.id, code);
  if (!changed && !learned) return TxRun{std::move(*res), false};
  if (Result<void> storable = refuse_unstorable(copy, &client.current()); !storable)
    return Err(storable.error());
  if (changed) {
    // Handlers decide by the client, the parameters and the date alone, so the second run, on a
    // copy of the same client that is then dropped, ends as this one did; should it not, this
    // run's own message stands in.
    BothTexts msg = with_other_lang(res->message, [&] {
      State again = clone_state(client.current());
      TxCtx again_ctx{user.id, today, again};
      Result<TxResult> other = dispatch_transaction(table, again_ctx, code, params);
      return other ? other->message : res->message;
    });
    append_log(copy, now, user.id, std::string(code), std::move(msg));
  }
  check_committed(copy, code);
  client.next = std::move(copy);
  return TxRun{std::move(*res), true};
}

std::string not_authorized_message(std::string_view code, const User& user) {
  std::string roles;
  for (const std::string& r : user.roles) {
    if (!roles.empty()) roles += ", ";
    roles += r;
  }
  return fill(lang_text("Nessuna autorizzazione per la transazione {} (utente {}, ruoli: {})",
                        "You are not authorized to use transaction {} (user {}, roles: {})"),
              code, user.id, roles);
}

Result<TxRun> run_transaction(TxTable table, State& state, const User& user, std::string_view code,
                              const nlohmann::json& params, const std::string& today,
                              const std::string& now) {
  ClientSession client{state, std::nullopt};
  Result<TxRun> run = run_transaction(table, client, user, code, params, today, now);
  if (client.next) state = std::move(*client.next);
  return run;
}

Result<TxResult> run_transaction_as(TxTable table, State& state, const std::string& user,
                                    const std::string& date, std::string_view code,
                                    const nlohmann::json& params) {
  TxCtx ctx{user, date, state};
  Result<TxResult> res = dispatch_transaction(table, ctx, code, params);
  std::string debug;
  if (!res && platform::get_env("ZB_DEBUG", &debug)) {
    std::string line = fill(same_text("SIM {} {}: {}\n"), code, date, res.error());
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  return res;
}

void append_log(State& state, std::string ts, std::string user, std::string tx, BothTexts msg) {
  state.log.push_back(LogEntry{std::move(ts), std::move(user), std::move(tx), std::move(msg.it),
                               std::move(msg.en)});
  if (state.log.size() > kMaxLogEntries) {
    // What the log forgets stays in the progress of its user: a client file written before the
    // progress was kept starts from what its log shows, and loses none of it later.
    const size_t dropped = state.log.size() - kMaxLogEntries;
    for (size_t i = 0; i < dropped; ++i) {
      const LogEntry& e = std::as_const(state.log)[i];
      note_done(state, e.user, e.tx);
    }
    state.log.erase(state.log.begin(), state.log.end() - kMaxLogEntries);
  }
}

bool has_done(const State& state, std::string_view user, std::string_view code) {
  const User* u = find<User>(state, user);
  return u == nullptr || std::binary_search(u->done.begin(), u->done.end(), code);
}

bool note_done(State& state, std::string_view user, std::string_view code) {
  if (has_done(state, user, code)) return false;
  User* u = find_mut<User>(state, user);
  u->done.insert(std::lower_bound(u->done.begin(), u->done.end(), code), std::string(code));
  return true;
}

const std::string& log_message(const LogEntry& e) {
  return lang_is_en() && !e.msg_en.empty() ? e.msg_en : e.msg;
}

Result<void> refuse_unstorable(const State& s, const State* before) {
  Result<void> finite = before ? check_change_finite(*before, s) : check_numbers_finite(s);
  if (finite) return finite;
  return Err(fill(lang_text("Modifica rifiutata, nulla è stato salvato: il risultato conterrebbe "
                            "un numero non finito ({})",
                            "Change refused, nothing was saved: the result would hold a number "
                            "that is not finite ({})"),
                  finite.error()));
}

void check_committed([[maybe_unused]] const State& s, [[maybe_unused]] std::string_view code) {
#ifdef ZELBO_CHECK_STATE
  if (Result<void> r = check_state(s); !r) {
    std::string line = fill("check_state after {}: {}\n", code, r.error());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::abort();
  }
#endif
}
