// A new user's first session, end to end over the real program: a fresh data folder, client 100
// created at the first start, logon as STUDENT, a G/L document posted through the JSON API and
// seen in the trial balance and the activity log, then a restart that must find the document and
// its number range again, the next document numbered after it, and an unbalanced document refused
// without a trace.
//
// Client 100 may hold simulated history, so the test compares balances before and after its own
// postings and takes the first document number from the reply rather than assuming it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http/folded_file.h"
#include "model/lookups.h"
#include "model/reader.h"
#include "support/credentials.h"
#include "support/harness.h"
#include "util/text.h"

namespace {

using namespace std::chrono_literals;
using harness::Reply;
using harness::Server;
using nlohmann::json;

using harness::kQuietStart;
using harness::tx;

const std::string kStudent = credentials::login("STUDENT");

// A cash withdrawal: petty cash debited, the bank credited. Balance-sheet accounts only, so
// whatever budget the demo history holds cannot refuse it.
json withdrawal(const std::string& amount, const std::string& credit_amount) {
  return {{"company", "1010"},
          {"text", "Prelievo per la cassa"},
          {"lines", json::array({{{"gl", "11000000"}, {"dc", "S"}, {"amt", amount}},
                                 {{"gl", "11001000"}, {"dc", "H"}, {"amt", credit_amount}}})}};
}

// The debit and credit of an account in FAGLB03's table; zero when the account has no row.
std::pair<double, double> trial_sides(const json& faglb03, const std::string& gl) {
  for (const json& row : faglb03["tables"][0]["rows"]) {
    if (row["gl"] == gl) return {row["debit"].get<double>(), row["credit"].get<double>()};
  }
  return {0.0, 0.0};
}

TEST(FirstSession, PostsAGlDocumentThatSurvivesARestart) {
  TempDir dir;
  const std::string file = (dir.path / "data" / "client-100.json").string();
  std::string first_doc, year;
  json trial_after;
  {
    Server s(dir.path, kQuietStart);
    const uint16_t port = s.port();
    ASSERT_NE(port, 0) << s.output();
    // A request for client 100 waits while the first start creates it.
    Reply ping = harness::request(port, "GET", "/api/ping", "", "", 240s);
    ASSERT_EQ(ping.status, 200) << ping.raw;

    Reply login = harness::request(port, "POST", "/api/login", "", kStudent);
    ASSERT_EQ(login.status, 200) << login.raw;
    EXPECT_EQ(json::parse(login.body, nullptr, false)["user"]["id"], "STUDENT") << login.body;
    EXPECT_EQ(harness::request(port, "POST", "/api/login", "",
                               credentials::login("STUDENT", "not-the-password"))
                  .status,
              401);

    const json trial_before = tx(port, "FAGLB03", {{"company", "1010"}});
    const json posted = tx(port, "FB50", withdrawal("1.250,00", "1250"));
    ASSERT_EQ(posted["type"], "S") << posted;
    ASSERT_EQ(posted["docs"].size(), 1u) << posted;
    EXPECT_EQ(posted["docs"][0]["kind"], "JE");
    // The link names the entry by company, number and fiscal year.
    const std::string link = posted["docs"][0]["id"];
    const std::vector<std::string_view> parts = split_at(link, '/');
    ASSERT_EQ(parts.size(), 3u) << link;
    ASSERT_EQ(parts[0], "1010") << link;
    first_doc = parts[1];
    year = parts[2];
    EXPECT_EQ(posted["message"], "Documento " + first_doc + " registrato nella società 1010");
    EXPECT_EQ(posted["calc"],
              json::array({"Totale Dare = 1.250,00, totale Avere = 1.250,00 → saldo 0,00"}));

    trial_after = tx(port, "FAGLB03", {{"company", "1010"}});
    EXPECT_DOUBLE_EQ(
        trial_sides(trial_after, "11000000").first - trial_sides(trial_before, "11000000").first,
        1250);
    EXPECT_DOUBLE_EQ(
        trial_sides(trial_after, "11001000").second - trial_sides(trial_before, "11001000").second,
        1250);

    const json log = tx(port, "SM20", json::object());
    ASSERT_FALSE(log["tables"][0]["rows"].empty()) << log;
    const json& latest = log["tables"][0]["rows"][0];
    EXPECT_EQ(latest["tx"], "FB50");
    EXPECT_EQ(latest["user"], "STUDENT");
    EXPECT_EQ(latest["msg"], posted["message"]);
  }
  ASSERT_FALSE(first_doc.empty());

  Server again(dir.path, kQuietStart);
  const uint16_t port = again.port();
  ASSERT_NE(port, 0) << again.output();
  // The restart reads the posting from the change log beside the client file, and folds it into
  // the file a moment later.
  ASSERT_EQ(harness::request(port, "GET", "/api/ping", "", kStudent).status, 200);

  Result<State> saved = read_state(folded_client_file(again.data_dir()));
  ASSERT_TRUE(saved) << saved.error();
  const JDoc* doc = find_doc(*saved, "1010", first_doc, 0);
  ASSERT_NE(doc, nullptr) << first_doc;
  EXPECT_EQ(doc->src, "FB50");
  EXPECT_EQ(doc->user, "STUDENT");
  ASSERT_EQ(doc->lines.size(), 2u);
  EXPECT_EQ(doc->lines[0].amt, 1250);
  EXPECT_EQ(doc->lines[1].amt, -1250);
  const std::string range = "JE/1010/" + std::to_string(doc->year) + "/SA";
  EXPECT_EQ(saved->numbers[range], std::stoull(first_doc));

  EXPECT_EQ(tx(port, "FAGLB03", {{"company", "1010"}})["tables"][0]["rows"],
            trial_after["tables"][0]["rows"]);

  const json next = tx(port, "FB50", withdrawal("10", "10"));
  ASSERT_EQ(next["type"], "S") << next;
  EXPECT_EQ(next["docs"][0]["id"],
            "1010/" + std::to_string(std::stoull(first_doc) + 1) + "/" + year);

  // Once the posting before is folded in, nothing is due to change the file but the refused one.
  const std::string before_refusal = folded_client_file(again.data_dir());
  const json refused = tx(port, "FB50", withdrawal("100", "99,99"));
  EXPECT_EQ(refused["type"], "E") << refused;
  EXPECT_EQ(refused["message"], "Saldo del documento diverso da zero: 0,01 (Dare ≠ Avere)");
  EXPECT_EQ(refused["docs"], json::array());
  EXPECT_EQ(slurp(file), before_refusal);
  EXPECT_EQ(tx(port, "SM20", json::object())["tables"][0]["rows"][0]["msg"], next["message"]);
}

}  // namespace
