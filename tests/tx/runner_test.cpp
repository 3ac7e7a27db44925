/*
 * Exercises the two ways to run a transaction. run_transaction() checks the code, the user's roles
 * and the texts in the parameters, lets a change work on a copy, and on success commits that copy
 * with a log entry. run_transaction_as() skips the roles, the copy and the log and works on the
 * given State directly. Most tests take a snapshot of the State and compare it whole afterwards,
 * so a stray change in the log or the number ranges shows up as well. Small tables with one row
 * replace the catalog where a handler must fail or store a bad value on purpose.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "registry/run.h"
#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace {

using nlohmann::json;

// Fixed times keep the runs repeatable: kToday is the date handed to the handler, kNow the time
// stamp expected in the log entry.
const std::string kToday = "2025-03-15";
const std::string kNow = "2025-03-15T10:00:00";

Result<TxRun> run(State& s, const User& u, std::string_view code, const json& params) {
  return run_transaction(s, u, code, params, kToday, kNow);
}

// A handler that changes the client before it refuses, as a handler may: it draws a number and
// appends a partner. It stands in for BP, so the catalog and the roles let it run.
Result<TxResult> change_then_fail(TxCtx& ctx, const json&, std::string_view) {
  ctx.state.numbers["BP"] = 10300001;
  ctx.state.bps.push_back(fixture::partner("10300001"));
  return Err(std::string("refused after a change"));
}
constexpr TxDef kChangeThenFail[] = {{"BP", "FI-AP", "master", "", "", "", change_then_fail}};

// A handler that succeeds with a number the client file has no form for, as a sum or a quotient
// a handler forgot to guard would.
Result<TxResult> store_infinity(TxCtx& ctx, const json&, std::string_view) {
  Bp bp = fixture::partner("10300001");
  // The product exceeds the largest double, about 1.8e308, and becomes infinity without any error
  // being raised.
  bp.credit_limit = 1e308 * 10;
  ctx.state.bps.push_back(std::move(bp));
  return new_tx_result("stored");
}
constexpr TxDef kStoreInfinity[] = {{"BP", "FI-AP", "master", "", "", "", store_infinity}};

TEST(RunTransaction, RefusesCodesOutsideTheCatalogAndUnauthorizedUsers) {
  LangScope en(Lang::en);
  struct Case {
    User user;
    const char* code;
    const char* message;
  };
  // The existence check has to come before the role check: tx_allowed() refuses unknown codes even
  // to SAP_ALL, so the other order would report a missing authorization for "fb50". An empty code
  // leaves two blanks in the message, and a user without roles an empty list.
  const Case cases[] = {
      {fixture::user("ADMIN", {"SAP_ALL"}), "fb50", "Transaction fb50 does not exist"},
      {fixture::user("ADMIN", {"SAP_ALL"}), "", "Transaction  does not exist"},
      {fixture::user("MARIO", {"SAP_BR_PURCHASER", "SAP_BR_CFO"}), "FB50",
       "You are not authorized to use transaction FB50 (user MARIO, roles: SAP_BR_PURCHASER, "
       "SAP_BR_CFO)"},
      {fixture::user("NOBODY", {}), "FB03",
       "You are not authorized to use transaction FB03 (user NOBODY, roles: )"},
  };
  for (const Case& c : cases) {
    State s = fixture::client();
    const State before = s;
    Result<TxRun> r = run(s, c.user, c.code, json::object());
    ASSERT_FALSE(r) << c.code;
    EXPECT_EQ(r.error(), c.message);
    EXPECT_EQ(s, before);
  }
}

TEST(RunTransaction, RefusesAChangeThatWouldHoldANumberThatIsNotFinite) {
  LangScope en(Lang::en);
  State s = fixture::client();
  const State before = s;
  // This overload takes a session instead of a bare State: the current client and an empty place
  // for the next one, which a refused run must leave empty.
  ClientSession client{s, std::nullopt};
  Result<TxRun> r = run_transaction(kStoreInfinity, client, fixture::user("ADMIN", {"SAP_ALL"}),
                                    "BP", json::object(), kToday, kNow);
  ASSERT_FALSE(r);
  // The handler itself succeeded, so the refusal comes from a check of the finished copy. It names
  // the path to the value, with list positions counted from 0.
  EXPECT_EQ(r.error(),
            "Change refused, nothing was saved: the result would hold a number that is not finite "
            "(state.bps[0].credit_limit is not a finite number)");
  EXPECT_FALSE(client.next) << "nothing is left for the caller to save";
  EXPECT_EQ(s, before);
}

// Any text a change keeps may be written into an XML reply later; one that XML cannot carry is
// refused before the handler runs, by the field that holds it. A report keeps nothing, and reads
// such a text as any other.
TEST(RunTransaction, RefusesAChangeWithATextXmlCannotCarry) {
  LangScope en(Lang::en);
  State s = fixture::client();
  const State before = s;
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // The three texts hold U+0001, U+FFFE and a NUL, none of which XML 1.0 allows. The message
  // escapes the control characters but shows U+FFFE as its raw bytes. Positions in parameters
  // count from 1, so the first item is items[1]. The NUL needs the explicit length 4, because a
  // string built from the bare literal would end before it.
  struct Case {
    const char* code;
    json params;
    const char* message;
  } cases[] = {
      {"BP",
       {{"name", "Repro\x01 S.r.l."}, {"cust", true}},
       R"(Invalid value for name: "Repro\u0001 S.r.l.")"},
      {"VA01",
       {{"cust", "C1"}, {"items", {{{"mat", "M1"}, {"text", "\xEF\xBF\xBE"}}}}},
       "Invalid value for items[1].text: \"\xEF\xBF\xBE\""},
      {"MM01", {{"desc", std::string("nul\0", 4)}}, R"(Invalid value for desc: "nul\u0000")"},
  };
  for (const Case& c : cases) {
    Result<TxRun> r = run(s, admin, c.code, c.params);
    ASSERT_FALSE(r) << c.code;
    EXPECT_EQ(r.error(), c.message);
    EXPECT_EQ(s, before) << c.code;
  }
  // The control character is the same kind of value refused above, but UKM_BP is a report and has
  // nothing to save.
  EXPECT_TRUE(run(s, admin, "UKM_BP", {{"bp", "\x01"}}));
}

TEST(RunTransaction, SpeaksTheThreadsLanguage) {
  LangScope it(Lang::it);
  State s = fixture::client();
  EXPECT_EQ(run(s, fixture::user("A", {"SAP_ALL"}), "XX", {}).error(),
            "La transazione XX non esiste");
  EXPECT_EQ(run(s, fixture::user("B", {"SAP_BR_CFO"}), "SU01", {}).error(),
            "Nessuna autorizzazione per la transazione SU01 (utente B, ruoli: SAP_BR_CFO)");
}

TEST(RunTransaction, FailureAndReportLeaveTheClientUnchanged) {
  LangScope en(Lang::en);
  State s = fixture::client();
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // Gives the client some content and a log entry first, so the comparisons below do not merely
  // match one empty state with another.
  ASSERT_TRUE(run(s, admin, "SU01", {{"id", "first"}}));
  const State before = s;

  // What a failing handler changed on the working copy does not reach the client.
  Result<TxRun> failed =
      run_transaction(kChangeThenFail, s, admin, "BP", json::object(), kToday, kNow);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "refused after a change");
  EXPECT_EQ(s, before) << "the number drawn by the failed run must not stay consumed";

  // The same rule with a handler from the catalog: BP refuses because the required name is
  // missing.
  EXPECT_FALSE(run(s, admin, "BP", {{"cust", true}}));
  EXPECT_EQ(s, before);

  for (const char* report : {"PFCG", "SM20", "UKM_BP", "FAGLB03"}) {
    Result<TxRun> r = run(s, admin, report, json::object());
    ASSERT_TRUE(r) << report << ": " << r.error();
    EXPECT_EQ(s, before) << report;
  }
}

// The entry keeps the message in both languages, whichever the run spoke: the change itself is
// made once, numbers and all.
TEST(RunTransaction, CommitsTheCopyWithOneLogEntryInBothLanguages) {
  for (Lang lang : {Lang::it, Lang::en}) {
    LangScope scope(lang);
    State s = fixture::client();
    Result<TxRun> r =
        run(s, fixture::user("ADMIN", {"SAP_ALL"}), "BP", {{"name", "Rossi"}, {"supp", "X"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->result.message, lang == Lang::en ? "Business partner 10300001 created"
                                                  : "Business Partner 10300001 creato");
    ASSERT_EQ(s.bps.size(), 1u);
    EXPECT_EQ(s.bps[0].id, "10300001");
    // The number range must hold the number just given out, since the next partner is numbered
    // from it.
    EXPECT_EQ(s.numbers.at("BP"), 10300001u);
    ASSERT_EQ(s.log.size(), 1u);
    // The Italian text comes before the English one, whichever language the run used.
    EXPECT_EQ(s.log[0], (LogEntry{kNow, "ADMIN", "BP", "Business Partner 10300001 creato",
                                  "Business partner 10300001 created"}));
    EXPECT_EQ(current_lang(), lang) << "the run leaves the thread in the language it found";
  }
}

// A run whose handler changed nothing takes no place in the log: its user's first run of the code
// is saved in the user's progress alone, and a repeat saves nothing at all.
TEST(RunTransaction, LogsNoRunThatChangedNothing) {
  State s = fixture::client();
  // Progress is kept in the user's record within the client, so the user has to be in s.users for
  // a run to have anything to save.
  s.users.push_back(fixture::user("ADMIN", {"SAP_ALL"}));
  // ADMIN exists already, so SU01 changes nothing. The run is still committed, because "SU01" is
  // new in the user's done list.
  Result<TxRun> first = run(s, s.users[0], "SU01", {{"id", "ADMIN"}});
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->committed);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.users[0].done, std::vector<std::string>{"SU01"});
  const State before = s;
  // The code is in the done list by now, so the copy equals the client and there is nothing to
  // commit.
  Result<TxRun> again = run(s, s.users[0], "SU01", {{"id", "ADMIN"}});
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->committed);
  EXPECT_TRUE(s == before);
}

TEST(RunTransaction, KeepsTheNewest400LogEntries) {
  State s = fixture::client();
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  auto run_n = [&](int from, int to) {
    // Each run creates a user with a new id, because a run that changed nothing would not be
    // logged and the counts below would be off.
    for (int i = from; i <= to; ++i)
      ASSERT_TRUE(run(s, admin, "SU01", {{"id", "U" + std::to_string(i)}}));
  };
  run_n(1, 400);
  ASSERT_EQ(s.log.size(), 400u);
  EXPECT_EQ(s.log.front().msg, "Utente U1 creato");
  run_n(401, 401);
  // The 401st entry pushes out exactly one, the oldest, so the log now begins with U2.
  ASSERT_EQ(s.log.size(), 400u);
  EXPECT_EQ(s.log.front().msg, "Utente U2 creato");
  EXPECT_EQ(s.log.back().msg, "Utente U401 creato");
  run_n(402, 500);
  ASSERT_EQ(s.log.size(), 400u);
  // After 500 runs the newest 400 remain, from 500 - 400 + 1 = 101 to 500.
  EXPECT_EQ(s.log.front().msg, "Utente U101 creato");
  EXPECT_EQ(s.log.back().msg, "Utente U500 creato");
}

TEST(AppendLog, TrimsAnOverlongLogFromTheFront) {
  State s;
  for (int i = 0; i < 450; ++i) s.log.push_back(LogEntry{"t", "u", "X", std::to_string(i)});
  append_log(s, "ts", "me", "SU01", {"nuovo", "new"});
  ASSERT_EQ(s.log.size(), 400u);
  // 450 old entries and the new one make 451, so a single append has to drop 51, numbered 0 to 50.
  // Removing just one entry per call would leave the log too long.
  EXPECT_EQ(s.log.front().msg, "51");
  EXPECT_EQ(s.log.back(), (LogEntry{"ts", "me", "SU01", "nuovo", "new"}));
}

class RunAs : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so the debug setting cannot leak into the tests
  // that follow in this process.
  void TearDown() override { unsetenv("ZB_DEBUG"); }
};

TEST_F(RunAs, SkipsRolesCopyAndLogAndKeepsWhatAFailureChanged) {
  LangScope en(Lang::en);
  State s = fixture::client();
  // The user has no roles and is not known to the client, yet the change goes through and shows up
  // directly in s, with the id in capitals.
  Result<TxResult> ok = run_transaction_as(s, "NOBODY", kToday, "SU01", {{"id", "new"}});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(s.users.back().id, "NEW");
  EXPECT_TRUE(s.log.empty());

  Result<TxResult> failed =
      run_transaction_as(kChangeThenFail, s, "SIMULATOR", kToday, "BP", json::object());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "refused after a change");
  // Unlike run_transaction(), nothing is rolled back: the drawn number stays consumed and the
  // partner stays in the list. A caller that needs the old state must keep its own copy.
  EXPECT_EQ(s.numbers.at("BP"), 10300001u);
  EXPECT_EQ(s.bps.back().id, "10300001");

  const State before = s;
  Result<TxResult> none = run_transaction_as(s, "SIMULATOR", kToday, "fb50", json::object());
  // Without the catalog check an unknown code gets as far as the dispatcher, whose message differs
  // from the "does not exist" of run_transaction().
  EXPECT_EQ(none.error(), "Transaction not implemented");
  EXPECT_EQ(s, before);
}

TEST_F(RunAs, PrintsFailuresWhenDebugging) {
  LangScope en(Lang::en);
  State s = fixture::client();
  // The first capture expects silence, so ZB_DEBUG must not be set at this point.
  testing::internal::CaptureStderr();
  ASSERT_FALSE(run_transaction_as(s, "SIMULATOR", "2025-01-02", "BP", {{"cust", 1}}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // An empty value is enough: what counts is that the variable exists, not what it holds. It takes
  // effect within the same process, after a run that was made without it.
  setenv("ZB_DEBUG", "", 1);
  testing::internal::CaptureStderr();
  ASSERT_FALSE(run_transaction_as(s, "SIMULATOR", "2025-01-02", "BP", {{"cust", 1}}));
  ASSERT_TRUE(run_transaction_as(s, "SIMULATOR", "2025-01-02", "SU01", {{"id", "X"}}));
  ASSERT_FALSE(run_transaction_as(s, "SIMULATOR", "2025-01-03", "NOPE", json::object()));
  // Two lines for three runs, since the successful SU01 prints nothing. Each line carries the date
  // passed to its own run.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "SIM BP 2025-01-02: Fill in required entry field 'Name'\n"
            "SIM NOPE 2025-01-03: Transaction not implemented\n");
}

}  // namespace
