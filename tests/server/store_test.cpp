// The client store against a real data folder: snapshots, loading, saving and sealing, and saves
// that fail at each step, through the fault-injecting operating-system layer.
#include "server/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "http/folded_file.h"
#include "model/format.h"
#include "model/reader.h"
#include "model/writer.h"
#include "platform/faults.h"
#include "server/change_log.h"
#include "server/context.h"
#include "server/routes.h"
#include "support/temp_dir.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

State small_client(const std::string& number) {
  State s;
  s.version = kFileFormat;
  s.client = number;
  s.client_name = "Client " + number;
  s.users.push_back({"ADMIN", "Admin", "secret", {"SAP_ALL"}, "admin"});
  s.users.push_back({"STUDENT", "Student", "shared", {"SAP_BR_CFO"}, ""});
  s.users.push_back({"GL_ACC", "Gl", "shared", {"SAP_BR_GL_ACCOUNTANT"}, ""});
  return s;
}

struct StoreTest : ::testing::Test {
  TempDir dir;
  std::shared_ptr<AppCtx> ctx = make_app_ctx(dir.str(), "");
  const std::string today = "2025-03-01";
};

TEST_F(StoreTest, ClientNumbersAreThreeDigitsAndNothingElseTouchesTheDisk) {
  for (const char* bad : {"", "20", "2000", "ab1", "../1", "1/0", "..", " 10", "１００"}) {
    EXPECT_FALSE(client_path(dir.str(), bad)) << bad;
    EXPECT_FALSE(get_client(*ctx, bad, today, "it")) << bad;
  }
  EXPECT_EQ(*client_path("/d", "007"), "/d/client-007.json");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(StoreTest, MissingClientOtherThan100IsNoneAndCreatesNothing) {
  EXPECT_FALSE(get_client(*ctx, "200", today, "it"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(StoreTest, SaveWritesCompactFileWithSealedPasswordsAndNoTemporary) {
  auto saved = save_client(*ctx, small_client("200"));
  ASSERT_TRUE(saved) << saved.error();
  const State& s = **saved;
  EXPECT_TRUE(is_sealed_password(s.users[0].pwd));
  EXPECT_EQ(slurp(dir.file("client-200.json")), write_state_json(s));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-200.tmp")));
  std::string file = slurp(dir.file("client-200.json"));
  EXPECT_EQ(file.find("secret"), std::string::npos);
  EXPECT_EQ(file.find("\"shared\""), std::string::npos);

  // Every reader shares the one snapshot; a later save swaps in another and leaves the one a
  // reader still holds as it was.
  auto a = get_client(*ctx, "200", today, "it");
  EXPECT_EQ(a, *saved);
  EXPECT_EQ(get_client(*ctx, "200", today, "it"), a);
  State changed = *a;
  changed.client_name = "changed";
  ASSERT_TRUE(save_client(*ctx, changed));
  EXPECT_EQ(a->client_name, "Client 200");
  EXPECT_EQ(get_client(*ctx, "200", today, "it")->client_name, "changed");
}

TEST_F(StoreTest, UsersWithOneClearPasswordShareOneSealing) {
  State s = small_client("200");
  s.users.mut(0).pwd = seal_password("kept");
  std::string kept = s.users[0].pwd;
  seal_passwords(s);
  EXPECT_EQ(s.users[0].pwd, kept);
  EXPECT_EQ(s.users[1].pwd, s.users[2].pwd);
  EXPECT_TRUE(verify_password(s.users[1].pwd, "shared"));
  // A password set later gets a salt of its own.
  s.users.push_back({"NEW", "", "shared", {}, ""});
  seal_passwords(s);
  EXPECT_NE(s.users[3].pwd, s.users[1].pwd);
  EXPECT_TRUE(verify_password(s.users[3].pwd, "shared"));
}

TEST_F(StoreTest, FileWithClearPasswordsIsSealedInMemoryAndOnTheNextSave) {
  State s = small_client("300");
  spill(dir.file("client-300.json"), write_state_json(s));
  auto loaded = get_client(*ctx, "300", today, "it");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(verify_password(loaded->users[0].pwd, "secret"));
  EXPECT_TRUE(is_sealed_password(loaded->users[0].pwd));
  // The file itself waits for the next save.
  EXPECT_NE(slurp(dir.file("client-300.json")).find("secret"), std::string::npos);
  ASSERT_TRUE(save_client(*ctx, *loaded));
  fold_client_files(*ctx);
  EXPECT_EQ(slurp(dir.file("client-300.json")).find("secret"), std::string::npos);
}

TEST_F(StoreTest, CopyUnderAnotherNameBelongsToItsNewName) {
  State original = small_client("100");
  std::string bytes = write_state_json(original);
  spill(dir.file("client-100.json"), bytes);
  spill(dir.file("client-400.json"), bytes);
  auto loaded = get_client(*ctx, "400", today, "it");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->client, "400");
  State copy = *loaded;
  copy.client_name = "the copy";
  ASSERT_TRUE(save_client(*ctx, copy));
  fold_client_files(*ctx);
  EXPECT_EQ(slurp(dir.file("client-100.json")), bytes);
  EXPECT_NE(slurp(dir.file("client-400.json")).find("the copy"), std::string::npos);
}

TEST_F(StoreTest, UnusableFilesGiveNoneAndKeepTheirBytes) {
  for (std::string bytes : {std::string(), std::string("{\"version\":"), std::string("not json"),
                            std::string("\xEF\xBB\xBF{}"), std::string("{} {}")}) {
    spill(dir.file("client-100.json"), bytes);
    EXPECT_FALSE(get_client(*ctx, "100", today, "it")) << bytes;
    EXPECT_EQ(slurp(dir.file("client-100.json")), bytes);
  }
  // A folder where the file should be.
  std::filesystem::create_directory(dir.file("client-500.json"));
  EXPECT_FALSE(get_client(*ctx, "500", today, "it"));
}

TEST_F(StoreTest, UnusableFileIsLookedAtAgainOnTheNextRequest) {
  spill(dir.file("client-600.json"), "garbage");
  EXPECT_FALSE(get_client(*ctx, "600", today, "it"));
  spill(dir.file("client-600.json"), write_state_json(small_client("600")));
  auto s = get_client(*ctx, "600", today, "it");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->client_name, "Client 600");
}

platform::FaultPlan failing(platform::FileStep step) {
  platform::FaultPlan p;
  p.fail = step;
  return p;
}

// A change is one entry appended to the log: the client file stays as it was until the
// background rewrite folds the log into it, and a new start reads the change from the log.
TEST_F(StoreTest, AChangeGoesToTheLogAndIsFoldedIntoTheFileLater) {
  ASSERT_TRUE(save_client(*ctx, small_client("700")));
  const std::string file = dir.file("client-700.json");
  const std::string before = slurp(file);
  State changed = *get_client(*ctx, "700", today, "it");
  changed.client_name = "changed";
  auto saved = save_client(*ctx, changed);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(slurp(file), before);
  EXPECT_NE(slurp(dir.file("client-700.log")).find("changed"), std::string::npos);
  {
    auto fresh = make_app_ctx(dir.str(), "");
    auto loaded = get_client(*fresh, "700", today, "it");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(write_state_json(*loaded), write_state_json(**saved));
  }
  fold_client_files(*ctx);
  EXPECT_EQ(slurp(file), write_state_json(**saved));
  EXPECT_EQ(slurp(dir.file("client-700.log")).find("changed"), std::string::npos);
  // The background rewrite does the same on its own once the client is quiet.
  changed.client_name = "quiet";
  ASSERT_TRUE(save_client(*ctx, changed));
  EXPECT_NE(folded_client_file(dir.str(), "700").find("quiet"), std::string::npos);
}

// A client file that came without its log (put into the folder by hand, restored from a copy) has
// one as soon as it is read, so that its first change is an entry appended like every other
// rather than the whole file written again. A folder that refuses the log still gives the client,
// and leaves nothing behind; its first change then writes both files.
TEST_F(StoreTest, AFileWithoutALogGetsOneWhenReadAndItsFirstChangeAppends) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    const std::string number = refused ? "706" : "705";
    const std::string file = dir.file("client-" + number + ".json");
    const std::string log = dir.file("client-" + number + ".log");
    State s = small_client(number);
    seal_passwords(s);
    const std::string text = write_state_json(s);
    spill(file, text);
    std::optional<platform::FaultyOs> faults;
    if (refused) faults.emplace(failing(platform::FileStep::open));
    auto loaded = get_client(*ctx, number, today, "it");
    ASSERT_TRUE(loaded);
    faults.reset();
    EXPECT_EQ(slurp(file), text);
    EXPECT_EQ(std::filesystem::exists(log), !refused);
    EXPECT_FALSE(std::filesystem::exists(log + ".tmp"));
    State changed = *loaded;
    changed.client_name = "changed";
    auto saved = save_client(*ctx, changed);
    ASSERT_TRUE(saved) << saved.error();
    if (refused) {
      EXPECT_EQ(slurp(file), write_state_json(**saved));
    } else {
      EXPECT_EQ(slurp(file), text);
      EXPECT_NE(slurp(log).find("changed"), std::string::npos);
    }
    auto fresh = make_app_ctx(dir.str(), "");
    auto again = get_client(*fresh, number, today, "it");
    ASSERT_TRUE(again);
    EXPECT_EQ(write_state_json(*again), write_state_json(**saved));
  }
}

// A change whose entry cannot be written or flushed is not made: the caller and the console are
// told, the cache keeps the previous snapshot, and the refused change never comes back, not even
// after a new start; the next change is saved as usual.
TEST_F(StoreTest, AChangeTheLogCannotTakeIsRefusedForGood) {
  ASSERT_TRUE(save_client(*ctx, small_client("700")));
  struct Case {
    const char* name;
    platform::FaultPlan plan;
  } cases[] = {
      {"write", failing(platform::FileStep::write)},
      {"flush", failing(platform::FileStep::sync)},
      {"full disk",
       [] {
         platform::FaultPlan p;
         p.disk_space = 10;
         return p;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto previous = get_client(*ctx, "700", today, "it");
    State changed = *previous;
    changed.client_name = std::string("refused ") + c.name;
    Result<std::shared_ptr<const State>> saved = Err("not run");
    testing::internal::CaptureStderr();
    {
      platform::FaultyOs faults(c.plan);
      saved = save_client(*ctx, changed);
    }
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("Salvataggio del client 700 non riuscito"), std::string::npos);
    EXPECT_NE(saved.error().find("Client 700 could not be saved"), std::string::npos);
    EXPECT_NE(console.find("700"), std::string::npos);
    EXPECT_EQ(get_client(*ctx, "700", today, "it"), previous);
    auto fresh = make_app_ctx(dir.str(), "");
    auto loaded = get_client(*fresh, "700", today, "it");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(write_state_json(*loaded), write_state_json(*previous));
    EXPECT_FALSE(std::filesystem::exists(dir.file("client-700.tmp")));

    changed.client_name = std::string("after ") + c.name;
    ASSERT_TRUE(save_client(*ctx, changed));
    auto again = make_app_ctx(dir.str(), "");
    EXPECT_EQ(get_client(*again, "700", today, "it")->client_name, changed.client_name);
  }
}

// Changes made at once by many requests: each on the state with every change before it, and
// acknowledged once a flush has made it durable. Exactly the acknowledged changes are there, in
// the cache, from the log at a new start and from the file once it is folded: none lost, none
// refused, none made on top of one that was refused, also while the disk refuses writes and
// flushes now and then, and while folds run beside them.
TEST_F(StoreTest, ConcurrentChangesStayExactlyWhenAcknowledged) {
  ASSERT_TRUE(save_client(*ctx, small_client("740")));
  constexpr int kThreads = 8, kEach = 25;
  int acknowledged[kThreads] = {};
  auto post_all = [&] {
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&, t] {
        for (int i = 0; i < kEach; ++i) {
          const std::string key = "T" + std::to_string(t);
          auto count = [&](bool fails) {
            return change_client(
                *ctx, "740", today, "it",
                [&](const std::shared_ptr<const State>& base) -> std::optional<State> {
                  if (!base) return std::nullopt;
                  State next = *base;
                  ++next.numbers[key];
                  if (fails) throw std::runtime_error("refused");
                  return next;
                });
          };
          // Now and then a change that fails once it has made its state, as one whose entry
          // cannot be made does: refused, it counts nowhere.
          if (i % 5 == 4) {
            EXPECT_FALSE(count(true));
          }
          if (count(false)) ++acknowledged[t];
        }
      });
    }
    for (auto& w : writers) w.join();
  };
  auto check = [&](const char* where, const std::shared_ptr<AppCtx>& c) {
    SCOPED_TRACE(where);
    auto s = get_client(*c, "740", today, "it");
    ASSERT_TRUE(s);
    for (int t = 0; t < kThreads; ++t) {
      const uint64_t* n = s->numbers.get("T" + std::to_string(t));
      EXPECT_EQ(n == nullptr ? 0 : static_cast<int>(*n), acknowledged[t]) << t;
    }
  };
  // Folds run all along, as the background rewrite does under a steady load, and two at once,
  // as a stop beside it: a change refused meanwhile must not reach the log a fold writes.
  auto post_all_folding = [&] {
    std::atomic<bool> done{false};
    std::vector<std::thread> folders;
    for (int f = 0; f < 2; ++f)
      folders.emplace_back([&] {
        while (!done) fold_client_files(*ctx);
      });
    post_all();
    done = true;
    for (auto& f : folders) f.join();
  };
  post_all_folding();
  EXPECT_EQ(acknowledged[0], kEach);
  check("cache", ctx);
  check("log", make_app_ctx(dir.str(), ""));
  fold_client_files(*ctx);
  check("file", make_app_ctx(dir.str(), ""));

  {
    platform::FaultyOs faults;
    std::atomic<bool> done{false};
    std::thread disk([&] {
      const platform::FileStep steps[] = {platform::FileStep::sync, platform::FileStep::write};
      for (int i = 0; !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        faults.set(i % 4 == 3 ? failing(steps[(i / 4) % 2]) : platform::FaultPlan{});
      }
    });
    testing::internal::CaptureStderr();
    post_all_folding();
    done = true;
    disk.join();
    (void)testing::internal::GetCapturedStderr();
  }
  check("cache after faults", ctx);
  // A refused change whose entry the disk would not let be cut away is written over at the next
  // chance, here the rewrite.
  fold_client_files(*ctx);
  check("after faults", make_app_ctx(dir.str(), ""));
}

// A change that changes nothing, or whose making fails, costs the changes waiting beside it
// nothing: each gets its own outcome, and the thread that made them keeps its own language.
TEST_F(StoreTest, ChangesMadeTogetherEachGetTheirOwnOutcome) {
  ASSERT_TRUE(save_client(*ctx, small_client("750")));
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  std::vector<int> outcomes(24, -1);
  for (int t = 0; t < 24; ++t) {
    threads.emplace_back([&, t] {
      set_lang(Lang::it);
      Result<void> r =
          change_client(*ctx, "750", today, "en",
                        [&](const std::shared_ptr<const State>& base) -> std::optional<State> {
                          set_lang(Lang::en);
                          if (t % 3 == 1) return std::nullopt;
                          if (t % 3 == 2) throw std::runtime_error("broken");
                          State next = *base;
                          next.numbers["made"] = static_cast<uint64_t>(++made);
                          return next;
                        });
      outcomes[static_cast<size_t>(t)] = r ? 1 : 0;
      EXPECT_EQ(current_lang(), Lang::it);
      if (!r) {
        EXPECT_NE(r.error().find("broken"), std::string::npos) << r.error();
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 24; ++t) EXPECT_EQ(outcomes[static_cast<size_t>(t)], t % 3 == 2 ? 0 : 1) << t;
  EXPECT_EQ(get_client(*ctx, "750", today, "it")->numbers.at("made"), 8u);
  // A client with no data: the change is given nothing to make it on.
  Result<void> none =
      change_client(*ctx, "751", today, "it", [&](const std::shared_ptr<const State>& base) {
        EXPECT_FALSE(base);
        return std::optional<State>();
      });
  EXPECT_TRUE(none);
}

// A rewrite of the client file that fails at any step loses nothing: the previous file stays
// whole, no temporary file is left, and the log still holds the change for the next start.
TEST_F(StoreTest, AFailedRewriteKeepsTheFileAndTheLog) {
  ASSERT_TRUE(save_client(*ctx, small_client("700")));
  const std::string file = dir.file("client-700.json");
  struct Case {
    const char* name;
    platform::FaultPlan plan;
  } cases[] = {
      {"open", failing(platform::FileStep::open)},
      {"write", failing(platform::FileStep::write)},
      {"flush", failing(platform::FileStep::sync)},
      {"close", failing(platform::FileStep::close)},
      {"rename", failing(platform::FileStep::rename)},
      {"read-only folder",
       [] {
         platform::FaultPlan p;
         p.read_only = true;
         return p;
       }()},
      // The text is written whole and flushed, but the disk gives back other bytes.
      {"a file that does not read back",
       [] {
         platform::FaultPlan p;
         p.garbles = [](const std::string& path) { return path.ends_with(".tmp"); };
         return p;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State changed = *get_client(*ctx, "700", today, "it");
    changed.client_name = std::string("kept ") + c.name;
    ASSERT_TRUE(save_client(*ctx, changed));
    const std::string before = slurp(file);
    testing::internal::CaptureStderr();
    {
      platform::FaultyOs faults(c.plan);
      fold_client_files(*ctx);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("700"), std::string::npos);
    EXPECT_EQ(slurp(file), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("client-700.tmp")));
    auto fresh = make_app_ctx(dir.str(), "");
    EXPECT_EQ(get_client(*fresh, "700", today, "it")->client_name, changed.client_name);
    fold_client_files(*ctx);
    EXPECT_NE(slurp(file).find(changed.client_name), std::string::npos);
  }
}

// The log applies only to the client file it names. A file replaced behind the program's back (by
// an older version, or by hand) is read as it is; an entry cut short by a crash ends the log.
TEST_F(StoreTest, TheLogAppliesOnlyToItsOwnFileAndEndsAtACutEntry) {
  // The files two changes leave, as the log's format writes them; no store of this test holds the
  // client while they are cut by hand.
  State saved = small_client("710");
  seal_passwords(saved);
  State first = saved, second = saved;
  first.client_name = "first";
  second.client_name = "second";
  const std::string file = write_state_json(saved);
  // Cut inside the last entry: the file ends there, or the reserved room's zeros follow, as a
  // crash in the middle of a write leaves it.
  const std::string cut =
      base_entry(file) + change_entry(saved, first) + change_entry(first, second).substr(0, 40);
  for (const std::string& crashed : {cut, cut + std::string(4096, '\0')}) {
    spill(dir.file("client-710.json"), file);
    spill(dir.file("client-710.log"), crashed);
    auto fresh = make_app_ctx(dir.str(), "");
    auto loaded = get_client(*fresh, "710", today, "it");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->client_name, "first");
    // A change after the cut is not lost behind it.
    State next = *loaded;
    next.client_name = "third";
    ASSERT_TRUE(save_client(*fresh, next));
    auto again = make_app_ctx(dir.str(), "");
    EXPECT_EQ(get_client(*again, "710", today, "it")->client_name, "third");
  }
  State other = small_client("710");
  other.client_name = "by hand";
  spill(dir.file("client-710.json"), write_state_json(other));
  auto fresh = make_app_ctx(dir.str(), "");
  EXPECT_EQ(get_client(*fresh, "710", today, "it")->client_name, "by hand");
}

// The log's file holds room reserved past its entries, which changes write into without making
// the file grow, and a new start goes on after the entries, not after the room; where the disk
// cannot reserve, the log grows as it is written.
TEST_F(StoreTest, ChangesGoIntoRoomReservedPastTheLogsEntries) {
  for (bool reserving : {true, false}) {
    SCOPED_TRACE(reserving);
    const std::string number = reserving ? "760" : "761";
    const std::string lpath = dir.file("client-" + number + ".log");
    std::optional<platform::FaultyOs> faults;
    if (!reserving) {
      platform::FaultPlan plan;
      plan.disk_space = uint64_t{1} << 30;
      faults.emplace(plan);
    }
    auto change = [&](AppCtx& c, int i) {
      State next = *get_client(c, number, today, "it");
      next.numbers["N" + std::to_string(i)] = static_cast<uint64_t>(i);
      ASSERT_TRUE(save_client(c, std::move(next)));
    };
    ASSERT_TRUE(save_client(*ctx, small_client(number)));
    for (int i = 0; i < 3; ++i) change(*ctx, i);
    const uint64_t size = std::filesystem::file_size(lpath);
    {
      auto again = make_app_ctx(dir.str(), "");
      for (int i = 3; i < 6; ++i) change(*again, i);
    }
    auto last = get_client(*make_app_ctx(dir.str(), ""), number, today, "it");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(last->numbers.count("N" + std::to_string(i)), 1u) << i;
    if (reserving) {
      EXPECT_EQ(std::filesystem::file_size(lpath), size);
      EXPECT_GT(size, slurp(lpath).find_last_not_of('\0') + 1);
    } else {
      EXPECT_GT(std::filesystem::file_size(lpath), size);
    }
  }
}

// A fold writes the new client file and a new log naming it, then renames the file and then the
// log into place. Cut between the two renames, the next start takes the new log, which names the
// new file; cut before them, the old pair still holds everything and the new log is dropped.
TEST_F(StoreTest, AFoldCutBetweenItsRenamesIsTakenUpAtTheNextStart) {
  ASSERT_TRUE(save_client(*ctx, small_client("750")));
  const State a = *get_client(*ctx, "750", today, "it");
  State b = a, c = a;
  b.client_name = "first";
  c.client_name = "second";
  const std::string f0 = write_state_json(a), f1 = write_state_json(b);
  const std::string old_log = base_entry(f0) + change_entry(a, b);
  const std::string next_log = base_entry(f1) + change_entry(b, c);
  struct Case {
    const char* cut;
    const std::string& file;
    const char* name;
  } cases[] = {{"between the renames", f1, "second"}, {"before the renames", f0, "first"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cut);
    spill(dir.file("client-750.json"), k.file);
    spill(dir.file("client-750.log"), old_log);
    spill(dir.file("client-750.next"), next_log);
    auto fresh = make_app_ctx(dir.str(), "");
    auto loaded = get_client(*fresh, "750", today, "it");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->client_name, k.name);
    EXPECT_FALSE(std::filesystem::exists(dir.file("client-750.next")));
    // What the start took is where the next start finds it, and the next change goes after it.
    State next = *loaded;
    next.numbers["X"] = 1;
    ASSERT_TRUE(save_client(*fresh, next));
    auto again = get_client(*make_app_ctx(dir.str(), ""), "750", today, "it");
    EXPECT_EQ(again->client_name, k.name);
    EXPECT_EQ(again->numbers.count("X"), 1u);
  }
}

// Counters that lag the documents (a counter set back or missing) are raised at load, so the
// next number is past every number the client holds.
TEST_F(StoreTest, CountersAreRaisedAboveTheNumbersTheClientHolds) {
  State s = small_client("720");
  JDoc d;
  d.company = "1010";
  d.year = 2025;
  d.typ = "SA";
  d.doc = "100000017";
  s.journal.push_back(d);
  Po po;
  po.id = "4500000009";
  s.pos.push_back(po);
  s.numbers["JE/1010/2025/SA"] = 100000003;  // set back; "PO" missing
  spill(dir.file("client-720.json"), write_state_json(s));
  auto loaded = get_client(*ctx, "720", today, "it");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->numbers.at("JE/1010/2025/SA"), 100000017u);
  EXPECT_EQ(loaded->numbers.at("PO"), 4500000009u);
}

// An unreadable file is never replaced nor removed, and tells why.
TEST_F(StoreTest, AnUnreadableFileTellsWhyAndIsKept) {
  spill(dir.file("client-730.json"), "{\"version\":");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(get_client(*ctx, "730", today, "it"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("client-730.json"), std::string::npos);
  ASSERT_TRUE(unreadable_client(*ctx, "730"));
  EXPECT_EQ(slurp(dir.file("client-730.json")), "{\"version\":");
}

// Requests that arrive while client 100 is being created wait for it and share what was created.
TEST_F(StoreTest, FirstStartCreatesClient100OnceAndWritesItsFile) {
  testing::internal::CaptureStdout();
  std::shared_ptr<const State> first, second;
  std::thread other([&] { second = get_client(*ctx, "100", today, "it"); });
  first = get_client(*ctx, "100", today, "it");
  other.join();
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(out, "  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  EXPECT_EQ(first->client, "100");
  EXPECT_EQ(first->client_name, "Zelbo DEMO");
  EXPECT_EQ(first, second);
  // The demo client comes with its months of business, not only the base seed.
  EXPECT_GT(first->journal.size(), 100u);
  EXPECT_FALSE(first->orders.empty());
  for (const auto& u : first->users) EXPECT_TRUE(is_sealed_password(u.pwd)) << u.id;
  EXPECT_EQ(slurp(dir.file("client-100.json")), write_state_json(*first));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-100.tmp")));
}

}  // namespace

namespace {

// A client changed five times (counter N from 1 to 5) as five acknowledged postings leave it when
// the program is killed before the fold: the client file and a log of five change entries.
struct FiveAcknowledged : StoreTest {
  std::string file, log;
  std::vector<size_t> starts;  // where each change entry starts in the log

  void SetUp() override {
    State before = small_client("770");
    seal_passwords(before);
    file = write_state_json(before);
    log = base_entry(file);
    for (int i = 1; i <= 5; ++i) {
      State after = before;
      after.numbers["N"] = static_cast<uint64_t>(i);
      starts.push_back(log.size());
      log += change_entry(before, after);
      before = after;
    }
    spill(dir.file("client-770.json"), file);
    spill(dir.file("client-770.log"), log);
  }
  std::shared_ptr<AppCtx> restart() { return make_app_ctx(dir.str(), ""); }
};

// A damaged entry followed by whole ones, or a damaged first entry, is no torn tail: the client is
// refused as an unreadable file is, with the log, the offset and the reason on the console, and
// both files stay as they are, also through folds and attempts to change or recreate it.
TEST_F(FiveAcknowledged, ADamagedLogRefusesItsClientAndKeepsBothFiles) {
  struct Case {
    const char* what;
    size_t at;  // the byte changed
  } cases[] = {
      {"inside the third change", starts[2] + 30},
      {"inside the first entry", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = log;
    damaged[c.at] ^= 1;
    spill(dir.file("client-770.log"), damaged);
    auto again = restart();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(get_client(*again, "770", today, "it"));
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console.find("client-770.log"), std::string::npos) << console;
    const size_t offset = c.at < starts[0] ? 0 : starts[2];
    EXPECT_NE(console.find("byte " + std::to_string(offset)), std::string::npos) << console;
    auto why = unreadable_client(*again, "770");
    ASSERT_TRUE(why);
    EXPECT_NE(why->why.en.find(std::to_string(offset)), std::string::npos);
    // Nothing changes it: neither a change, which is made on no client, nor a fold.
    Result<void> changed =
        change_client(*again, "770", today, "it", [&](const std::shared_ptr<const State>& base) {
          EXPECT_FALSE(base);
          return std::optional<State>();
        });
    EXPECT_TRUE(changed);
    fold_client_files(*again);
    EXPECT_EQ(slurp(dir.file("client-770.json")), file);
    EXPECT_EQ(slurp(dir.file("client-770.log")), damaged);
  }
  // Put right, the log gives every acknowledged change back, and the next one goes after them.
  spill(dir.file("client-770.log"), log);
  auto again = restart();
  auto s = get_client(*again, "770", today, "it");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->numbers.at("N"), 5u);
}

// A changed byte in the last entry cannot be told from a write cut short by a stop: the log is read
// up to the entry before it, and the console says what was dropped and from where.
TEST_F(FiveAcknowledged, ALastEntryThatDoesNotReadIsDroppedAndSaidOnTheConsole) {
  std::string damaged = log;
  damaged[starts[4] + 30] ^= 1;
  spill(dir.file("client-770.log"), damaged);
  auto again = restart();
  testing::internal::CaptureStderr();
  auto s = get_client(*again, "770", today, "it");
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->numbers.at("N"), 4u);
  EXPECT_NE(console.find("client-770.log"), std::string::npos) << console;
  EXPECT_NE(console.find("dropped from byte " + std::to_string(starts[4])), std::string::npos)
      << console;
}

// A client file restored from a copy beside a newer log starts from the file, and the log, which
// does not belong to it, is set aside under a name that says so, the console naming it, rather
// than written over by the next change; the listing does not take it for a client.
TEST_F(FiveAcknowledged, ALogBesideARestoredFileIsSetAsideNotOverwritten) {
  State restored = small_client("770");
  restored.client_name = "from the backup";
  spill(dir.file("client-770.json"), write_state_json(restored));
  auto again = restart();
  testing::internal::CaptureStderr();
  auto s = get_client(*again, "770", today, "it");
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->client_name, "from the backup");
  EXPECT_EQ(s->numbers.count("N"), 0u);
  const std::string aside = dir.file("client-770.log.for-another-file-1");
  EXPECT_NE(console.find(aside), std::string::npos) << console;
  EXPECT_EQ(slurp(aside), log);
  State next = *s;
  next.numbers["M"] = 1;
  ASSERT_TRUE(save_client(*again, next));
  EXPECT_EQ(slurp(aside), log);
  EXPECT_EQ(get_client(*restart(), "770", today, "it")->numbers.at("M"), 1u);
  const std::string listed = list_clients(*again).body;
  EXPECT_EQ(listed.find("for-another-file"), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"770\""), std::string::npos) << listed;
}

// A log whose client file is gone is set aside when the client is made again, not overwritten.
TEST_F(FiveAcknowledged, AnOrphanedLogIsSetAsideWhenItsClientIsMadeAgain) {
  std::filesystem::remove(dir.file("client-770.json"));
  auto again = restart();
  EXPECT_FALSE(get_client(*again, "770", today, "it"));
  testing::internal::CaptureStderr();
  ASSERT_TRUE(save_client(*again, small_client("770")));
  const std::string console = testing::internal::GetCapturedStderr();
  const std::string aside = dir.file("client-770.log.without-client-file-1");
  EXPECT_NE(console.find(aside), std::string::npos) << console;
  EXPECT_EQ(slurp(aside), log);
  EXPECT_EQ(get_client(*restart(), "770", today, "it")->numbers.count("N"), 0u);
}

// A stop leaves the client file holding every change acknowledged before the program ends: once
// it has begun, changes are refused, in both languages, rather than acknowledged into the log
// alone.
// The stop writes the file at the front of the queue, not beside it: the same check holds there.
TEST_F(FiveAcknowledged, AStopWhoseFileDoesNotReadBackKeepsTheFileAndTheLog) {
  ASSERT_TRUE(get_client(*ctx, "770", today, "it"));
  testing::internal::CaptureStderr();
  {
    platform::FaultPlan plan;
    plan.garbles = [](const std::string& path) { return path.ends_with(".tmp"); };
    platform::FaultyOs faults(plan);
    flush_client_files(*ctx);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("non si rilegge"), std::string::npos) << said;
  EXPECT_NE(said.find("does not read back"), std::string::npos) << said;
  EXPECT_EQ(slurp(dir.file("client-770.json")), file);
  EXPECT_EQ(slurp(dir.file("client-770.log")).substr(0, log.size()), log);
  auto after = get_client(*restart(), "770", today, "it");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->numbers.at("N"), 5u);
}

TEST_F(FiveAcknowledged, AStopLeavesEveryAcknowledgedChangeInTheFile) {
  ASSERT_TRUE(get_client(*ctx, "770", today, "it"));
  flush_client_files(*ctx);
  Result<State> in_file = read_state(slurp(dir.file("client-770.json")));
  ASSERT_TRUE(in_file) << in_file.error();
  EXPECT_EQ(in_file->numbers.at("N"), 5u);
  Result<void> late =
      change_client(*ctx, "770", today, "it", [&](const std::shared_ptr<const State>& base) {
        State next = *base;
        next.numbers["N"] = 6;
        return std::optional<State>(std::move(next));
      });
  ASSERT_FALSE(late);
  EXPECT_NE(late.error().find("il programma si sta chiudendo"), std::string::npos);
  EXPECT_NE(late.error().find("the program is stopping"), std::string::npos);
  auto after = get_client(*restart(), "770", today, "it");
  EXPECT_EQ(after->numbers.at("N"), 5u);
  EXPECT_TRUE(log_is_folded(slurp(dir.file("client-770.log")), slurp(dir.file("client-770.json"))));
}

// A change whose making began before the stop is acknowledged only after the stop has looked at
// its client, which had nothing to fold then: the stop waits for it all the same, and the file
// holds it.
TEST_F(StoreTest, AChangeUnderWayWhenTheStopBeginsReachesTheFile) {
  ASSERT_TRUE(save_client(*ctx, small_client("780")));
  std::atomic<bool> making{false};
  Result<void> under_way = Err("not run");
  std::thread changer([&] {
    under_way =
        change_client(*ctx, "780", today, "it", [&](const std::shared_ptr<const State>& base) {
          making = true;
          // Held until the stop has begun, from which moment any change is refused, here one of
          // another client that changes nothing.
          auto nothing = [](const std::shared_ptr<const State>&) { return std::optional<State>(); };
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (change_client(*ctx, "781", today, "it", nothing) &&
                 std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
          State next = *base;
          next.client_name = "under way";
          return std::optional<State>(std::move(next));
        });
  });
  while (!making) std::this_thread::yield();
  flush_client_files(*ctx);
  changer.join();
  ASSERT_TRUE(under_way) << under_way.error();
  EXPECT_NE(slurp(dir.file("client-780.json")).find("under way"), std::string::npos);
}

// A damaged next log, taken because the log beside it names an older file, is named as itself.
TEST_F(FiveAcknowledged, ADamagedNextLogIsNamedAsItself) {
  std::string damaged = log;
  damaged[starts[2] + 30] ^= 1;
  spill(dir.file("client-770.next"), damaged);
  spill(dir.file("client-770.log"), base_entry(write_state_json(small_client("771"))));
  auto again = restart();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(get_client(*again, "770", today, "it"));
  const std::string console = testing::internal::GetCapturedStderr();
  auto problem = unreadable_client(*again, "770");
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->path, dir.file("client-770.next"));
  EXPECT_EQ(problem->kind, ClientProblem::Kind::damaged_log);
  EXPECT_NE(console.find(dir.file("client-770.next") + ": "), std::string::npos) << console;
  EXPECT_NE(console.find("Rename client-770.next to recover-client-770.log"), std::string::npos)
      << console;
}

// The damaged log renamed as the message says opens the client with every whole change before
// the damage, puts both files in place whole, and keeps the damaged log unchanged beside them;
// the next start reads the client as the recovery left it.
TEST_F(FiveAcknowledged, ADamagedLogRenamedForRecoveryGivesEveryWholeChangeBeforeTheDamage) {
  std::string damaged = log;
  damaged[starts[3] + 30] ^= 1;
  spill(dir.file("client-770.log"), damaged);
  auto again = restart();
  ASSERT_FALSE(get_client(*again, "770", today, "it"));
  std::filesystem::rename(dir.file("client-770.log"), dir.file("recover-client-770.log"));
  testing::internal::CaptureStderr();
  auto s = get_client(*again, "770", today, "it");
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->numbers.at("N"), 3u);
  EXPECT_FALSE(unreadable_client(*again, "770"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("recover-client-770.log")));
  EXPECT_EQ(slurp(dir.file("client-770.log.damaged-1")), damaged);
  EXPECT_NE(console.find(dir.file("client-770.log.damaged-1")), std::string::npos) << console;
  Result<State> in_file = read_state(slurp(dir.file("client-770.json")));
  ASSERT_TRUE(in_file);
  EXPECT_EQ(in_file->numbers.at("N"), 3u);
  EXPECT_TRUE(log_is_folded(slurp(dir.file("client-770.log")), slurp(dir.file("client-770.json"))));
  EXPECT_EQ(get_client(*restart(), "770", today, "it")->numbers.at("N"), 3u);
}

// A stop that begins while a client's log is replayed at its first load folds what the replay
// gave, as it folds every other client: the client file holds every change after it.
TEST_F(FiveAcknowledged, AStopDuringTheFirstLoadFoldsItsReplay) {
  std::future<void> stopped;
  platform::FaultPlan plan;
  plan.on_read = [&](const std::string& path) {
    // The whole stop runs while the log is being read: it finds nothing loaded yet to fold.
    if (path != dir.file("client-770.log") || stopped.valid()) return;
    stopped = std::async(std::launch::async, [&] { flush_client_files(*ctx); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  };
  {
    platform::FaultyOs faults(plan);
    ASSERT_TRUE(get_client(*ctx, "770", today, "it"));
  }
  Result<State> in_file = read_state(slurp(dir.file("client-770.json")));
  ASSERT_TRUE(in_file);
  EXPECT_EQ(in_file->numbers.at("N"), 5u);
  EXPECT_TRUE(log_is_folded(slurp(dir.file("client-770.log")), slurp(dir.file("client-770.json"))));
}

// A log cut back after a refused flush is flushed, and its folder after the rename, before the
// change is answered: no later change can be acknowledged before the shortened log is durable.
TEST_F(StoreTest, ALogCutBackIsDurableBeforeTheNextAcknowledgement) {
  ASSERT_TRUE(save_client(*ctx, small_client("795")));
  State changed = *get_client(*ctx, "795", today, "it");
  changed.client_name = "acknowledged";
  ASSERT_TRUE(save_client(*ctx, changed));
  std::mutex mu;
  std::vector<std::string> steps;
  platform::FaultPlan plan = failing(platform::FileStep::sync);
  plan.fail_times = 2;  // the group's flush, then the whole files' flush
  plan.on_step = [&](platform::FileStep step, const std::string& path, bool ok) {
    if (step != platform::FileStep::sync && step != platform::FileStep::rename &&
        step != platform::FileStep::sync_dir)
      return;
    const char* names[] = {"open", "write", "sync", "close", "rename", "sync_dir"};
    std::lock_guard<std::mutex> lock(mu);
    steps.push_back(std::string(names[static_cast<int>(step)]) + " " + path +
                    (ok ? "" : " failed"));
  };
  changed.client_name = "refused";
  {
    platform::FaultyOs faults(plan);
    ASSERT_FALSE(save_client(*ctx, changed));
  }
  const std::string cut = dir.file("client-795.log.tmp");
  const std::vector<std::string> tail(steps.end() - 3, steps.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"sync " + cut, "rename " + dir.file("client-795.log"),
                                            "sync_dir " + dir.str()}))
      << testing::PrintToString(steps);
  EXPECT_EQ(get_client(*make_app_ctx(dir.str(), ""), "795", today, "it")->client_name,
            "acknowledged");
}

// A client whose file or log is of a newer format is refused with a message naming both formats,
// and nothing writes, renames or sets aside its files: not a change tried on it, not a stop.
TEST_F(StoreTest, ANewerFormatRefusesTheClientAndLeavesItsFilesAsTheyAre) {
  State s = small_client("796");
  seal_passwords(s);
  const std::string ours = write_state_json(s);
  State newer = s;
  newer.version = kFileFormat + 1;
  std::string newer_file = write_state_json(newer);
  newer_file.insert(newer_file.size() - 1, ",\"a_later_field\":{\"x\":[1,2]}");
  const std::string newer_log =
      log_entry('L', std::to_string(kFileFormat + 1) + " " + std::to_string(ours.size())) +
      "and whatever that format writes";
  struct Case {
    const char* what;
    std::string file, log;
    std::string refused;  // the file named
  } cases[] = {
      {"a newer file", newer_file, base_entry(newer_file), dir.file("client-796.json")},
      {"a newer log", ours, newer_log, dir.file("client-796.log")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spill(dir.file("client-796.json"), c.file);
    spill(dir.file("client-796.log"), c.log);
    auto fresh = make_app_ctx(dir.str(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(get_client(*fresh, "796", today, "it"));
    Result<void> changed =
        change_client(*fresh, "796", today, "it", [&](const std::shared_ptr<const State>& base) {
          return base ? std::optional<State>(*base) : std::optional<State>();
        });
    EXPECT_TRUE(changed);
    fold_client_files(*fresh);
    flush_client_files(*fresh);
    const std::string console = testing::internal::GetCapturedStderr();
    auto problem = unreadable_client(*fresh, "796");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, ClientProblem::Kind::newer_format);
    EXPECT_EQ(problem->path, c.refused);
    for (const std::string& text : {problem->why.both(), console}) {
      for (const std::string& said :
           {"formato " + std::to_string(kFileFormat + 1), "format " + std::to_string(kFileFormat),
            std::string("usa la versione più recente"), std::string("use the newer version")})
        EXPECT_NE(text.find(said), std::string::npos) << text;
    }
    EXPECT_EQ(slurp(dir.file("client-796.json")), c.file);
    EXPECT_EQ(slurp(dir.file("client-796.log")), c.log);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"client-796.json", "client-796.log"}));
  }
}

// A file of an older format is read as it always was and brought to this format once it is
// read: its `version` is this format's in memory and in the next file written.
TEST_F(StoreTest, AFileOfAnOlderFormatIsReadAndWrittenInThisOne) {
  for (uint32_t version : {0u, 1u}) {
    State s = small_client("797");
    seal_passwords(s);
    s.version = version;
    spill(dir.file("client-797.json"), write_state_json(s));
    std::filesystem::remove(dir.file("client-797.log"));
    auto fresh = make_app_ctx(dir.str(), "");
    auto loaded = get_client(*fresh, "797", today, "it");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, kFileFormat);
    State next = *loaded;
    next.client_name = "next";
    ASSERT_TRUE(save_client(*fresh, next));
    EXPECT_EQ(stated_format(slurp(dir.file("client-797.json"))), kFileFormat);
  }
}

}  // namespace
