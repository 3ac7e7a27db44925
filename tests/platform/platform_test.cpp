// The operating-system layer on the real system: files, folders, processes and sockets.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "http/harness.h"
#include "server/temp_dir.h"

namespace {

TEST(PlatformFiles, DurableWriteReplacesTheFileAndLeavesNoTemporary) {
  TempDir dir;
  std::string path = dir.file("c.json"), tmp = dir.file("c.tmp"), error;
  spill(path, "old");
  ASSERT_EQ(platform::write_file_durable(path, tmp, "new bytes", &error),
            platform::DurableWrite::done)
      << error;
  EXPECT_EQ(slurp(path), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(tmp));

  std::string content;
  EXPECT_EQ(platform::read_file(path, &content, &error), platform::ReadStatus::ok);
  EXPECT_EQ(content, "new bytes");
  EXPECT_EQ(platform::read_file(dir.file("none"), &content, &error),
            platform::ReadStatus::not_found);
  EXPECT_EQ(platform::read_file(dir.str(), &content, &error), platform::ReadStatus::error);
  EXPECT_FALSE(error.empty());

  error.clear();
  EXPECT_EQ(
      platform::write_file_durable(dir.file("no/such/x"), dir.file("no/such/x.tmp"), "x", &error),
      platform::DurableWrite::failed);
  EXPECT_FALSE(error.empty());
}

TEST(PlatformFiles, FoldersAreCreatedAndListed) {
  TempDir dir;
  std::string deep = dir.file("a/b/c"), error;
  ASSERT_TRUE(platform::create_dirs(deep, &error)) << error;
  EXPECT_TRUE(platform::create_dirs(deep, &error));  // already there
  spill(dir.file("a/f"), "");
  EXPECT_FALSE(platform::create_dirs(dir.file("a/f"), &error));
  std::vector<std::string> names;
  ASSERT_TRUE(platform::list_dir(dir.file("a"), &names, &error));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "f"}));
  EXPECT_FALSE(platform::list_dir(dir.file("missing"), &names, &error));
  EXPECT_TRUE(platform::path_exists(dir.file("a/b")));
  EXPECT_TRUE(platform::remove_file(dir.file("a/f"), &error));
  EXPECT_FALSE(platform::path_exists(dir.file("a/f")));
  EXPECT_FALSE(platform::remove_file(dir.file("a/f"), &error));
}

TEST(PlatformProcesses, ArgumentsReachTheProgramUntouchedByAnyShell) {
  auto r = platform::run_process(
      "sh", {"-c", "printf '%s|' \"$@\"; echo err >&2; exit 3", "x", "a b", "$HOME", ";rm -rf /"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, "a b|$HOME|;rm -rf /|");
  EXPECT_EQ(r.err, "err\n");

  auto missing = platform::run_process("zelbo-no-such-program", {});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.empty());
  std::string error;
  EXPECT_FALSE(platform::spawn_detached("zelbo-no-such-program", {}, &error));
  EXPECT_TRUE(platform::spawn_detached("true", {}, &error)) << error;
}

TEST(PlatformProcesses, LargeOutputOnBothStreamsDoesNotStall) {
  auto r =
      platform::run_process("sh", {"-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"});
  ASSERT_TRUE(r.started);
  EXPECT_EQ(r.out.size(), 300000u);
  EXPECT_EQ(r.err.size(), 300000u);
}

TEST(PlatformSockets, ListenerIsExclusiveAndSendingToAGonePeerFailsQuietly) {
  platform::Socket a, b;
  uint16_t port = 0, again = 0;
  std::string error;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &a, &port, &error)) << error;
  EXPECT_NE(port, 0);
  EXPECT_FALSE(platform::listen_loopback(port, 8, &b, &again, &error));
  EXPECT_FALSE(error.empty());

  int peer = harness::connect_to(port);
  ASSERT_GE(peer, 0);
  platform::Socket conn;
  ASSERT_TRUE(platform::accept_connection(a, &conn));
  platform::set_io_timeout(conn, 1);
  char buf[16];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), -1);  // nothing came within the limit
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  ASSERT_TRUE(harness::send_text(peer, "hi"));
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), 2);
  close(peer);
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), 0);
  // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
  std::string chunk(1 << 20, 'x');
  bool failed = false;
  for (int i = 0; i < 20 && !failed; ++i)
    failed = !platform::send_all(conn, chunk.data(), chunk.size());
  EXPECT_TRUE(failed);
  platform::close_socket(conn);
  platform::close_socket(a);
}

}  // namespace
