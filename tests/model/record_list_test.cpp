#include "model/record_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/reader.h"
#include "model/writer.h"
#include "support/filled.h"

namespace {

using StringList = RecordList<std::string>;

StringList numbered_list(size_t n) {
  StringList l;
  for (size_t i = 0; i < n; ++i) l.push_back(std::to_string(i));
  return l;
}

std::vector<std::string> list_items(const StringList& l) {
  return std::vector<std::string>(l.begin(), l.end());
}

// A copy is a value: whatever either side writes, the other keeps what it had, across chunk
// boundaries, drops from the front, erasures in the middle and growth.
TEST(RecordList, ACopyNeverSeesTheOthersWrites) {
  StringList a = numbered_list(300);
  const std::vector<std::string> before = list_items(a);
  StringList b = a;
  b[5] = "five";
  b[RecordList<std::string>::kChunk] = "chunk";
  b.push_back("new");
  b.drop_front(3);
  b.erase(b.begin() + 100, b.begin() + 110);
  b.insert(b.begin() + 7, "inserted");
  for (std::string& s : b.edit()) s += "!";
  EXPECT_EQ(list_items(a), before);
  EXPECT_EQ(b.size(), 300u + 1 - 3 - 10 + 1);
  EXPECT_EQ(b[2], "five!");
  EXPECT_EQ(b[7], "inserted!");
  EXPECT_EQ(b.back(), "new!");
  // Writing `a` afterwards leaves `b` alone too.
  a[2] = "two";
  EXPECT_EQ(b[0], "3!");
}

TEST(RecordList, DroppingFromTheFrontKeepsTheOthersInPlace) {
  StringList a = numbered_list(200);
  StringList b = a;
  b.drop_front(70);
  EXPECT_EQ(b.size(), 130u);
  EXPECT_EQ(b.front(), "70");
  EXPECT_EQ(b.dropped(), 70u);
  // The chunks past the drop are still the ones `a` holds.
  EXPECT_TRUE(b.same_slot(a, 60, 130));
  b.pop_back();
  EXPECT_EQ(b.back(), "198");
  b.resize(0);
  EXPECT_TRUE(b.empty());
  b.push_back("again");
  EXPECT_EQ(list_items(b), std::vector<std::string>{"again"});
}

TEST(RecordList, EraseIfKeepsTheOrderOfTheRest) {
  StringList a = numbered_list(150);
  EXPECT_EQ(erase_if(a, [](const std::string& s) { return s.back() == '0'; }), 15u);
  EXPECT_EQ(a.size(), 135u);
  EXPECT_EQ(a[8], "9");
  EXPECT_EQ(a[9], "11");
}

// A change written between two States and applied to the first gives the second, whatever kind
// of change it was; and nothing is written where nothing changed.
TEST(ChangeJson, AppliedToTheStateBeforeGivesTheStateAfter) {
  State base = filled::state();
  for (int i = 0; i < 200; ++i) {
    JDoc d = base.journal[0];
    d.doc = std::to_string(100000000 + i);
    base.journal.push_back(d);
    base.log.push_back(LogEntry{"t", "u", "FB50", std::to_string(i)});
  }
  struct Case {
    const char* name;
    void (*change)(State&);
    bool small;  // a change of a few records, which must not bring its whole list along
  } cases[] = {
      {"nothing", [](State&) {}, true},
      {"a value member", [](State& s) { s.client_name = "renamed"; }, true},
      {"an entry appended", [](State& s) { s.journal.push_back(s.journal[3]); }, true},
      {"an old entry changed", [](State& s) { s.journal[7].lines[0].clr = "X"; }, true},
      {"the oldest log entries dropped",
       [](State& s) {
         s.log.push_back(LogEntry{"t", "u", "FB50", "new"});
         s.log.erase(s.log.begin(), s.log.begin() + 2);
       },
       true},
      {"an entry removed in the middle",
       [](State& s) { s.journal.erase(s.journal.begin() + 70, s.journal.begin() + 71); }, false},
      {"a list emptied and refilled",
       [](State& s) {
         s.log.clear();
         s.log.push_back(LogEntry{"a", "b", "c", "d"});
       },
       true},
      {"a counter", [](State& s) { s.numbers["JE/1010/2025/SA"] = 7; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State after = base;
    c.change(after);
    std::string change = write_change_json(base, after);
    if (std::string(c.name) == "nothing") {
      EXPECT_EQ(change, "{}");
    }
    State replayed = base;
    Result<void> applied = apply_change_json(replayed, change);
    ASSERT_TRUE(applied) << applied.error();
    EXPECT_TRUE(replayed == after);
    EXPECT_EQ(write_state_json(replayed), write_state_json(after));
    if (c.small) {
      EXPECT_LT(change.size(), 3000u) << change.substr(0, 200);
    }
  }
}

TEST(ChangeJson, AChangeThatDoesNotFitIsRefused) {
  State s = filled::state();
  for (const char* bad : {"", "[]", "{\"nope\":1}", "{\"journal\":[0,5]}",
                          "{\"journal\":[0,3,2,{}]}", "{\"client\":1}", "{\"log\":[0,1,0,{}] x"}) {
    State copy = s;
    EXPECT_FALSE(apply_change_json(copy, bad)) << bad;
  }
}

}  // namespace
