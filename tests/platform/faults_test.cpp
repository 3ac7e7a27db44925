// The fault-injecting table against the code built on the layer: the durable write at each of
// its steps, short and failing transfers, and the fake clock.
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/peer.h"
#include "support/temp_dir.h"

// Plans are written with designated initializers: the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using platform::DurableWrite;
using platform::FaultPlan;
using platform::FileStep;

// Runs code of the platform layer while a FaultyOs stands in for the native calls, and checks the
// results from outside through slurp, std::filesystem, the standard steady clock or a peer socket.
// The durable-write tests share this fixture: each starts from a folder whose target holds the old
// bytes, and write() puts a fault plan in force for a single call. The other tests hold a FaultyOs
// themselves, since they check what happens when it ends, or move its clocks or change its plan
// while it lives.
struct DurableWriteTest : ::testing::Test {
  TempDir dir;
  // Both names are built from dir, so dir has to be declared before them.
  std::string path = dir.file("c.json"), tmp = dir.file("c.tmp");
  void SetUp() override { spill(path, "old bytes"); }
  DurableWrite write(FaultPlan plan, std::string* error) {
    // Lives only until the return, so each call starts with a fresh plan and the caller's checks
    // run on the native table again.
    platform::FaultyOs faults(std::move(plan));
    return platform::write_file_durable(path, tmp, "new bytes, longer than the old", error);
  }
};

TEST_F(DurableWriteTest, FailureBeforeTheRenameKeepsTheOldFileAndRemovesTheTemporary) {
  struct Case {
    const char* what;
    FaultPlan plan;
    const char* error;
  } cases[] = {
      {"open", {.fail = FileStep::open}, "Input/output error"},
      {"write", {.fail = FileStep::write}, "Input/output error"},
      {"flush", {.fail = FileStep::sync}, "Input/output error"},
      {"close", {.fail = FileStep::close}, "Input/output error"},
      {"rename",
       {.fail = FileStep::rename, .error_text = "Permission denied"},
       "Permission denied"},
      {"full disk", {.disk_space = 10}, "No space left on device"},
      {"full disk, short writes", {.disk_space = 10, .max_chunk = 3}, "No space left on device"},
      {"read-only disk", {.read_only = true}, "Read-only file system"},
  };
  // The cases share one folder: each relies on the one before having left the old bytes in place
  // and no temporary behind.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(write(c.plan, &error), DurableWrite::failed) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(slurp(path), "old bytes") << c.what;
    EXPECT_FALSE(std::filesystem::exists(tmp)) << c.what;
  }
}

TEST_F(DurableWriteTest, ShortWritesStillWriteEverything) {
  std::string error;
  EXPECT_EQ(write({.max_chunk = 1}, &error), DurableWrite::done) << error;
  EXPECT_EQ(slurp(path), "new bytes, longer than the old");
  // Exactly the room the file needs is enough.
  EXPECT_EQ(write({.disk_space = 30, .max_chunk = 7}, &error), DurableWrite::done) << error;
}

TEST_F(DurableWriteTest, FailedFolderFlushAfterTheRenameSaysTheNewBytesAreInPlace) {
  std::string error;
  // The rename has already happened when this step fails, hence a result of its own: a plain
  // failure would tell the caller that the old file is still there.
  EXPECT_EQ(write({.fail = FileStep::sync_dir}, &error), DurableWrite::folder_not_flushed);
  EXPECT_EQ(error, "Input/output error");
  EXPECT_EQ(slurp(path), "new bytes, longer than the old");
  EXPECT_FALSE(std::filesystem::exists(tmp));
}

TEST(Faults, TheNativeTableIsBackWhenTheFaultsEnd) {
  TempDir dir;
  {
    // The inner block ends the life of the faults before the same call is tried again.
    platform::FaultyOs faults({.read_only = true});
    EXPECT_FALSE(platform::create_dirs(dir.file("a"), nullptr));
  }
  EXPECT_TRUE(platform::create_dirs(dir.file("a"), nullptr));
  EXPECT_EQ(&platform::os(), &platform::native_os());
}

TEST(Faults, FakeClocksMoveOnlyWhenAskedOrSleptAndAJumpMovesTheWallClockAlone) {
  // The wall clock starts half a second past a whole second, which shows that the seconds are
  // rounded down, and that the 500 ms added later carry 60.5 over to 61.
  platform::FaultyOs faults({.clock_ms = 1'700'000'000'500, .steady_ms = 7});
  EXPECT_EQ(platform::now_unix_seconds(), 1'700'000'000);
  EXPECT_EQ(platform::steady_ms(), 7);
  auto start = std::chrono::steady_clock::now();
  platform::sleep_ms(60'000);
  // Not the minute slept: a fraction of it, however busy the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(platform::now_unix_seconds(), 1'700'000'060);
  EXPECT_EQ(platform::steady_ms(), 60'007);
  faults.advance_ms(500);
  EXPECT_EQ(platform::now_unix_seconds(), 1'700'000'061);
  EXPECT_EQ(platform::steady_ms(), 60'507);
  // The wall clock set an hour back: a deadline on the steady clock keeps what was left of it.
  const platform::Deadline deadline = platform::deadline_in_ms(1000);
  // 3,600 seconds off 1'700'000'061 gives the value below; the steady clock stays at 60'507, with
  // the deadline at 61'507.
  faults.jump_clock_ms(-3'600'000);
  EXPECT_EQ(platform::now_unix_seconds(), 1'699'996'461);
  EXPECT_EQ(platform::ms_left(deadline), 1000);
  faults.advance_ms(999);
  EXPECT_EQ(platform::ms_left(deadline), 1);
  faults.advance_ms(1);
  EXPECT_EQ(platform::ms_left(deadline), 0);
}

TEST(Faults, ShortSendsAndReceivesStillCarryEveryByteAndALimitEndsTheSend) {
  platform::Socket listener, conn;
  uint16_t port = 0;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &listener, &port, nullptr));
  peer::Handle client = peer::connect_to(port);
  ASSERT_NE(client, peer::kNone);
  ASSERT_TRUE(platform::accept_connection(listener, &conn));
  // Put in force only now, so that the listener and the connection are made by the native calls.
  platform::FaultyOs faults({.max_chunk = 3});

  std::string text = "one request, sent three bytes at a time";
  // The 39 bytes need thirteen sends of three, so send_all has to go on from where each short one
  // stopped.
  ASSERT_TRUE(platform::send_all(conn, text.data(), text.size()));
  EXPECT_EQ(peer::read_all(client, std::chrono::milliseconds(300)), text);
  ASSERT_TRUE(peer::send_text(client, "abcdef"));
  char buf[16];
  // Six bytes were sent, but a single receive hands over one chunk at most; "def" is left unread.
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), 3);

  // This plan leaves max_chunk at its default. The send fails after five bytes, yet those have
  // gone out: the peer reads "one r".
  faults.set({.send_limit = 5});
  EXPECT_FALSE(platform::send_all(conn, text.data(), text.size()));
  EXPECT_EQ(peer::read_all(client, std::chrono::milliseconds(300)), text.substr(0, 5));
  peer::close(client);
  platform::close_socket(conn);
  platform::close_socket(listener);
}

}  // namespace
