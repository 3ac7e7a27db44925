// The learning progress as the users' road leaves it: what the runner logs (committed changes,
// not reports nor refusals) is what "by_student" lists, and the system's own road leaves no trace.
#include "reports/progress.h"

#include <gtest/gtest.h>

#include "model/lookups.h"
#include "registry/run.h"
#include "support/fi_client.h"
#include "util/json_write.h"

namespace {

using nlohmann::json;

TEST(LearningProgress, ListsWhatTheStudentsCommitted) {
  State s = fi_client::with_partners();
  // A new client's log holds the wizard's entry only, and its journal is empty.
  EXPECT_EQ(json_write(build_progress(s)), "{\"by_student\":[],\"in_system\":[]}");

  // The invoice comes by the system's road, which logs nothing.
  ASSERT_TRUE(run_transaction_as(s, "IMPORT", fi_client::kToday, "FB70",
                                 {{"bp", fi_client::kCustomer},
                                  {"tax", "A0"},
                                  {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}}));
  const User student = *find<User>(std::as_const(s), "STUDENT");
  auto run = [&](const char* code, const json& params) {
    return run_transaction(s, student, code, params, fi_client::kToday, "2025-03-15T10:00:00");
  };
  const json rent = {
      {"lines", json::array({{{"gl", "63000000"}, {"amt", 10}, {"dc", "S"}, {"cc", "10101101"}},
                             {{"gl", "11001000"}, {"amt", 10}, {"dc", "H"}}})}};
  ASSERT_TRUE(run("FB50", rent));
  ASSERT_TRUE(run("FB50", rent));
  ASSERT_TRUE(run("F-28", {{"bp", fi_client::kCustomer}}));
  ASSERT_TRUE(run("FBL3N", {{"gl", "11001000"}}));  // a report
  ASSERT_FALSE(run("F-53", {{"bp", "NOBODY"}}));    // refused
  EXPECT_EQ(json_write(build_progress(s)),
            "{\"by_student\":[\"F-28\",\"FB50\"],\"in_system\":[\"F-28\",\"FB50\",\"FB70\"]}");
}

}  // namespace
