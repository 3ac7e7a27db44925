// The learning progress as the users' road leaves it: each user's own successful runs, reports
// included, kept in the client so that the activity log's limit takes none of them away, and a
// log that records only the runs that changed something.
#include "reports/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "model/lookups.h"
#include "registry/run.h"
#include "support/asset_client.h"
#include "support/fi_client.h"
#include "support/pp_client.h"
#include "util/json_write.h"

namespace {

using nlohmann::json;

const User& user_of(const State& s, const char* id) { return *find<User>(s, id); }

json progress(const State& s, const char* user) {
  return build_progress(s, user, transaction_table())["by_student"];
}

Result<TxRun> run(State& s, const char* user, const char* code, const json& params) {
  const User u = user_of(s, user);
  return run_transaction(s, u, code, params, fi_client::kToday, "2025-03-15T10:00:00");
}

const json kRent = {
    {"lines", json::array({{{"gl", "63000000"}, {"amt", 10}, {"dc", "S"}, {"cc", "10101101"}},
                           {{"gl", "11001000"}, {"amt", 10}, {"dc", "H"}}})}};

TEST(LearningProgress, EachUsersOwnSuccessfulRunsReportsIncluded) {
  State s = fi_client::with_partners();
  EXPECT_EQ(json_write(build_progress(s, "STUDENT", transaction_table())),
            "{\"by_student\":[],\"documents\":[],\"in_system\":[]}");

  // The invoice comes by the system's road, which counts for nobody.
  ASSERT_TRUE(run_transaction_as(s, "IMPORT", fi_client::kToday, "FB70",
                                 {{"bp", fi_client::kCustomer},
                                  {"tax", "A0"},
                                  {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}}));
  ASSERT_TRUE(run(s, "STUDENT", "FB50", kRent));
  ASSERT_TRUE(run(s, "STUDENT", "FB50", kRent));
  ASSERT_TRUE(run(s, "STUDENT", "F-28", {{"bp", fi_client::kCustomer}}));
  ASSERT_FALSE(run(s, "STUDENT", "F-53", {{"bp", "NOBODY"}}));
  ASSERT_TRUE(run(s, "ADMIN", "KS01", {{"id", "1010TEST"}, {"name", "Test"}, {"pc", "YB110"}}));

  // A report's first run by a user is saved for that alone; the next one saves nothing.
  const size_t logged = s.log.size();
  Result<TxRun> report = run(s, "STUDENT", "FBL3N", {{"key", "11001000"}});
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->committed);
  report = run(s, "STUDENT", "FBL3N", {{"key", "11001000"}});
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->committed);
  EXPECT_EQ(s.log.size(), logged);

  EXPECT_EQ(progress(s, "STUDENT"), json::array({"F-28", "FB50", "FBL3N"}));
  EXPECT_EQ(progress(s, "ADMIN"), json::array({"KS01"}));
  EXPECT_EQ(progress(s, "GL_ACC"), json::array());
  EXPECT_EQ(build_progress(s, "STUDENT", transaction_table())["in_system"],
            json::array({"F-28", "FB50", "FB70"}));

  // The SOAP service logs under a name of its own, which is no code of the catalog.
  append_log(s, "2025-03-15T11:00:00", "STUDENT", "SOAP JE", BothTexts{});
  EXPECT_EQ(progress(s, "STUDENT"), json::array({"F-28", "FB50", "FBL3N"}));
}

// The log keeps 400 entries; the progress keeps what they said, also for a client file written
// before the progress was kept, whose log is all it has.
TEST(LearningProgress, OutlivesTheEntriesTheLogDrops) {
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "STUDENT", "KS01", {{"id", "1010TEST"}, {"name", "Test"}, {"pc", "YB110"}}));
  s.log.push_back({"2025-03-01T09:00:00", "STUDENT", "FB60", "an older file's entry"});
  find_mut<User>(s, "STUDENT")->done = {};
  for (int i = 0; i < 400; ++i) ASSERT_TRUE(run(s, "GL_ACC", "FB50", kRent));
  ASSERT_EQ(s.log.size(), kMaxLogEntries);
  for (const LogEntry& e : s.log) ASSERT_EQ(e.user, "GL_ACC");
  EXPECT_EQ(progress(s, "STUDENT"), json::array({"FB60", "KS01"}));
  EXPECT_EQ(progress(s, "GL_ACC"), json::array({"FB50"}));
}

// Reversing accruals when there are none succeeds and changes nothing: its first run is the
// user's progress, and no run of it takes a place in the log.
TEST(LearningProgress, ARunThatChangedNothingTakesNoPlaceInTheLog) {
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "STUDENT", "KS01", {{"id", "1010TEST"}, {"name", "Test"}, {"pc", "YB110"}}));
  const size_t logged = s.log.size();
  for (int i = 0; i < 405; ++i) {
    Result<TxRun> r = run(s, "STUDENT", "F.81", json::object());
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->committed, i == 0);
  }
  EXPECT_EQ(s.log.size(), logged);
  EXPECT_EQ(s.log.back().tx, "KS01");
  EXPECT_EQ(progress(s, "STUDENT"), json::array({"F.81", "KS01"}));
}

// Every code a user's roles grant can be counted: run them all, and the progress is all of them.
TEST(LearningProgress, EveryCodeAUserMayRunCanBeCounted) {
  State s = fi_client::with_partners();
  const User hr = user_of(s, "HR");
  std::set<std::string> granted;
  for (const TxDef& def : transaction_table())
    if (tx_allowed(hr.roles, def)) granted.insert(std::string(def.code));
  ASSERT_EQ(granted, (std::set<std::string>{"FB03", "PA20", "PA30", "PC00"}));

  ASSERT_TRUE(run(s, "HR", "PA30", {{"name", "Anna Neri"}, {"cc", "10101101"}, {"gross", 2400}}));
  Result<TxRun> payroll = run(s, "HR", "PC00", {{"company", "1010"}});
  ASSERT_TRUE(payroll) << payroll.error();
  ASSERT_TRUE(run(s, "HR", "PA20", json::object()));
  const JDoc& doc = s.journal.back();
  ASSERT_TRUE(run(s, "HR", "FB03", {{"company", doc.company}, {"doc", doc.doc}}));
  json all = json::array();
  for (const std::string& code : granted) all.push_back(code);
  EXPECT_EQ(progress(s, "HR"), all);
}

// A process step is done when the user's documents show it: a payment proposal, a test run, a
// valuation not posted and an initial stock entry leave nothing of the steps they stand beside,
// though each counts as a code run; the postings then name their transactions.
TEST(LearningProgress, DocumentsShowWhatTheUsersRunsPosted) {
  State s = pp_test::production_client();
  s.fx = {{"USD", "EUR", 0.9, "2025-01-01"}, {"USD", "EUR", 0.95, "2025-03-31"}};
  const std::string asset = asset_client::create(s, "1010", 60);
  asset_client::acquire(s, asset, 6000, "2025-01-10");
  fi_client::invoice(s, "FB60", 500, {{"curr", "USD"}});
  auto documents = [&s] { return build_progress(s, "STUDENT", transaction_table())["documents"]; };
  // The stock of the fixture came in by initial entries (MIGO 561), for no order.
  const json before = json::array({"ABZON", "FB60", "MIGO"});
  EXPECT_EQ(documents(), before);

  const json payment_run = {{"run_date", "2025-04-20"}, {"next_run", "2025-04-30"}};
  ASSERT_TRUE(run(s, "STUDENT", "F110", payment_run));
  ASSERT_TRUE(run(s, "STUDENT", "AFAB", {{"year", 2025}, {"period", 3}, {"test", true}}));
  ASSERT_TRUE(run(s, "STUDENT", "FAGL_FCV", {{"key_date", "2025-03-31"}}));
  EXPECT_EQ(documents(), before);
  const json ran = progress(s, "STUDENT");
  for (const char* code : {"F110", "AFAB", "FAGL_FCV"})
    EXPECT_NE(std::find(ran.begin(), ran.end(), code), ran.end()) << code;

  json execute = payment_run;
  execute["execute"] = true;
  ASSERT_TRUE(run(s, "STUDENT", "F110", execute));
  ASSERT_TRUE(run(s, "STUDENT", "AFAB", {{"year", 2025}, {"period", 3}}));
  ASSERT_TRUE(run(s, "STUDENT", "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}}));
  const std::string po =
      mm_test::order_po(s, json::array({{{"mat", "RM101"}, {"qty", 2}, {"price", 10}}}));
  ASSERT_TRUE(run(s, "STUDENT", "MIGO", {{"mvt", "101"}, {"po", po}}));
  ASSERT_TRUE(run(s, "STUDENT", "CO11N", {{"order", pp_test::pump_order(s, 2)}}));
  EXPECT_EQ(documents(), json::array({"ABZON", "AFAB", "CO11N", "F110", "FAGL_FCV", "FB60", "MIGO",
                                      "MIGO:ORD", "MIGO:PO"}));
  // Another user's documents are not this one's.
  EXPECT_EQ(build_progress(s, "GL_ACC", transaction_table())["documents"], json::array());
}

}  // namespace
