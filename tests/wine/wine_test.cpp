// The Windows program (`make windows`) run under Wine: the platform layer's and the reader's own
// tests built for Windows, hard kills while four connections post, a first start that creates
// client 100 with its history, a posting over HTTP that a restart keeps, a second instance on a
// busy port, starts on one busy core that must each serve their first request, a second program
// on a held data folder deeper than Windows' plain paths reach, the warning of a program run from
// the temporary folder, a Ctrl+C that writes the client file before the program ends, and a
// self-update to a newer Zelbo.exe.
//
// `make test` names the Windows build and Wine in ZELBO_WINDOWS_BUILD and ZELBO_WINE; without
// them, or without the built program, every test here is skipped. The Wine prefix lives in the
// Windows build folder and is made by the first run only; Wine is headless (no display), and its
// processes left at the end (a program restarted by its self-update) are ended with the suite.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "model/reader.h"
#include "platform/platform.h"
#include "server/download.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"
#include "support/kill_rounds.h"
#include "support/update_server.h"

namespace {

using namespace std::chrono_literals;
using data_folder::kSmallPosting;
using harness::kQuietStart;
using harness::Reply;
using harness::Server;
using harness::tx;
using nlohmann::json;

struct Wine {
  std::string build, wine, wineserver;
  bool ready = false;
  std::string why_not;
};

Wine& wine() {
  static Wine w = [] {
    Wine w;
    std::string build, loader;
    if (!platform::get_env("ZELBO_WINDOWS_BUILD", &build) ||
        !platform::get_env("ZELBO_WINE", &loader)) {
      w.why_not = "ZELBO_WINDOWS_BUILD and ZELBO_WINE are not set (make test sets them)";
      return w;
    }
    w.build = build;
    w.wine = loader;
    w.wineserver = (std::filesystem::path(loader).parent_path() / "wineserver").string();
    if (!std::filesystem::exists(loader) || !std::filesystem::exists(build + "/Zelbo.exe")) {
      w.why_not = "no Wine or no Zelbo.exe";
      return w;
    }
    std::string prefix = build + "/wine-prefix";
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // Neither the .NET nor the HTML engine is needed, nor offered for download.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!std::filesystem::exists(prefix + "/system.reg")) {
      auto boot = platform::run_process(loader, {"wineboot", "--init"});
      if (!boot.started || !std::filesystem::exists(prefix + "/system.reg")) {
        w.why_not = "the Wine prefix could not be made: " + boot.error + boot.err;
        return w;
      }
    }
    w.ready = true;
    return w;
  }();
  return w;
}

harness::Launch windows_program(const std::string& binary = "") {
  return {binary.empty() ? wine().build + "/Zelbo.exe" : binary, "Zelbo.exe", {wine().wine}};
}

// Under Wine a start costs a few seconds more than on Windows.
constexpr auto kStart = 60s;

const std::string kAdmin = credentials::login("ADMIN");

// A program that runs for as long as the tests do. The Wine server and the system's own processes
// (services, devices) start with the first Windows program and end two seconds after the last
// one, still holding the console pipes of the program that started them: without a program
// that outlives each test's own, every start would bring them up again and every stop would
// wait for them. And the server is not the child of a start pinned to a core.
struct Keeper {
  TempDir dir;
  std::unique_ptr<Server> program;
};

std::unique_ptr<Keeper>& keeper() {
  static std::unique_ptr<Keeper> k;
  return k;
}

// Ends every Windows program of the prefix, the Wine server with them.
void end_wine() {
  platform::run_process(wine().wineserver, {"-k"});
  keeper().reset();
}

// Ends what runs and starts the keeper anew, through `launch`; the Wine server comes up with it.
void start_keeper(const harness::Launch& launch) {
  end_wine();
  keeper() = std::make_unique<Keeper>();
  data_folder::place_client(keeper()->dir.path);
  keeper()->program = std::make_unique<Server>(keeper()->dir.path, kQuietStart, launch);
  keeper()->program->port(kStart);
}

struct WineProgram : ::testing::Test {
  static void SetUpTestSuite() {
    if (wine().ready) start_keeper(windows_program());
  }
  void SetUp() override {
    if (!wine().ready) GTEST_SKIP() << wine().why_not;
  }
  // Whatever the tests left running in the prefix ends with them.
  static void TearDownTestSuite() {
    if (wine().ready) end_wine();
  }
};

json reply_json(const Reply& r) { return json::parse(r.body, nullptr, false); }

// A port free now well below the last one the port search tries (4400), so that a search from it
// has room; 0 when there is none.
uint16_t low_free_port() {
  for (uint16_t port = 4330; port < 4390; ++port) {
    platform::Socket s;
    uint16_t bound = 0;
    if (!platform::listen_loopback(port, 1, &s, &bound, nullptr)) continue;
    platform::close_socket(s);
    return port;
  }
  return 0;
}

std::vector<std::string> quiet_start_on(uint16_t port) {
  return {"--no-browser", "--no-update", "--port", std::to_string(port)};
}

// The resources of a Windows executable, read from its file as Windows reads them: the section
// ".rsrc", whose directory is a tree of type, name and language, each leaf a piece of the file.
struct Resources {
  std::map<uint32_t, std::string> first_of_type;  // type id -> the bytes of its first resource
  std::string why_not;                            // empty when the file could be read
};

Resources read_resources(const std::string& exe) {
  Resources out;
  auto u16 = [&](size_t at) -> uint32_t {
    return at + 2 <= exe.size() ? uint8_t(exe[at]) | uint8_t(exe[at + 1]) << 8 : 0;
  };
  auto u32 = [&](size_t at) -> uint32_t { return u16(at) | u16(at + 2) << 16; };
  const size_t pe = u32(0x3C);
  if (exe.compare(0, 2, "MZ") != 0 || exe.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
    return out.why_not = "not a PE file", out;
  const size_t sections = pe + 24 + u16(pe + 20);
  size_t raw = 0, rva = 0;
  for (uint32_t i = 0; i < u16(pe + 6); ++i) {
    const size_t at = sections + 40 * i;
    if (exe.compare(at, 6, std::string(".rsrc\0", 6)) == 0) rva = u32(at + 12), raw = u32(at + 20);
  }
  if (raw == 0) return out.why_not = "no .rsrc section", out;
  // The first leaf under a directory entry's subtree (a name, then a language).
  auto leaf = [&](uint32_t entry_data) {
    while (entry_data & 0x80000000u) {
      const size_t dir = raw + (entry_data & 0x7FFFFFFFu);
      entry_data = u32(dir + 16 + 4);
    }
    const size_t data = raw + entry_data;
    return exe.substr(u32(data) - rva + raw, u32(data + 4));
  };
  const uint32_t named = u16(raw + 12), ids = u16(raw + 14);
  for (uint32_t i = 0; i < ids; ++i) {
    const size_t entry = raw + 16 + 8 * (named + i);
    out.first_of_type[u32(entry)] = leaf(u32(entry + 4));
  }
  return out;
}

std::string utf16(const std::string& ascii) {
  std::string w;
  for (char c : ascii) w += std::string{c, '\0'};
  return w;
}

// What Explorer, SmartScreen and the system's loader read of the program before it runs: an
// icon, the version information in both languages with the program's own version, and the
// manifest that asks for no administrator rights, names the Windows versions, takes long paths
// and runs the runtime's narrow texts as UTF-8.
TEST_F(WineProgram, TheProgramCarriesItsIconVersionAndManifest) {
  Resources r = read_resources(slurp(wine().build + "/Zelbo.exe"));
  ASSERT_EQ(r.why_not, "");
  constexpr uint32_t kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;
  for (uint32_t type : {kIcon, kGroupIcon, kVersion, kManifest})
    EXPECT_TRUE(r.first_of_type.count(type)) << "no resource of type " << type;
  const std::string& version = r.first_of_type[kVersion];
  for (const char* text : {"ProductName", "Zelbo", "ProductVersion", "1.0.0", "FileDescription",
                           "Zelbo - ERP training simulator", "Zelbo - simulatore ERP didattico",
                           "OriginalFilename", "Zelbo.exe"})
    EXPECT_NE(version.find(utf16(text)), std::string::npos) << text;
  const std::string& manifest = r.first_of_type[kManifest];
  for (const char* text :
       {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", ">true</longPathAware>",
        ">UTF-8</activeCodePage>", "version=\"1.0.0.0\""})
    EXPECT_NE(manifest.find(text), std::string::npos) << text << "\n" << manifest;
}

// The platform layer's tests, and the reader's threads, built for Windows.
TEST_F(WineProgram, PlatformAndReaderTestsPassOnWindows) {
  for (const char* program : {"zelbo_platform_tests.exe", "zelbo_reader_tests.exe"}) {
    SCOPED_TRACE(program);
    auto r = platform::run_process(wine().wine, {wine().build + "/" + program});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
  }
}

// As a student's laptop meets them: the program killed while four connections post, then
// started again. Every start after a kill serves, and every acknowledged posting is there once.
TEST_F(WineProgram, HardKillsLoseNoAcknowledgedPostingAndEveryRestartServes) {
  TempDir dir;
  kill_rounds::run(
      dir.path,
      {.rounds = 8, .connections = 4, .launch = windows_program(), .start_limit = kStart});
}

TEST_F(WineProgram, FirstStartServesPostsAndKeepsThePostingAcrossARestart) {
  TempDir dir;
  // Other programs on this machine (other test runs among them) may take a port between the
  // test's look and a start, so each step goes on from the port the program says it took.
  const uint16_t wanted = low_free_port();
  ASSERT_NE(wanted, 0);
  std::string doc;
  json trial;
  {
    Server first(dir.path, quiet_start_on(wanted), windows_program());
    const uint16_t port = first.port(kStart);
    ASSERT_GE(port, wanted) << first.output();
    // The banner may reach the pipe in more than one piece.
    ASSERT_TRUE(first.wait_for("arrestare il programma.\n", kStart)) << first.output();
    std::string out = first.output();
    EXPECT_NE(out.find("  Zelbo 1.0.0  \xE2\x80\x93  simulatore didattico"), std::string::npos)
        << out;
    // The data folder beside the program, in the Windows form of the test's folder, written as
    // Windows writes paths.
    std::string shown = "Z:" + dir.str() + "/data";
    for (char& c : shown)
      if (c == '/') c = '\\';
    EXPECT_NE(out.find("  Dati:        " + shown + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Chiudi questa finestra per arrestare il programma.\n"),
              std::string::npos);
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;

    Reply app = harness::request(port, "GET", "/app/");
    EXPECT_EQ(app.status, 200);
    EXPECT_NE(app.body.find("<html"), std::string::npos);
    // The first start creates client 100 with its simulated history; a request waits for it.
    Reply ping = harness::request(port, "GET", "/api/ping", "", "", 240s);
    ASSERT_EQ(ping.status, 200) << ping.raw;
    json clients = reply_json(harness::request(port, "GET", "/api/clients"));
    EXPECT_EQ(clients["version"], "1.0.0") << clients;
    EXPECT_NE(clients.dump().find("\"100\""), std::string::npos) << clients;
    // The file the Windows program wrote, read by this system's own reader.
    Result<State> saved = read_state(slurp(dir.file("data/client-100.json")));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_GT(saved->journal.size(), 100u) << "no simulated history";

    json posted =
        tx(port, "FB50",
           {{"company", "1010"},
            {"text", "Prelievo per la cassa"},
            {"lines", json::array({{{"gl", "11000000"}, {"dc", "S"}, {"amt", "1.250,00"}},
                                   {{"gl", "11001000"}, {"dc", "H"}, {"amt", "1250"}}})}});
    ASSERT_EQ(posted["type"], "S") << posted;
    doc = posted["docs"][0]["id"];
    trial = tx(port, "FAGLB03", {{"company", "1010"}});
  }
  ASSERT_FALSE(doc.empty());

  Server again(dir.path, quiet_start_on(wanted), windows_program());
  const uint16_t port = again.port(kStart);
  ASSERT_NE(port, 0) << again.output();
  json log = tx(port, "SM20", json::object());
  ASSERT_FALSE(log["tables"][0]["rows"].empty()) << log;
  EXPECT_EQ(log["tables"][0]["rows"][0]["tx"], "FB50") << log;
  // The link names the entry by company, number and year; the message by its number.
  EXPECT_EQ(log["tables"][0]["rows"][0]["msg"],
            "Documento " + doc.substr(5, doc.find('/', 5) - 5) + " registrato nella società 1010");
  EXPECT_EQ(tx(port, "FAGLB03", {{"company", "1010"}})["tables"][0]["rows"],
            trial["tables"][0]["rows"]);

  // A second program on the busy port takes the next free one, as its banner says (not always
  // the next port, for the same reason).
  TempDir other;
  Server second(other.path, quiet_start_on(port), windows_program());
  const uint16_t moved = second.port(kStart);
  EXPECT_GT(moved, port) << second.output();
  EXPECT_LE(moved, 4400) << second.output();
  EXPECT_EQ(harness::request(moved, "GET", "/api/clients").status, 200);
  second.stop();
  EXPECT_EQ(harness::request(port, "GET", "/api/clients").status, 200);
}

// A port that cannot be opened is named with the system's words, as on Linux, not a bare code.
TEST_F(WineProgram, APortThatCannotBeOpenedIsSaidInWords) {
  TempDir dir;
  data_folder::place_client(dir.path);
  platform::Socket busy;
  uint16_t port = 0;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &busy, &port, nullptr));
  ASSERT_GT(port, 4400);  // tried once, with no search for another
  Server s(dir.path, quiet_start_on(port), windows_program());
  EXPECT_TRUE(s.wait_for_error(
      "Impossibile aprire una porta / No port can be opened: Address already in use", 1, kStart))
      << s.errors();
  platform::close_socket(busy);
}

// The threads of the program started through MinGW's runtime used to lose what they were given
// now and then on a loaded machine, and the program ended within its first second, most often
// on a request that came as soon as the banner showed. Each start here runs on one core beside a
// busy loop on that core, as on a laptop that is busy with other programs.
TEST_F(WineProgram, StartsOnOneBusyCoreEachServeTheirFirstRequest) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int core = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) core = c;
  ASSERT_GE(core, 0);
  std::atomic<bool> busy{true};
  std::thread spin([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    while (busy.load(std::memory_order_relaxed)) {
    }
  });
  TempDir dir;
  data_folder::place_client(dir.path);
  harness::Launch pinned = windows_program();
  pinned.launcher = {"taskset", "-c", std::to_string(core), wine().wine};
  // On Windows the system's side of starting a program and its threads shares the busy core too:
  // under Wine that is the Wine server, which this start of the keeper brings up on the core.
  start_keeper(pinned);
  auto began = std::chrono::steady_clock::now();
  int served = 0;
  for (int start = 0; start < 20; ++start) {
    Server s(dir.path, kQuietStart, pinned);
    uint16_t port = s.port(kStart);
    // Requests at once: each connection after the first two waits for a thread started for it.
    std::vector<Reply> replies(3);
    if (port != 0) {
      std::vector<std::thread> asking;
      for (Reply& r : replies)
        asking.emplace_back(
            [&r, port] { r = harness::request(port, "GET", "/api/ping", "", "", kStart); });
      for (auto& t : asking) t.join();
    }
    std::string statuses;
    for (const Reply& r : replies) statuses += std::to_string(r.status) + " ";
    if (statuses == "200 200 200 " && s.running() && s.errors().empty())
      ++served;
    else
      ADD_FAILURE() << "start " << start << ": replies " << statuses << "\n"
                    << s.output() << s.errors();
  }
  busy = false;
  spin.join();
  std::printf("%d of 20 starts on one busy core served their first request, in %lld s\n", served,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::steady_clock::now() - began)
                                         .count()));
  start_keeper(windows_program());
}

// As on Linux, a second program on a held folder names the first's address and ends. The folder
// lies deeper than the 260 characters that Windows' plain paths reach, so the same starts show
// the program working there: its lock, its client file and its change log.
TEST_F(WineProgram, ASecondProgramInADeepFolderNamesTheFirstsAddressAndEnds) {
  TempDir dir;
  std::filesystem::path deep = dir.path;
  while (deep.string().size() < 300) deep /= "cartella del corso di contabilit\xC3\xA0";
  data_folder::place_client(deep);
  Server first(deep, kQuietStart, windows_program());
  uint16_t port = first.port(kStart);
  ASSERT_NE(port, 0) << first.output() << first.errors();
  Reply r = harness::request(port, "POST", "/api/tx/FB50", kSmallPosting, kAdmin);
  EXPECT_EQ(reply_json(r)["type"], "S") << r.raw;
  spill((deep / "Zelbo.old.exe").string(), "the last version");

  Server second(deep, kQuietStart, windows_program());
  EXPECT_EQ(second.wait_exit(kStart), 0) << second.output() << second.errors();
  const std::string address = "http://localhost:" + std::to_string(port) + "/app/";
  // What it printed may still be on its way through the pipe after it has ended.
  second.wait_for("Zelbo is already running: " + address + "\n", kStart);
  EXPECT_EQ(second.output(), "\n  Zelbo \xC3\xA8 gi\xC3\xA0 in esecuzione: " + address +
                                 "\n  Zelbo is already running: " + address + "\n");
  EXPECT_EQ(slurp((deep / "Zelbo.old.exe").string()), "the last version");
  EXPECT_EQ(harness::request(port, "GET", "/api/ping").status, 200);
}

// Another program holding data\zelbo.lock (here the platform tests' own program, holding it as a
// backup tool keeps a file open) with the address of a Zelbo that ran before in it: nothing
// answers there, or something takes the connection and never answers (a stopped program), so the
// start says that another program holds the file, not that Zelbo runs, and ends as a failure.
TEST_F(WineProgram, ALockHeldByAnotherProgramIsToldFromARunningZelbo) {
  platform::Socket silent;
  uint16_t silent_port = 0;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &silent, &silent_port, nullptr));
  for (const uint16_t port : {harness::unused_port(), silent_port}) {
    ASSERT_NE(port, 0);
    SCOPED_TRACE(port == silent_port ? "a peer that never answers" : "nothing at the address");
    TempDir dir;
    data_folder::place_client(dir.path);
    const std::string address = "http://localhost:" + std::to_string(port) + "/app/";
    Server holder(dir.path, {"--zelbo-hold-on", "Z:" + dir.file("data/zelbo.lock"), address + "\n"},
                  {wine().build + "/zelbo_platform_tests.exe", "holder.exe", {wine().wine}});
    ASSERT_TRUE(holder.wait_for("held\n", kStart)) << holder.output() << holder.errors();
    Server refused(dir.path, kQuietStart, windows_program());
    EXPECT_EQ(refused.wait_exit(kStart), 1) << refused.output() << refused.errors();
    for (const std::string& said :
         {std::string("zelbo.lock \xC3\xA8 tenuto da un altro programma"),
          "zelbo.lock is held by another program (a backup or sync tool?), and no Zelbo answers "
          "at " +
              address})
      EXPECT_TRUE(refused.wait_for_error(said, 1, kStart)) << refused.errors();
    EXPECT_EQ(refused.output().find("already running"), std::string::npos) << refused.output();
  }
  platform::close_socket(silent);
}

// A lock that cannot be taken (a folder of its name) refuses the start with a message, as on Linux,
// rather than running without it. (A held lock file cannot be deleted on Windows.)
TEST_F(WineProgram, ALockThatCannotBeTakenRefusesTheStart) {
  TempDir dir;
  data_folder::place_client(dir.path);
  std::filesystem::create_directories(dir.path / "data" / "zelbo.lock");
  Server refused(dir.path, kQuietStart, windows_program());
  EXPECT_EQ(refused.wait_exit(kStart), 1) << refused.output() << refused.errors();
  EXPECT_TRUE(refused.wait_for_error("Zelbo does not start: it cannot lock ", 1, kStart))
      << refused.errors();
  EXPECT_EQ(refused.output().find("Indirizzo:"), std::string::npos) << refused.output();
}

// Explorer runs a program opened inside a ZIP from a folder under the temporary folder, and
// deletes that folder later with the data in it.
TEST_F(WineProgram, AProgramRunFromTheTemporaryFolderWarnsThatItsDataWillBeLost) {
  // The prefix's temporary folder as the system names it ("C:\\users\\...\\Temp"), here.
  auto echo = platform::run_process(wine().wine, {"cmd", "/c", "echo", "%TEMP%"});
  std::string named = echo.out.substr(0, echo.out.find_first_of("\r\n"));
  ASSERT_EQ(named.rfind("C:\\", 0), 0u) << echo.out << echo.err;
  for (char& c : named)
    if (c == '\\') c = '/';
  std::filesystem::path temp = wine().build + "/wine-prefix/drive_c/" + named.substr(3);
  ASSERT_TRUE(std::filesystem::is_directory(temp)) << temp;
  std::filesystem::path unpacked = temp / ("Temp1_zelbo-" + std::to_string(getpid()) + ".zip");
  std::filesystem::remove_all(unpacked);
  std::filesystem::create_directories(unpacked);
  {
    Server s(unpacked, kQuietStart, windows_program());
    ASSERT_TRUE(s.wait_for("extract the ZIP file to a folder first.\n", kStart)) << s.output();
    EXPECT_NE(s.output().find("\n  ATTENZIONE / WARNING: Zelbo \xC3\xA8 stato avviato da una "
                              "cartella temporanea / Zelbo was started from a temporary folder.\n"
                              "  I dati andranno persi: estrai prima il file ZIP in una cartella / "
                              "The data will be lost: extract the ZIP file to a folder first.\n"),
              std::string::npos)
        << s.output();
  }
  std::filesystem::remove_all(unpacked);
}

// Wine hands a SIGINT to the program as the console's Ctrl+C event, which goes through the
// console control handler as on Windows; closing the console window goes the same way there.
TEST_F(WineProgram, CtrlCWritesTheClientFileAndEndsWithExitCodeZero) {
  TempDir dir;
  data_folder::place_client(dir.path);
  Server s(dir.path, kQuietStart, windows_program());
  uint16_t port = s.port(kStart);
  ASSERT_NE(port, 0) << s.output();
  Reply r = harness::request(port, "POST", "/api/tx/FB50", kSmallPosting, kAdmin);
  json posted = reply_json(r);
  ASSERT_EQ(posted["type"], "S") << r.raw;
  const std::string doc = posted["docs"][0]["id"];
  s.signal(SIGINT);
  EXPECT_EQ(s.wait_exit(kStart), 0) << s.output() << s.errors();
  // The client file alone, without its log, holds the posting.
  EXPECT_TRUE(data_folder::file_holds_entry(dir.file("data/client-100.json"), doc));
}

// The C runtime holds what goes to a file until the program ends, standard error too, so a hard
// kill lost the very warnings that said why; every line goes out as it is printed. Standard error
// goes to a file here ("2>err.log"), and the warning comes from a request for a client whose file
// was damaged after the start.
TEST_F(WineProgram, AWarningReachesStandardErrorRedirectedToAFileAsItIsPrinted) {
  TempDir dir;
  data_folder::place_client(dir.path, "301");
  const std::string err_log = dir.file("err.log");
  harness::Launch to_file = windows_program();
  to_file.launcher = {"sh", "-c", "exec \"$0\" \"$@\" 2>'" + err_log + "'", wine().wine};
  Server s(dir.path, kQuietStart, to_file);
  uint16_t port = s.port(kStart);
  ASSERT_NE(port, 0) << s.output();
  spill(dir.file("data/client-301.json"), "{ no client");
  Reply r = harness::request(port, "POST", "/api/tx/FB50?sap-client=301", kSmallPosting, kAdmin);
  EXPECT_EQ(r.status, 404) << r.raw;
  std::string written;
  for (auto until = std::chrono::steady_clock::now() + kStart;
       written.find("client-301.json") == std::string::npos &&
       std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(50ms))
    written = slurp(err_log);
  EXPECT_NE(written.find("client-301.json"), std::string::npos) << written;
  EXPECT_TRUE(s.running());
}

TEST_F(WineProgram, SelfUpdateRestartsAsTheNewVersionOnTheSamePort) {
  TempDir dir;
  // The published program: this one, its version record changed to 1.2.0.
  std::string program = slurp(wine().build + "/Zelbo.exe");
  const std::string mark = "zelbo-version:1.0.0";
  size_t at = program.find(mark);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(program.find(mark, at + 1), std::string::npos);
  program.replace(at, mark.size(), "zelbo-version:1.2.0");
  spill(dir.file("published.exe"), program);
  std::string hash = *file_sha256(dir.file("published.exe"));
  update_test::UpdateServer origin;
  origin.put("/dl/Zelbo.exe", {200, program, ""});
  origin.put("/dl/latest.json", {200, json{{"version", "1.2.0"}, {"sha256", hash}}.dump(), ""});

  Server first(dir.path,
               {"--no-browser", "--port", "0", "--update-url", origin.url("/dl/latest.json")},
               windows_program());
  uint16_t port = first.port(kStart);
  ASSERT_NE(port, 0) << first.output();
  ASSERT_TRUE(first.wait_for("  Nuova versione disponibile: \"1.2.0\" (attuale 1.0.0)\n", kStart))
      << first.output();
  EXPECT_EQ(harness::request(port, "POST", "/api/update/apply").status, 202);
  EXPECT_EQ(first.wait_exit(kStart), 0) << first.output();
  EXPECT_TRUE(first.wait_for("  Zelbo 1.2.0  ", kStart)) << first.output();
  json clients;
  for (auto until = std::chrono::steady_clock::now() + kStart;
       !clients.is_object() && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(100ms))
    clients = reply_json(harness::request(port, "GET", "/api/clients"));
  EXPECT_EQ(clients["version"], "1.2.0") << clients << first.output();
  EXPECT_EQ(slurp(dir.file("Zelbo.exe")), program);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.new.exe")));
}

}  // namespace
