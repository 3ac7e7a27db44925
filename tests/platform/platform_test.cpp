// The operating-system layer on the real system: files, folders, processes and sockets. The same
// tests run on Linux and, built for Windows, under Wine (tests/wine/), so both tables are held to
// one behaviour.
#include "platform/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/crypto.h"
#include "platform/peer.h"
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

// The change log is continued after its last whole entry and written into room reserved ahead:
// writes go on from where it was opened, over what lies there, and the room never moves them.
TEST(PlatformFiles, AContinuedFileIsWrittenFromItsPlaceIntoTheRoomReservedAhead) {
  TempDir dir;
  std::string path = dir.file("c.log"), error;
  spill(path, "abcdef");
  platform::File f;
  ASSERT_TRUE(platform::open_to_continue(path, 3, &f, &error)) << error;
  const bool reserved = platform::reserve_space(f, 64, &error);
  ASSERT_TRUE(platform::write_all(f, "XY", &error)) << error;
  // A smaller size keeps the file as long as it is.
  if (reserved) {
    EXPECT_TRUE(platform::reserve_space(f, 8, &error)) << error;
  }
  ASSERT_TRUE(platform::write_all(f, "Z", &error)) << error;
  ASSERT_TRUE(platform::sync_file(f, &error)) << error;
  ASSERT_TRUE(platform::close_file(f, &error)) << error;
  // Windows reserves nothing: the file keeps its length there.
  EXPECT_EQ(slurp(path), reserved ? "abcXYZ" + std::string(58, '\0') : std::string("abcXYZ"));
}

TEST(PlatformFiles, FolderWithAnAccentedNameWorksThroughEveryCall) {
  TempDir dir;
  const std::string name = "cartella \xC3\xA8";  // "cartella è"
  std::string folder = dir.str() + "/" + name, file = folder + "/dati/c.json", error;
  ASSERT_TRUE(platform::create_dirs(folder + "/dati", &error)) << error;
  ASSERT_EQ(platform::write_file_durable(file, file + ".tmp", "bytes", &error),
            platform::DurableWrite::done)
      << error;
  std::string content;
  EXPECT_EQ(platform::read_file(file, &content, &error), platform::ReadStatus::ok) << error;
  EXPECT_EQ(content, "bytes");
  std::vector<std::string> names;
  ASSERT_TRUE(platform::list_dir(dir.str(), &names, &error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{name});
  // The system itself holds the name as written, not its bytes read in another code page.
  EXPECT_TRUE(std::filesystem::exists(dir.path / std::filesystem::path(u8"cartella \u00e8")));
  ASSERT_TRUE(platform::rename_file(file, folder + "/d\xC3\xA8.json", &error)) << error;
  EXPECT_TRUE(platform::path_exists(folder + "/d\xC3\xA8.json"));
  EXPECT_TRUE(platform::remove_file(folder + "/d\xC3\xA8.json", &error)) << error;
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

#ifndef _WIN32
// The stop of the child below: says it has begun, holds on when a second request is to find it at
// work, and says it is done.
std::atomic<bool> g_stop_begun{false};
bool g_stop_holds = false;

void child_stop() {
  std::fputs("stopping|", stdout);
  std::fflush(stdout);
  g_stop_begun = true;
  if (g_stop_holds) platform::sleep_ms(10000);
  std::fputs("stopped", stdout);
}

// Asks this process to stop once, or twice with the second request while the first one's stop
// is at work; the child should never reach its end.
void ask_to_stop(bool twice) {
  g_stop_holds = twice;
  platform::on_stop(child_stop);
  kill(getpid(), SIGTERM);
  if (twice) {
    while (!g_stop_begun) platform::sleep_ms(1);
    kill(getpid(), SIGTERM);
  }
  platform::sleep_ms(10000);
}
#endif

// The process tests start this very program, which answers as the child below when its first
// argument says so: its arguments joined with "|" on standard output, "err" on standard error
// and exit code 3, nothing, or 300,000 bytes on each stream; or it asks itself to stop. It
// decides before the tests are set up, while it has no other thread.
const bool g_child = [] {
  std::vector<std::string> args = platform::process_args();
  if (args.empty()) return false;
  if (args[0] == "--zelbo-stop" && args.size() == 2) {
#ifndef _WIN32
    ask_to_stop(args[1] == "twice");
#endif
  } else if (args[0] == "--zelbo-echo") {
    for (size_t i = 1; i < args.size(); ++i) std::printf("%s|", args[i].c_str());
    std::fputs("err", stderr);
  } else if (args[0] == "--zelbo-quiet") {
  } else if (args[0] == "--zelbo-flood") {
    std::string zeros(300000, '0');
    std::fwrite(zeros.data(), 1, zeros.size(), stdout);
    std::fwrite(zeros.data(), 1, zeros.size(), stderr);
  } else {
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(3);
}();

TEST(PlatformProcesses, ArgumentsReachTheProgramUntouchedByAnyShell) {
  std::vector<std::string> args = {"a b",           "$HOME",  ";rm -rf /", "say \"hi\"",  "%PATH%",
                                   "back\\slash\\", "& echo", "",          "caff\xC3\xA8"};
  std::vector<std::string> argv = {"--zelbo-echo"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = platform::run_process(platform::executable_path(), argv);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_code, 3);
  std::string joined;
  for (const auto& a : args) joined += a + "|";
  EXPECT_EQ(r.out, joined);
  EXPECT_EQ(r.err, "err");

  auto missing = platform::run_process("zelbo-no-such-program", {});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.empty());
  std::string error;
  EXPECT_FALSE(platform::spawn_detached("zelbo-no-such-program", {}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(platform::spawn_detached(platform::executable_path(), {"--zelbo-quiet"}, &error))
      << error;
}

#ifndef _WIN32
// Windows sends a console event to every process of the console, this test program among them;
// its handler is tested through the real program under Wine (tests/wine/).
TEST(PlatformProcesses, AStopRequestRunsTheStopAndASecondOneEndsAtOnce) {
  auto once = platform::run_process(platform::executable_path(), {"--zelbo-stop", "once"});
  ASSERT_TRUE(once.started) << once.error;
  EXPECT_EQ(once.out, "stopping|stopped");
  EXPECT_EQ(once.exit_code, 0);

  auto start = std::chrono::steady_clock::now();
  auto twice = platform::run_process(platform::executable_path(), {"--zelbo-stop", "twice"});
  ASSERT_TRUE(twice.started) << twice.error;
  EXPECT_EQ(twice.out, "stopping|");
  EXPECT_EQ(twice.exit_code, 128 + SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}
#endif

TEST(PlatformProcesses, LargeOutputOnBothStreamsDoesNotStall) {
  auto r = platform::run_process(platform::executable_path(), {"--zelbo-flood"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.out.size(), 300000u);
  EXPECT_EQ(r.err.size(), 300000u);
}

TEST(PlatformProcesses, ExecutablePathIsThisProgram) {
  std::string path = platform::executable_path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.find('\\'), std::string::npos) << path;
  std::string suffix = platform::exe_suffix();
  EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);
  EXPECT_TRUE(platform::path_exists(path));
  EXPECT_EQ(platform::executable_dir(), path.substr(0, path.rfind('/')));
}

TEST(PlatformSockets, ListenerIsExclusiveAndSendingToAGonePeerFailsQuietly) {
  platform::Socket a, b;
  uint16_t port = 0, again = 0;
  std::string error;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &a, &port, &error)) << error;
  EXPECT_NE(port, 0);
  EXPECT_FALSE(platform::listen_loopback(port, 8, &b, &again, &error));
  EXPECT_FALSE(error.empty());

  peer::Handle client = peer::connect_to(port);
  ASSERT_NE(client, peer::kNone);
  platform::Socket conn;
  ASSERT_TRUE(platform::accept_connection(a, &conn));
  platform::set_io_timeout(conn, 1);
  char buf[16];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), -1);  // nothing came within the limit
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  ASSERT_TRUE(peer::send_text(client, "hi"));
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), 2);
  peer::close(client);
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), 0);
  // On Linux, without MSG_NOSIGNAL this would end the test program with SIGPIPE.
  std::string chunk(1 << 20, 'x');
  bool failed = false;
  for (int i = 0; i < 20 && !failed; ++i)
    failed = !platform::send_all(conn, chunk.data(), chunk.size());
  EXPECT_TRUE(failed);
  platform::close_socket(conn);
  platform::close_socket(a);
}

TEST(PlatformCrypto, DigestsMatchTheirPublishedVectors) {
  auto hex = [](const unsigned char* p) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < platform::kSha256Bytes; ++i) {
      out += digits[p[i] >> 4];
      out += digits[p[i] & 15];
    }
    return out;
  };
  unsigned char out[platform::kSha256Bytes];
  ASSERT_TRUE(platform::sha256("abc", out));
  EXPECT_EQ(hex(out), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(platform::sha256("", out));
  EXPECT_EQ(hex(out), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // RFC 4231, test case 2.
  ASSERT_TRUE(platform::hmac_sha256("Jefe", "what do ya want for nothing?", out));
  EXPECT_EQ(hex(out), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // RFC 7914, section 11: PBKDF2-HMAC-SHA256 of "passwd" and "salt", one iteration.
  ASSERT_TRUE(platform::pbkdf2_sha256("passwd", "salt", 1, out, sizeof out));
  EXPECT_EQ(hex(out), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  unsigned char a[16] = {}, b[16] = {};
  ASSERT_TRUE(platform::secure_random(a, sizeof a));
  ASSERT_TRUE(platform::secure_random(b, sizeof b));
  EXPECT_NE(std::string(reinterpret_cast<char*>(a), 16),
            std::string(reinterpret_cast<char*>(b), 16));
}

}  // namespace
