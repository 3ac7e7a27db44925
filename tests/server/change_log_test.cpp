// The change log's format read back from bytes. What a flush cut short can leave (any of its
// sectors kept, zeroed or never written, a cut at any byte) is read up to the entries before it;
// what no flush leaves (damage with a whole entry after it, a damaged first entry) is refused; a
// base naming another file or a newer format is told apart, so that the store refuses or sets
// aside rather than loses acknowledged changes in silence.
#include "server/change_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/format.h"
#include "model/writer.h"
#include "util/hash.h"

namespace {

State numbered(int n, const std::string& name = "") {
  State s;
  s.client = "700";
  s.client_name = name;
  s.numbers["N"] = static_cast<uint64_t>(n);
  return s;
}

// A client file and a log of groups of changes, each group one flush's entry, each change setting
// counter N one higher. The last group carries a long name, so that its entry spans four sectors.
struct Groups {
  State first = numbered(0);
  std::string file = write_state_json(first);
  std::string log = base_entry(file);
  std::vector<size_t> starts;  // where each group's entry starts
  std::vector<int> counts;     // N after each group

  explicit Groups(std::vector<int> sizes = {1, 3, 2, 4}) {
    State before = first;
    int n = 0;
    for (size_t g = 0; g < sizes.size(); ++g) {
      std::vector<std::string> changes;
      for (int i = 0; i < sizes[g]; ++i) {
        const std::string name = g + 1 == sizes.size() ? std::string(150 * (i + 1), 'x') : "";
        State after = numbered(++n, name);
        changes.push_back(write_change_json(before, after));
        before = after;
      }
      starts.push_back(log.size());
      log += group_entry(changes);
      counts.push_back(n);
    }
  }
  // N once the groups before `g` are read.
  uint64_t before(size_t g) const { return g == 0 ? 0 : static_cast<uint64_t>(counts[g - 1]); }
};

// The log as the formats before the number counted wrote it: a base of the file alone and one
// unpadded entry per change.
std::string legacy_log(const std::string& file, int changes, std::vector<size_t>* starts) {
  std::string log =
      log_entry('B', std::to_string(file.size()) + " " + std::to_string(fnv1a64(file)));
  State before = numbered(0);
  for (int i = 1; i <= changes; ++i) {
    State after = numbered(i);
    starts->push_back(log.size());
    log += log_entry('C', write_change_json(before, after));
    before = after;
  }
  return log;
}

LogReplay replayed(const std::string& log, const std::string& file, uint64_t* n) {
  State s = numbered(0);
  LogReplay r = replay_log(log, file, s);
  *n = s.numbers.at("N");
  return r;
}

// A power cut during the last flush may keep any of the sectors it wrote, zero them or leave what
// they held before (the zeros of the reserved room, or nothing past the end of a log that grows).
// Whatever it left, the log opens with every group before that write, and with that one too only
// when every byte of its entry survived; never damaged.
TEST(ChangeLog, APowerCutInTheLastFlushOpensWithEveryGroupBeforeIt) {
  const Groups g;
  const size_t start = g.starts.back();
  const size_t sectors = (g.log.size() - start) / kLogSector;
  ASSERT_EQ(sectors, 4u);
  const size_t unpadded = g.log.find_last_not_of('\0') + 1;
  size_t combos = 1;
  for (size_t i = 0; i < sectors; ++i) combos *= 3;
  for (size_t combo = 0; combo < combos; ++combo) {
    for (bool room : {true, false}) {
      std::string bytes = g.log;
      std::string what;
      size_t kept_end = start;  // past the last sector the disk holds anything of
      for (size_t i = 0, c = combo; i < sectors; ++i, c /= 3) {
        const size_t at = start + i * kLogSector;
        const int fate = static_cast<int>(c % 3);  // 0 kept, 1 zeroed, 2 never written
        what += "KZL"[fate];
        if (fate != 0) std::fill(bytes.begin() + at, bytes.begin() + at + kLogSector, '\0');
        if (fate != 2) kept_end = at + kLogSector;
      }
      // A log that grows ends where the disk stopped; a reserved one keeps its zeros after.
      bytes = room ? bytes + std::string(4096, '\0') : bytes.substr(0, kept_end);
      SCOPED_TRACE(what + (room ? " with room" : " growing"));
      const bool whole =
          bytes.compare(start, unpadded - start, g.log, start, unpadded - start) == 0;
      uint64_t n = 0;
      LogReplay r = replayed(bytes, g.file, &n);
      // Nothing of the write at all reads as the clean end it was before.
      if (whole)
        EXPECT_EQ(r.shape, LogShape::whole);
      else
        EXPECT_TRUE(r.shape == LogShape::torn || r.shape == LogShape::whole);
      EXPECT_EQ(n, whole ? g.before(g.starts.size()) : g.before(g.starts.size() - 1));
      EXPECT_EQ(r.end, whole ? g.log.size() : start);
    }
  }
}

// A cut at any byte of the last flush opens with the groups before it, and with that one once its
// entry is whole.
TEST(ChangeLog, ACutAtAnyByteOfTheLastFlushOpensWithTheGroupsBeforeIt) {
  const Groups g;
  const size_t start = g.starts.back();
  const size_t unpadded = g.log.find_last_not_of('\0') + 1;
  for (size_t cut = start; cut <= g.log.size(); ++cut) {
    SCOPED_TRACE(cut);
    uint64_t n = 0;
    LogReplay r = replayed(g.log.substr(0, cut), g.file, &n);
    const bool whole = cut >= unpadded;
    EXPECT_EQ(r.shape, whole || cut == start ? LogShape::whole : LogShape::torn);
    EXPECT_EQ(n, whole ? g.before(g.starts.size()) : g.before(g.starts.size() - 1));
  }
}

// Damage anywhere in a group with a whole group after it was done to acknowledged changes: the log
// is refused, naming where the damaged group starts, and the client holds the groups before it.
TEST(ChangeLog, DamageInAnEarlierGroupRefusesTheLog) {
  const Groups g;
  for (size_t k = 0; k + 1 < g.starts.size(); ++k) {
    const size_t end = g.starts[k + 1];
    for (size_t at = g.starts[k]; at < end; at += 97) {
      for (bool zero_sector : {false, true}) {
        SCOPED_TRACE(std::to_string(k) + " at " + std::to_string(at) +
                     (zero_sector ? " zeroed" : ""));
        std::string bytes = g.log;
        if (zero_sector) {
          const size_t sector = at / kLogSector * kLogSector;
          std::fill(bytes.begin() + sector, bytes.begin() + sector + kLogSector, '\0');
        } else {
          bytes[at] ^= 0x20;
        }
        uint64_t n = 0;
        LogReplay r = replayed(bytes, g.file, &n);
        // A changed byte in a group's padding is no damage to anything.
        if (r.shape == LogShape::whole) {
          EXPECT_GT(at, g.log.find_last_not_of('\0', end - 1));
          continue;
        }
        EXPECT_EQ(r.shape, LogShape::damaged);
        EXPECT_EQ(r.offset, g.starts[k]);
        EXPECT_EQ(n, g.before(k));
        const TextPair why = damaged_log_reason(r);
        EXPECT_EQ(why.it.rfind("registro delle modifiche danneggiato al byte ", 0), 0u) << why.it;
        EXPECT_EQ(why.en.rfind("change log damaged at byte ", 0), 0u) << why.en;
      }
    }
  }
}

// The two cases seen: the first sector of a write of several postings zeroed, its later sectors
// kept and nothing after it, opens with every earlier group; a line feed flipped at the end of the
// second-to-last of five entries, in either format, refuses the log rather than drop the last,
// acknowledged one as a torn tail.
TEST(ChangeLog, AZeroedSectorAndAFlippedLineFeed) {
  {
    const Groups g({1, 1, 48});
    std::string bytes = g.log;
    std::fill(bytes.begin() + g.starts[2], bytes.begin() + g.starts[2] + kLogSector, '\0');
    uint64_t n = 0;
    LogReplay r = replayed(bytes, g.file, &n);
    EXPECT_EQ(r.shape, LogShape::torn);
    EXPECT_EQ(n, 2u);
  }
  const Groups framed({1, 1, 1, 1, 1});
  std::vector<size_t> legacy_starts;
  const std::string legacy = legacy_log(framed.file, 5, &legacy_starts);
  struct Case {
    const char* format;
    const std::string& log;
    size_t fourth, fifth;
  } cases[] = {{"framed", framed.log, framed.starts[3], framed.starts[4]},
               {"legacy", legacy, legacy_starts[3], legacy_starts[4]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string bytes = c.log;
    const size_t line_feed = bytes.rfind('\n', c.fifth - 1);
    ASSERT_GT(line_feed, c.fourth);
    bytes[line_feed] = 'x';
    uint64_t n = 0;
    LogReplay r = replayed(bytes, framed.file, &n);
    EXPECT_EQ(r.shape, LogShape::damaged);
    EXPECT_EQ(r.offset, c.fourth);
    EXPECT_EQ(n, 3u);
  }
}

// Logs of the formats before the number counted read as they always did.
TEST(ChangeLog, ALogOfAnOlderFormatReadsAsBefore) {
  const Groups g;
  std::vector<size_t> starts;
  const std::string log = legacy_log(g.file, 5, &starts);
  struct Case {
    const char* what;
    std::string bytes;
    LogShape shape;
    uint64_t n;
  } cases[] = {
      {"whole", log, LogShape::whole, 5},
      {"with the reserved room", log + std::string(4096, '\0'), LogShape::whole, 5},
      {"cut inside the last entry", log.substr(0, log.size() - 3), LogShape::torn, 4},
      {"a changed byte in the third",
       [&] {
         std::string b = log;
         b[starts[2] + 30] ^= 1;
         return b;
       }(),
       LogShape::damaged, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t n = 0;
    LogReplay r = replayed(c.bytes, g.file, &n);
    EXPECT_EQ(r.shape, c.shape);
    EXPECT_EQ(r.format, 1u);
    EXPECT_EQ(n, c.n);
  }
}

// What is no log of this client: its first entry damaged or cut, a base naming another file, a
// newer format, nothing at all. The client is then left as its file holds it.
TEST(ChangeLog, ABaseTellsWhetherTheLogIsThisClientsAndOfWhichFormat) {
  const Groups g;
  const std::string newer =
      log_entry('L', std::to_string(kFileFormat + 1) + " anything at all") + "whatever follows";
  struct Case {
    const char* what;
    std::string bytes;
    LogShape shape;
  } cases[] = {
      {"the first entry cut", g.log.substr(0, 20), LogShape::damaged},
      {"a changed byte in the first entry",
       [&] {
         std::string b = g.log;
         b[25] ^= 1;
         return b;
       }(),
       LogShape::damaged},
      {"a base naming another file",
       base_entry(write_state_json(numbered(9))) + g.log.substr(g.starts[0]), LogShape::foreign},
      {"a newer format", newer, LogShape::newer},
      // What a disk that lied about its flushes leaves where the entries were: nothing names the
      // file, and the changes acknowledged in it are gone, so the log is damaged.
      {"nothing but zeros", std::string(g.log.size(), '\0'), LogShape::damaged},
      {"nothing", std::string(), LogShape::empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t n = 0;
    LogReplay r = replayed(c.bytes, g.file, &n);
    EXPECT_EQ(r.shape, c.shape);
    EXPECT_EQ(n, 0u);
    if (c.shape == LogShape::newer) {
      const std::string why = damaged_log_reason(r).both();
      for (uint32_t v : {kFileFormat, kFileFormat + 1})
        EXPECT_NE(why.find("format " + std::to_string(v)), std::string::npos) << why;
      EXPECT_NE(why.find("versione più recente"), std::string::npos) << why;
    }
  }
}

// A whole entry that does not fit the client it follows was written by something else than a
// commit of this client: its whole changes after it would be dropped, so it damages the log even
// when it is the last.
TEST(ChangeLog, AWholeEntryThatDoesNotApplyDamagesTheLog) {
  const Groups g;
  const std::string bad_entries[] = {
      group_entry({"{\"numbers\":7}"}),
      group_entry({write_change_json(numbered(1), numbered(2)), "{\"nothing\":1}"}), [] {
        std::string x = log_entry('X', "{}");
        x.resize(kLogSector, '\0');
        return x;
      }()};
  for (const std::string& bad : bad_entries) {
    for (bool last : {true, false}) {
      SCOPED_TRACE(bad.substr(0, 30) + (last ? " last" : ""));
      const std::string bytes =
          g.log.substr(0, g.starts[2]) + bad + (last ? std::string() : g.log.substr(g.starts[2]));
      uint64_t n = 0;
      LogReplay r = replayed(bytes, g.file, &n);
      EXPECT_EQ(r.shape, LogShape::damaged);
      EXPECT_EQ(r.offset, g.starts[2]);
      EXPECT_EQ(n, g.before(2));
    }
  }
}

TEST(ChangeLog, AFoldedLogHoldsOnlyTheBaseNamingItsFile) {
  const Groups g;
  EXPECT_TRUE(log_is_folded(base_entry(g.file), g.file));
  EXPECT_TRUE(log_is_folded(base_entry(g.file) + std::string(100, '\0'), g.file));
  EXPECT_FALSE(log_is_folded(g.log, g.file));
  EXPECT_FALSE(log_is_folded(base_entry(g.file), g.file + " "));
  EXPECT_FALSE(log_is_folded("", g.file));
}

}  // namespace
