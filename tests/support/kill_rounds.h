// Hard kills of the real program at random moments while several connections post: in the middle
// of a posting, of the background rewrite of the client file, and of the start-up that replays the
// change log. Every posting the program acknowledged must be in the client afterwards, exactly
// once, no document number may be given twice, and every start after a kill must serve. The
// moments come from a fixed seed, so a failing run can be replayed. The Linux program and the
// Windows program under Wine run the same rounds, each through its `Launch`.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "http/folded_file.h"
#include "model/reader.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"

namespace kill_rounds {

struct Plan {
  int rounds = 10;
  int connections = 3;
  harness::Launch launch;
  std::chrono::milliseconds start_limit = std::chrono::seconds(20);
};

// The document numbers the program acknowledged, from every posting connection.
struct Acked {
  std::mutex mu;
  std::set<std::string> docs;
};

// Posts until the program stops answering; the document numbers it acknowledged go to `acked`,
// where a number given twice is a failure.
inline void post_until_killed(uint16_t port, std::mt19937 rng, Acked& acked,
                              std::atomic<int>& acked_now) {
  using namespace std::chrono_literals;
  const std::string headers = credentials::login("ADMIN") + "Content-Type: application/json\r\n";
  while (true) {
    harness::Reply r =
        harness::request(port, "POST", "/api/tx/FB50", data_folder::kSmallPosting, headers, 5s);
    if (r.status != 200) return;
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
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

inline void run(const std::filesystem::path& dir, const Plan& plan) {
  using namespace std::chrono_literals;
  data_folder::place_client(dir);
  std::mt19937 rng(46);
  Acked acked;
  for (int round = 0; round < plan.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    harness::Server s(dir, harness::kQuietStart, plan.launch);
    if (round % 4 == 3) {
      // Killed while it starts: reading the client file and replaying its log.
      std::thread ping(
          [&] { harness::request(s.port(plan.start_limit), "GET", "/api/ping", "", "", 5s); });
      std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 60));
      s.stop();
      ping.join();
      continue;
    }
    const uint16_t port = s.port(plan.start_limit);
    ASSERT_NE(port, 0) << s.output() << s.errors();
    const auto kill_after = std::chrono::milliseconds(100 + rng() % 400);
    // The clock of a round starts at its first acknowledged posting: a slow build (the sanitizers,
    // Wine) takes longer to load the client than a round lasts, and would kill before any posting.
    std::atomic<int> acked_now{0}, posting{plan.connections};
    std::thread killer([&] {
      const auto limit = std::chrono::steady_clock::now() + 60s;
      while (acked_now.load() == 0 && posting.load() > 0 &&
             std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::this_thread::sleep_for(kill_after);
      s.stop();
    });
    // Several connections at once, so that kills also fall inside a flush shared by several
    // postings.
    std::vector<std::thread> posters;
    for (int c = 0; c < plan.connections; ++c)
      posters.emplace_back([&, seed = rng()] {
        post_until_killed(port, std::mt19937(seed), acked, acked_now);
        --posting;
      });
    for (auto& p : posters) p.join();
    killer.join();
    // Every start serves: one that crashed right after its restart shows in the next round as a
    // program that never names its port, or here as a round with nothing acknowledged.
    EXPECT_GT(acked_now.load(), 0) << s.output() << s.errors();
  }
  ASSERT_GT(acked.docs.size(), 10u);

  // A last start replays what the log holds; after a second without changes the client file
  // alone holds every acknowledged posting again.
  harness::Server s(dir, harness::kQuietStart, plan.launch);
  const uint16_t port = s.port(plan.start_limit);
  ASSERT_NE(port, 0) << s.output();
  harness::Reply r =
      harness::request(port, "POST", "/api/tx/FB50", data_folder::kSmallPosting,
                       credentials::login("ADMIN") + "Content-Type: application/json\r\n", 5s);
  ASSERT_EQ(r.status, 200) << r.raw;
  auto state = read_state(folded_client_file((dir / "data").string()));
  ASSERT_TRUE(state) << state.error();
  std::map<std::string, int> seen;
  for (const JDoc& d : state->journal)
    ++seen[d.company + "/" + d.doc + "/" + std::to_string(d.year)];
  for (const std::string& doc : acked.docs) EXPECT_EQ(seen[doc], 1) << doc;
  for (const auto& [doc, n] : seen) EXPECT_EQ(n, 1) << doc;
  EXPECT_GE(seen.size(), acked.docs.size() + 1);  // a posting killed before its reply may be in
}

}  // namespace kill_rounds
