#include "model/record_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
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
  b.mut(5) = "five";
  b.mut(RecordList<std::string>::kChunk) = "chunk";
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
  a.mut(2) = "two";
  EXPECT_EQ(b[0], "3!");
}

// A list that may change is read without a copy: every chunk stays the one its copy holds until
// an item is written, and then only that item's chunk becomes the list's own.
TEST(RecordList, ReadingAListThatMayChangeCopiesNothing) {
  const StringList a = numbered_list(3 * StringList::kChunk);
  StringList b = a;
  size_t read =
      b[5].size() + b.at(StringList::kChunk + 1).size() + b.front().size() + b.back().size();
  for (const std::string& s : b) read += s.size();
  EXPECT_GT(read, 0u);
  EXPECT_EQ(b.next_unshared(a, 0), b.size());

  b.mut(StringList::kChunk + 1) += "!";
  EXPECT_EQ(b.next_unshared(a, 0), StringList::kChunk);
  EXPECT_EQ(b.next_unshared(a, 2 * StringList::kChunk), b.size());
  b.mut_back() += "!";
  EXPECT_EQ(b.next_unshared(a, 2 * StringList::kChunk), 2 * StringList::kChunk);
  EXPECT_EQ(a[StringList::kChunk + 1], std::to_string(StringList::kChunk + 1));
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

// An append goes into the shared last chunk when the slot past the list's end is free, and copies
// the chunk when another copy took that slot first, whether that copy is still there or gone.
TEST(RecordList, CopiesAppendingToOneChunkEachKeepTheirOwnItems) {
  const StringList a = numbered_list(100);
  StringList b = a;
  b.push_back("b");
  EXPECT_TRUE(b.same_slot(a, 99, 99));  // appended in place
  StringList c = a;
  c.push_back("c");
  EXPECT_FALSE(c.same_slot(a, 99, 99));  // the slot was b's: c has its own chunk
  {
    StringList gone = b;
    gone.push_back("gone");
  }
  StringList d = b;
  d.push_back("d");
  d.push_back("d2");
  // The owner of a chunk a gone copy appended to takes the slot back.
  StringList e = numbered_list(10);
  {
    StringList gone = e;
    gone.push_back("gone");
  }
  e.push_back("e");
  e.pop_back();
  e.push_back("e2");
  EXPECT_EQ(a.size(), 100u);
  EXPECT_EQ(a.back(), "99");
  EXPECT_EQ(b.back(), "b");
  EXPECT_EQ(c.back(), "c");
  EXPECT_EQ(d[100], "b");
  EXPECT_EQ(d.back(), "d2");
  EXPECT_EQ(e.size(), 11u);
  EXPECT_EQ(e.back(), "e2");
  EXPECT_EQ(e.index_of(&e.back()), 10u);
  EXPECT_EQ(b.index_of(&b.back()), 100u);
}

// Threads that each copy one shared list and append to their copy at once never fill one slot
// twice: each sees exactly its own items, and the list they copied stays as it was.
TEST(RecordList, ConcurrentAppendsToCopiesOfOneListStayApart) {
  for (size_t start : {0u, 63u, 64u, 100u}) {
    const StringList shared = numbered_list(start);
    std::vector<StringList> copies(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < copies.size(); ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 200; ++round) {
          StringList mine = shared;
          for (int i = 0; i < 3; ++i) mine.push_back(std::to_string(t) + "/" + std::to_string(i));
          if (round == 199) copies[t] = mine;
        }
      });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(list_items(shared), list_items(numbered_list(start)));
    for (size_t t = 0; t < copies.size(); ++t) {
      ASSERT_EQ(copies[t].size(), start + 3);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copies[t][start + i], std::to_string(t) + "/" + std::to_string(i));
    }
  }
}

// Copies of copies, each written in every way a list can be, against plain vectors: a fixed seed,
// so that a failure replays.
TEST(RecordList, AnyMixOfCopiesAndWritesMatchesPlainVectors) {
  std::mt19937 rng(7);
  std::vector<StringList> lists(6);
  std::vector<std::vector<std::string>> models(6);
  for (int step = 0; step < 20000; ++step) {
    size_t l = rng() % lists.size();
    StringList& list = lists[l];
    std::vector<std::string>& model = models[l];
    std::string value = std::to_string(step);
    switch (rng() % 8) {
      case 0: {  // a copy replaces another list, as a change's copy replaces a snapshot
        size_t to = rng() % lists.size();
        lists[to] = list;
        models[to] = model;
        break;
      }
      case 1:
      case 2:
      case 3:
        list.push_back(value);
        model.push_back(value);
        break;
      case 4:
        if (!model.empty()) {
          size_t i = rng() % model.size();
          list.mut(i) = value;
          model[i] = value;
        }
        break;
      case 5:
        if (!model.empty()) {
          list.pop_back();
          model.pop_back();
        }
        break;
      case 6: {
        size_t n = model.empty() ? 0 : rng() % (model.size() / 4 + 1);
        list.drop_front(n);
        model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(n));
        break;
      }
      case 7:
        if (model.size() > 2) {
          size_t i = rng() % (model.size() - 1);
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
    }
    if (step % 97 == 0) {
      for (size_t k = 0; k < lists.size(); ++k) ASSERT_EQ(list_items(lists[k]), models[k]) << step;
    }
  }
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
      {"an entry appended after a copy that appended is gone",
       [](State& s) {
         {
           State gone = s;
           gone.journal.push_back(gone.journal[1]);
         }
         s.journal.push_back(s.journal[3]);
       },
       true},
      {"an old entry changed", [](State& s) { s.journal.mut(7).lines[0].clr = "X"; }, true},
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
      {"a counter moved and one new",
       [](State& s) {
         s.numbers["JE/1010/2025/SA"] = 7;
         s.numbers["JE/1010/2026/SA"] = 100000001;
       },
       true},
      {"a counter gone", [](State& s) { s.numbers.erase(s.numbers.entries().begin()->first); },
       true},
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
  for (const char* bad :
       {"", "[]", "{\"nope\":1}", "{\"journal\":[0,5]}", "{\"journal\":[0,3,2,{}]}",
        "{\"client\":1}", "{\"log\":[0,1,0,{}] x", "{\"numbers\":[]}", "{\"numbers\":[{},{}]}",
        "{\"numbers\":[{\"a\":-1}]}"}) {
    State copy = s;
    EXPECT_FALSE(apply_change_json(copy, bad)) << bad;
  }
}

}  // namespace
