// Hard kills of the real program at random moments: in the middle of a posting, of the background
// rewrite of the client file, and of the start-up that replays the change log. Every posting the
// program acknowledged must be in the client afterwards, exactly once, and no document number may
// be given twice. The moments come from a fixed seed, so a failing run can be replayed.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "http/folded_file.h"
#include "model/reader.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"

namespace {

using namespace std::chrono_literals;
using harness::Reply;
using harness::Server;
using nlohmann::json;

using data_folder::kSmallPosting;
using harness::kQuietStart;

const std::string kAdminJson = credentials::login("ADMIN") + "Content-Type: application/json\r\n";

// The document numbers the program acknowledged, from every posting connection.
struct Acked {
  std::mutex mu;
  std::set<std::string> docs;
};

// Posts until the program stops answering; the document numbers it acknowledged go to `acked`,
// where a number given twice is a failure.
void post_until_killed(uint16_t port, std::mt19937 rng, Acked& acked, std::atomic<int>& acked_now) {
  while (true) {
    Reply r = harness::request(port, "POST", "/api/tx/FB50", kSmallPosting, kAdminJson, 5s);
    if (r.status != 200) return;
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded()) return;
    ASSERT_EQ(j["type"], "S") << r.body;
    std::string doc = j["docs"][0]["id"];
    {
      std::lock_guard<std::mutex> lock(acked.mu);
      EXPECT_TRUE(acked.docs.insert(doc).second) << "number given twice: " << doc;
    }
    ++acked_now;
    // Now and then a pause long enough for the background rewrite to start.
    if (rng() % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(250 + rng() % 150));
  }
}

TEST(CrashSafety, HardKillsLoseNoAcknowledgedPostingAndGiveNoNumberTwice) {
  TempDir dir;
  data_folder::place_client(dir.path);
  std::mt19937 rng(46);
  Acked acked;
  for (int round = 0; round < 10; ++round) {
    Server s(dir.path, kQuietStart);
    if (round % 4 == 3) {
      // Killed while it starts: reading the client file and replaying its log.
      std::thread ping([&] { harness::request(s.port(), "GET", "/api/ping", "", "", 5s); });
      std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 60));
      s.stop();
      ping.join();
      continue;
    }
    const uint16_t port = s.port();
    ASSERT_NE(port, 0) << s.output();
    const auto kill_after = std::chrono::milliseconds(100 + rng() % 400);
    // The clock of a round starts at its first acknowledged posting: a slow build (the sanitizers)
    // takes longer to load the client than a round lasts, and would kill before any posting.
    std::atomic<int> acked_now{0};
    std::thread killer([&] {
      for (int waited = 0; acked_now.load() == 0 && waited < 200; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::this_thread::sleep_for(kill_after);
      s.stop();
    });
    // Several connections at once, so that kills also fall inside a flush shared by several
    // postings.
    std::vector<std::thread> posters;
    for (int c = 0; c < 3; ++c)
      posters.emplace_back(post_until_killed, port, std::mt19937(rng()), std::ref(acked),
                           std::ref(acked_now));
    for (auto& p : posters) p.join();
    killer.join();
  }
  ASSERT_GT(acked.docs.size(), 10u);

  // A last start replays what the log holds; after a second without changes the client file
  // alone holds every acknowledged posting again.
  Server s(dir.path, kQuietStart);
  const uint16_t port = s.port();
  ASSERT_NE(port, 0) << s.output();
  std::set<std::string> more;
  Reply r = harness::request(port, "POST", "/api/tx/FB50", kSmallPosting, kAdminJson, 5s);
  ASSERT_EQ(r.status, 200) << r.raw;
  auto state = read_state(folded_client_file((dir.path / "data").string()));
  ASSERT_TRUE(state) << state.error();
  std::map<std::string, int> seen;
  for (const JDoc& d : state->journal)
    ++seen[d.company + "/" + d.doc + "/" + std::to_string(d.year)];
  for (const std::string& doc : acked.docs) EXPECT_EQ(seen[doc], 1) << doc;
  for (const auto& [doc, n] : seen) EXPECT_EQ(n, 1) << doc;
  EXPECT_GE(seen.size(), acked.docs.size() + 1);  // a posting killed before its reply may be in
}

}  // namespace
