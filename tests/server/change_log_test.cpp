// The change log's format read back from bytes: what a stop leaves (a torn tail, the zeros of the
// reserved room) is read up to its last whole entry, and what no stop leaves (a changed byte with
// whole entries after it, a damaged first entry, a base naming another file) is told apart, so
// that the store refuses or sets aside rather than loses acknowledged changes in silence.
#include "server/change_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/writer.h"

namespace {

State numbered(int n) {
  State s;
  s.client = "700";
  s.numbers["N"] = static_cast<uint64_t>(n);
  return s;
}

// A client file and a log of five changes on it, each setting counter N to 1..5.
struct FiveChanges {
  State first = numbered(0);
  std::string file = write_state_json(first);
  std::string log;
  std::vector<size_t> starts;  // where each change entry starts

  FiveChanges() {
    log = base_entry(file);
    State before = first;
    for (int i = 1; i <= 5; ++i) {
      State after = numbered(i);
      starts.push_back(log.size());
      log += change_entry(before, after);
      before = after;
    }
  }
};

TEST(ChangeLog, ReadsBackWhatAStopCanLeaveAndRefusesWhatItCannot) {
  const FiveChanges f;
  struct Case {
    const char* what;
    std::function<std::string(const FiveChanges&)> bytes;
    LogShape shape;
    size_t changes;     // applied; the counter then reads the same
    int damaged_entry;  // for a damaged log: the change entry its offset names, or -1 the base
  } cases[] = {
      {"whole", [](const FiveChanges& f) { return f.log; }, LogShape::whole, 5, 0},
      {"whole with the reserved room",
       [](const FiveChanges& f) { return f.log + std::string(4096, '\0'); }, LogShape::whole, 5, 0},
      {"cut inside the last entry",
       [](const FiveChanges& f) { return f.log.substr(0, f.log.size() - 3); }, LogShape::torn, 4,
       0},
      {"cut inside the last entry, zeros after",
       [](const FiveChanges& f) {
         return f.log.substr(0, f.starts[4] + 10) + std::string(4096, '\0');
       },
       LogShape::torn, 4, 0},
      {"a changed byte in the last entry",
       [](const FiveChanges& f) {
         std::string b = f.log;
         b[b.size() - 4] ^= 1;
         return b;
       },
       LogShape::torn, 4, 0},
      {"a changed byte in the third change, whole ones after",
       [](const FiveChanges& f) {
         std::string b = f.log;
         b[f.starts[2] + 30] ^= 1;
         return b;
       },
       LogShape::damaged, 0, 2},
      {"a changed length in the third change, whole ones after",
       [](const FiveChanges& f) {
         std::string b = f.log;
         b[f.starts[2] + 2] = b[f.starts[2] + 2] == '9' ? '8' : '9';
         return b;
       },
       LogShape::damaged, 0, 2},
      {"the first entry cut", [](const FiveChanges& f) { return f.log.substr(0, f.starts[0] - 4); },
       LogShape::damaged, 0, -1},
      {"a changed byte in the first entry",
       [](const FiveChanges& f) {
         std::string b = f.log;
         b[f.starts[0] - 3] ^= 1;
         return b;
       },
       LogShape::damaged, 0, -1},
      {"a base naming another file",
       [](const FiveChanges& f) {
         return base_entry(write_state_json(numbered(9))) + f.log.substr(f.starts[0]);
       },
       LogShape::foreign, 0, 0},
      {"nothing but zeros", [](const FiveChanges&) { return std::string(512, '\0'); },
       LogShape::empty, 0, 0},
      {"nothing", [](const FiveChanges&) { return std::string(); }, LogShape::empty, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State s = f.first;
    const std::string bytes = c.bytes(f);
    LogReplay r = replay_log(bytes, f.file, s);
    EXPECT_EQ(r.shape, c.shape);
    EXPECT_EQ(r.changes, c.changes);
    EXPECT_EQ(s.numbers.at("N"), c.changes);
    if (c.shape == LogShape::whole) {
      EXPECT_EQ(r.end, f.log.size());
    }
    if (c.shape == LogShape::torn) {
      EXPECT_EQ(r.end, f.starts[4]);
    }
    if (c.shape == LogShape::damaged) {
      EXPECT_EQ(r.offset, c.damaged_entry < 0 ? 0 : f.starts[c.damaged_entry]);
      EXPECT_NE(r.reason.find(" / "), std::string::npos) << r.reason;
    }
  }
}

// A whole entry that does not fit the client it follows was written by something else than a
// commit of this client: its whole changes after it would be dropped, so it damages the log even
// when it is the last.
TEST(ChangeLog, AWholeEntryThatDoesNotApplyDamagesTheLog) {
  const FiveChanges f;
  for (const std::string& bad : {log_entry('C', "{\"numbers\":7}"), log_entry('X', "{}")}) {
    SCOPED_TRACE(bad);
    for (bool last : {true, false}) {
      State s = f.first;
      const std::string bytes =
          f.log.substr(0, f.starts[2]) + bad + (last ? std::string() : f.log.substr(f.starts[2]));
      LogReplay r = replay_log(bytes, f.file, s);
      EXPECT_EQ(r.shape, LogShape::damaged);
      EXPECT_EQ(r.offset, f.starts[2]);
      EXPECT_EQ(s.numbers.at("N"), 0u);
    }
  }
}

TEST(ChangeLog, AFoldedLogHoldsOnlyTheBaseNamingItsFile) {
  const FiveChanges f;
  EXPECT_TRUE(log_is_folded(base_entry(f.file), f.file));
  EXPECT_TRUE(log_is_folded(base_entry(f.file) + std::string(100, '\0'), f.file));
  EXPECT_FALSE(log_is_folded(f.log, f.file));
  EXPECT_FALSE(log_is_folded(base_entry(f.file), f.file + " "));
  EXPECT_FALSE(log_is_folded("", f.file));
}

}  // namespace
