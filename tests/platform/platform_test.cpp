// The operating-system layer on the real system: files, folders, processes and sockets. The same
// tests run on Linux and, built for Windows, under Wine (tests/wine/), so both tables are held to
// one behaviour.
#include "platform/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/crypto.h"
#include "support/peer.h"
#include "support/temp_dir.h"
#ifdef _WIN32
#include "platform/win32.h"
#endif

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

// Course folders deep in a synchronised tree pass the 260 characters that Windows' file calls
// take in their plain form.
TEST(PlatformFiles, AFolderPathPastTwoHundredSixtyCharactersWorksThroughEveryCall) {
  TempDir dir;
  std::string folder = dir.str();
  while (folder.size() < 300) folder += "/cartella di un corso molto lungo \xC3\xA8";
  const std::string file = folder + "/dati/c.json", moved = folder + "/dati/d.json";
  std::string error, content;
  ASSERT_TRUE(platform::create_dirs(folder + "/dati", &error)) << error;
  ASSERT_EQ(platform::write_file_durable(file, file + ".tmp", "bytes", &error),
            platform::DurableWrite::done)
      << error;
  EXPECT_EQ(platform::read_file(file, &content, &error), platform::ReadStatus::ok) << error;
  EXPECT_EQ(content, "bytes");
  uint64_t size = 0;
  int64_t changed = 0;
  EXPECT_TRUE(platform::file_info(file, &size, &changed));
  EXPECT_EQ(size, 5u);
  platform::File f;
  ASSERT_TRUE(platform::open_to_continue(file, 5, &f, &error)) << error;
  EXPECT_TRUE(platform::write_all(f, " more", &error)) << error;
  EXPECT_TRUE(platform::close_file(f, &error)) << error;
  std::vector<std::string> names;
  ASSERT_TRUE(platform::list_dir(folder + "/dati", &names, &error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{"c.json"});
  ASSERT_TRUE(platform::rename_file(file, moved, &error)) << error;
  EXPECT_FALSE(platform::path_exists(file));
  EXPECT_EQ(platform::read_file(moved, &content, &error), platform::ReadStatus::ok) << error;
  EXPECT_EQ(content, "bytes more");
  // A path with ".." in it names the same file: the long form is resolved before the call, which
  // would take the ".." as a name.
  const std::string parent = folder.substr(0, folder.rfind('/'));
  const std::string roundabout = folder + "/../" + folder.substr(parent.size() + 1) + "/dati";
  EXPECT_TRUE(platform::path_exists(roundabout + "/d.json"));
  EXPECT_TRUE(platform::remove_file(roundabout + "/d.json", &error)) << error;
  EXPECT_FALSE(platform::path_exists(moved));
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
// work, says it is done, and ends the process with a code of its own.
std::atomic<bool> g_stop_begun{false};
bool g_stop_holds = false;
constexpr unsigned kStopHoldMs = 30000;

int child_stop() {
  std::fputs("stopping|", stdout);
  std::fflush(stdout);
  g_stop_begun = true;
  if (g_stop_holds) platform::sleep_ms(kStopHoldMs);
  std::fputs("stopped", stdout);
  return 4;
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
// and exit code 3, nothing, or 300,000 bytes on each stream; or it asks itself to stop; or it
// holds a file, with a text written in it, until it is ended (another program than Zelbo holding
// its lock file, for the tests of the program). It decides before the tests are set up, while it
// has no other thread.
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
  } else if (args[0] == "--zelbo-hold" && args.size() == 2) {
    // Holds the file, or says who does, and ends without letting go of it: the system must.
    platform::File f;
    std::string content;
    switch (platform::hold_file(args[1], &f, nullptr)) {
      case platform::Hold::taken:
        std::fputs("taken", stdout);
        platform::write_all(f, "mine", nullptr);
        break;
      case platform::Hold::held_elsewhere:
        platform::read_file(args[1], &content, nullptr);
        std::printf("held elsewhere|%s", content.c_str());
        break;
      case platform::Hold::failed:
        std::fputs("failed", stdout);
        break;
    }
  } else if (args[0] == "--zelbo-hold-on" && args.size() == 3) {
    platform::File f;
    if (platform::hold_file(args[1], &f, nullptr) != platform::Hold::taken) std::_Exit(1);
    platform::write_all(f, args[2], nullptr);
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (true) platform::sleep_ms(60000);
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
  EXPECT_EQ(once.exit_code, 4);

  auto start = std::chrono::steady_clock::now();
  auto twice = platform::run_process(platform::executable_path(), {"--zelbo-stop", "twice"});
  ASSERT_TRUE(twice.started) << twice.error;
  EXPECT_EQ(twice.out, "stopping|");
  EXPECT_EQ(twice.exit_code, 128 + SIGTERM);
  // Ended by the second request, not after the stop held on.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kStopHoldMs));
}
#endif

// The program holds its data folder this way: a second process is refused and reads what the
// holder wrote; a holder that ends however it ends lets go, and the next one finds the file
// emptied of what the last one wrote.
TEST(PlatformProcesses, AHeldFileIsRefusedToOtherProcessesUntilItsHolderEnds) {
  TempDir dir;
  const std::string path = dir.file("zelbo.lock");
  std::string error;
  {
    platform::File held;
    ASSERT_EQ(platform::hold_file(path, &held, &error), platform::Hold::taken) << error;
    ASSERT_TRUE(platform::write_all(held, "http://localhost:4300/app/\n", &error)) << error;
    auto other = platform::run_process(platform::executable_path(), {"--zelbo-hold", path});
    ASSERT_TRUE(other.started) << other.error;
    EXPECT_EQ(other.out, "held elsewhere|http://localhost:4300/app/\n");
    // Within the process too: a second hold is refused.
    platform::File again;
    EXPECT_EQ(platform::hold_file(path, &again, &error), platform::Hold::held_elsewhere);
    EXPECT_TRUE(platform::close_file(held, &error)) << error;
  }
  auto first = platform::run_process(platform::executable_path(), {"--zelbo-hold", path});
  ASSERT_TRUE(first.started) << first.error;
  ASSERT_EQ(first.out, "taken");
  EXPECT_EQ(slurp(path), "mine");
  platform::File next;
  ASSERT_EQ(platform::hold_file(path, &next, &error), platform::Hold::taken) << error;
  EXPECT_EQ(slurp(path), "");
  EXPECT_TRUE(platform::close_file(next, &error)) << error;
  EXPECT_EQ(platform::hold_file(dir.file("no/such/folder"), &next, &error), platform::Hold::failed);
  EXPECT_FALSE(error.empty());
}

// What is held is whatever the path names while it is held: a held file deleted (where the system
// lets it be) or renamed away leaves nothing for another process to take at that path; a folder
// of that name cannot be held at all.
TEST(PlatformProcesses, AHeldFileHoldsItsPathWhateverBecomesOfTheFile) {
  TempDir dir;
  const std::string path = dir.file("zelbo.lock");
  std::string error;
  for (const char* what : {"deleted", "renamed"}) {
    SCOPED_TRACE(what);
    platform::File held;
    ASSERT_EQ(platform::hold_file(path, &held, &error), platform::Hold::taken) << error;
    std::error_code ignored;
    if (std::string(what) == "deleted")
      std::filesystem::remove(path, ignored);
    else
      std::filesystem::rename(path, dir.file("moved"), ignored);
    auto other = platform::run_process(platform::executable_path(), {"--zelbo-hold", path});
    ASSERT_TRUE(other.started) << other.error;
    EXPECT_EQ(other.out.rfind("held elsewhere|", 0), 0u) << other.out;
    EXPECT_TRUE(platform::close_file(held, &error)) << error;
    std::filesystem::remove(dir.file("moved"), ignored);
  }
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  platform::File none;
  EXPECT_EQ(platform::hold_file(path, &none, &error), platform::Hold::failed);
  EXPECT_FALSE(error.empty());
}

// A clean stop leaves the lock file, and a folder copied from a read-only medium carries it
// read-only: in a writable folder the next program takes it all the same.
TEST(PlatformProcesses, AReadOnlyLockFileInAWritableFolderIsTaken) {
  TempDir dir;
  const std::string path = dir.file("zelbo.lock");
  spill(path, "http://localhost:4300/app/\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  auto hold = [&] {
    platform::File held;
    std::string error;
    const platform::Hold got = platform::hold_file(path, &held, &error);
    if (got == platform::Hold::taken) platform::close_file(held, nullptr);
    return got;
  };
#ifdef _WIN32
  EXPECT_EQ(hold(), platform::Hold::taken);
#else
  // The system's administrator may write any file: the hold is tried by a user who may not.
  if (geteuid() != 0) {
    EXPECT_EQ(hold(), platform::Hold::taken);
  } else {
    std::filesystem::permissions(dir.path, std::filesystem::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool user = setgid(65534) == 0 && setuid(65534) == 0;
      std::_Exit(!user ? 2 : hold() == platform::Hold::taken ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
#endif
  EXPECT_EQ(slurp(path), "");
}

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

// Each thread runs the work it was given, with what that work holds: the thread start of
// MinGW's runtime has been seen to hand a thread an empty argument when many start at once on
// a busy machine.
TEST(PlatformThreads, EveryThreadRunsTheWorkItWasGiven) {
  constexpr int kThreads = 200;
  // Shared with the threads, which may outlive a failing test.
  struct Seen {
    std::mutex mu;
    std::condition_variable done;
    std::multiset<int> ran;
  };
  auto seen = std::make_shared<Seen>();
  for (int i = 0; i < kThreads; ++i) {
    auto payload = std::make_shared<std::string>(std::to_string(i));
    ASSERT_TRUE(platform::start_thread([i, payload, seen] {
      std::lock_guard<std::mutex> lock(seen->mu);
      seen->ran.insert(*payload == std::to_string(i) ? i : -1);
      seen->done.notify_all();
    }));
  }
  std::unique_lock<std::mutex> lock(seen->mu);
  ASSERT_TRUE(seen->done.wait_for(lock, std::chrono::seconds(60), [&] {
    return seen->ran.size() == static_cast<size_t>(kThreads);
  }));
  std::multiset<int> expected;
  for (int i = 0; i < kThreads; ++i) expected.insert(i);
  EXPECT_EQ(seen->ran, expected);
}

TEST(PlatformPaths, APathIsWithinAFolderByWholeNames) {
#ifdef _WIN32
  const bool windows = true;
#else
  const bool windows = false;
#endif
  struct Case {
    const char *path, *folder;
    bool within, within_on_windows;
  } cases[] = {
      {"C:/Users/a/AppData/Local/Temp/Temp1_zelbo.zip/Zelbo", "C:/Users/a/AppData/Local/Temp", true,
       true},
      {"C:/Users/a/AppData/Local/Temp", "C:/Users/a/AppData/Local/Temp/", true, true},
      {"C:/Users/a/AppData/Local/Temporary/Zelbo", "C:/Users/a/AppData/Local/Temp", false, false},
      {"C:/Users/a/AppData/Local", "C:/Users/a/AppData/Local/Temp", false, false},
      {"C:/USERS/A/appdata/local/temp/x", "C:/Users/a/AppData/Local/Temp", false, true},
      {"C:/Utenti/\xC3\x88lia/Temp/x", "c:/utenti/\xC3\xA8lia/temp", false, true},
      {"C:\\Users\\a\\Temp\\x", "C:/Users/a/Temp", false, true},
      {"/tmp/zelbo", "/tmp", true, true},
      {"/zelbo", "/", true, true},
      {"/tmp/zelbo", "", false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::path_within(c.path, c.folder), windows ? c.within_on_windows : c.within)
        << c.path << " in " << c.folder;
}

TEST(PlatformPaths, TheTemporaryFolderIsWhereTheSystemsOwnTemporaryFilesGo) {
  const std::string folder = platform::temporary_folder();
#ifdef _WIN32
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
  TempDir dir;  // made where the C++ library puts temporary files, which asks the system
  std::string made = dir.str();
  for (char& c : made)
    if (c == '\\') c = '/';
  EXPECT_TRUE(platform::path_within(made, folder)) << made << " in " << folder;
  EXPECT_FALSE(platform::path_within(platform::executable_dir(), folder));
#else
  EXPECT_EQ(folder, "");
#endif
}

#ifdef _WIN32
// The form of a path at the wide calls: plain while short, the long form past the limit.
TEST(PlatformPaths, ALongPathTakesTheFormWindowsNeedsForIt) {
  const std::string deep(300, 'x');
  const std::wstring wdeep(300, L'x');
  struct Case {
    std::string path;
    std::wstring wide;
  } cases[] = {
      {"C:/short/path", L"C:\\short\\path"},
      {"NUL", L"NUL"},
      {"C:/a/" + deep, L"\\\\?\\C:\\a\\" + wdeep},
      {"C:/a/b/../" + deep + "/./c", L"\\\\?\\C:\\a\\" + wdeep + L"\\c"},
      {"//server/share/" + deep, L"\\\\?\\UNC\\server\\share\\" + wdeep},
      {"//?/C:/a/" + deep, L"\\\\?\\C:\\a\\" + wdeep},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(platform::win::wide_path(c.path) == c.wide) << c.path.substr(0, 40);
  // A relative one is made whole from the current folder.
  std::wstring relative = platform::win::wide_path("a/" + deep);
  EXPECT_EQ(relative.rfind(L"\\\\?\\", 0), 0u);
  EXPECT_EQ(relative.substr(relative.size() - deep.size() - 2), L"a\\" + wdeep);
}
#endif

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
  // The limit's milliseconds count: no whole second is dropped from it.
  platform::set_io_timeout_ms(conn, 1500);
  char buf[16];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), -1);  // nothing came within the limit
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
  // The shortest limit, never none at all.
  platform::set_io_timeout_ms(conn, 0);
  EXPECT_EQ(platform::receive_some(conn, buf, sizeof buf), -1);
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

// The steady clock counts the milliseconds that pass: as many as the standard library's steady
// clock sees pass within its two readings, and no more than it sees around them.
TEST(PlatformClock, TheSteadyClockCountsTheMillisecondsThatPass) {
  using std::chrono::steady_clock;
  auto ms = [](steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  const auto outer = steady_clock::now();
  const int64_t before = platform::steady_ms();
  const auto inner = steady_clock::now();
  platform::sleep_ms(50);
  const auto inner_end = steady_clock::now();
  const int64_t after = platform::steady_ms();
  const auto outer_end = steady_clock::now();
  EXPECT_GE(after - before + 1, ms(inner_end - inner));
  EXPECT_LE(after - before, ms(outer_end - outer) + 1);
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
