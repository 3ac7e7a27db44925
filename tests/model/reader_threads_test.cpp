// Threads that each read a client, with lists of several kinds, and then end, many times over.
// The Windows runtime frees what a thread kept in its own storage wrongly at the thread's end when
// that storage holds objects with destructors: the reader once kept its lists' buffers there,
// and the program corrupted its memory after enough requests. This test is also built for
// Windows and run under Wine (tests/wine/).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "model/reader.h"
#include "model/writer.h"

namespace {

TEST(ReaderThreads, ThreadsThatReadListsOfSeveralKindsEndCleanly) {
  State s;
  s.client = "100";
  s.modules = {"FI", "MM", "SD"};
  s.users.push_back({"ADMIN", "Admin", "secret", {"SAP_ALL", "SAP_BR_CFO"}, "admin"});
  JDoc d;
  d.company = "1010";
  d.doc = "100000001";
  d.year = 2026;
  d.text = "a text long enough to live on the heap, not in the string itself";
  d.lines.resize(3);
  for (Line& l : d.lines) l.gl = "11001000";
  for (int i = 0; i < 4; ++i) s.journal.push_back(d);
  const std::string text = write_state_json(s);

  std::atomic<int> wrong{0};
  for (int round = 0; round < 40; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 3; ++i) {
          Result<State> back = read_state(text);
          if (!back || !(*back == s)) ++wrong;
        }
      });
    }
    for (auto& t : threads) t.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
