// A damaged change log through the real program: the client is refused naming the damaged file and
// the step that recovers it, the listing shows it as not openable with the reason, and the step
// taken while the program runs opens the client with every whole change before the damage,
// keeping the damaged log unchanged beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/reader.h"
#include "server/change_log.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"

namespace {

using harness::Server;
using nlohmann::json;

// The entries of a log of this program's format start on a sector.
std::vector<size_t> entry_starts(const std::string& log) {
  std::vector<size_t> starts;
  for (size_t at = kLogSector; at < log.size(); at += kLogSector)
    if (log[at] == 'G' && log[at + 1] == ' ') starts.push_back(at);
  return starts;
}

// The name of client 200 as the listing gives it, or its problem.
std::string listed_200(uint16_t port, const char* field) {
  json listed = json::parse(harness::request(port, "GET", "/api/clients").body);
  for (const json& c : listed["clients"])
    if (c["client"] == "200") return c.value(field, "");
  return "<not listed>";
}

TEST(DamagedLog, TheRefusalNamesTheFileAndItsRecoveryKeepsEveryWholeChange) {
  TempDir dir;
  data_folder::place_client(dir.path, "200");
  const std::string data = (dir.path / "data").string();
  // Three acknowledged changes of the client's name, the second damaged.
  const std::string file = slurp(data + "/client-200.json");
  Result<State> first = read_state(file);
  ASSERT_TRUE(first);
  std::string log = base_entry(file);
  State before = *first;
  for (const char* name : {"one", "two", "three"}) {
    State after = before;
    after.client_name = name;
    log += change_entry(before, after);
    before = after;
  }
  std::vector<size_t> starts = entry_starts(log);
  ASSERT_EQ(starts.size(), 3u);
  log[starts[1] + 30] ^= 1;
  const std::string log_path = data + "/client-200.log";
  spill(log_path, log);

  Server s(dir.path, harness::kQuietStart);
  ASSERT_NE(s.port(), 0) << s.output();
  // The reply says it in the request's language, the console in both.
  for (const auto& [lang, said] : {std::pair<std::string, std::string>{
                                       "it", "Rinomina client-200.log in recover-client-200.log"},
                                   {"en", "Rename client-200.log to recover-client-200.log"}}) {
    harness::Reply refused =
        harness::request(s.port(), "GET", "/api/users?sap-client=200&sap-language=" + lang);
    EXPECT_EQ(refused.status, 404);
    for (const std::string& text : {log_path, said})
      EXPECT_NE(refused.body.find(text), std::string::npos) << refused.body;
    EXPECT_TRUE(s.wait_for_error(said)) << s.errors();
  }
  EXPECT_EQ(listed_200(s.port(), "problem"), "damaged_log");
  EXPECT_NE(listed_200(s.port(), "reason").find("recover-client-200.log"), std::string::npos);

  // The step, taken while the program runs: the next request opens the client.
  std::filesystem::rename(log_path, data + "/recover-client-200.log");
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/users?sap-client=200").status, 200);
  EXPECT_EQ(listed_200(s.port(), "name"), "one");
  EXPECT_EQ(listed_200(s.port(), "problem"), "");
  EXPECT_EQ(slurp(data + "/client-200.log.damaged-1"), log);
  EXPECT_FALSE(std::filesystem::exists(data + "/recover-client-200.log"));
  Result<State> in_file = read_state(slurp(data + "/client-200.json"));
  ASSERT_TRUE(in_file);
  EXPECT_EQ(in_file->client_name, "one");
}

}  // namespace
