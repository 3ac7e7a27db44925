// The Windows program (`make windows`) run under Wine: the platform layer's own tests built for
// Windows, a first start that creates client 100 with its history, a posting over HTTP that a
// restart keeps, a second instance on a busy port, a Ctrl+C that writes the client file before
// the program ends, and a self-update to a newer Zelbo.exe.
//
// `make test` names the Windows build and Wine in ZELBO_WINDOWS_BUILD and ZELBO_WINE; without
// them, or without the built program, every test here is skipped. The Wine prefix lives in the
// Windows build folder and is made by the first run only; Wine is headless (no display), and its
// processes left at the end (a program restarted by its self-update) are ended with the suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "http/harness.h"
#include "http/update_server.h"
#include "model/reader.h"
#include "model/writer.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "server/download.h"
#include "support/credentials.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

using namespace std::chrono_literals;
using harness::Reply;
using harness::Server;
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

struct WineProgram : ::testing::Test {
  void SetUp() override {
    if (!wine().ready) GTEST_SKIP() << wine().why_not;
  }
  // Whatever the tests left running in the prefix ends with them.
  static void TearDownTestSuite() {
    if (wine().ready) platform::run_process(wine().wineserver, {"-k"});
  }
};

const std::string kStudent =
    "Authorization: " + credentials::basic("STUDENT", kInitialPassword) + "\r\n";

json reply_json(const Reply& r) { return json::parse(r.body, nullptr, false); }

json tx(uint16_t port, const std::string& code, const json& params) {
  Reply r = harness::request(port, "POST", "/api/tx/" + code, params.dump(), kStudent);
  EXPECT_EQ(r.status, 200) << code << ": " << r.raw;
  return reply_json(r);
}

// A port below the last one the port search tries (4400), free now together with the one after
// it, for the test of a busy port; 0 when there is none.
uint16_t free_port_pair() {
  for (uint16_t port = 4330; port < 4399; ++port) {
    platform::Socket a, b;
    uint16_t bound = 0;
    if (!platform::listen_loopback(port, 1, &a, &bound, nullptr)) continue;
    bool next = platform::listen_loopback(static_cast<uint16_t>(port + 1), 1, &b, &bound, nullptr);
    platform::close_socket(a);
    if (next) {
      platform::close_socket(b);
      return port;
    }
  }
  return 0;
}

TEST_F(WineProgram, PlatformTestsPassOnWindows) {
  auto r = platform::run_process(wine().wine, {wine().build + "/zelbo_platform_tests.exe"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
}

TEST_F(WineProgram, FirstStartServesPostsAndKeepsThePostingAcrossARestart) {
  TempDir dir;
  uint16_t port = free_port_pair();
  ASSERT_NE(port, 0);
  std::vector<std::string> args = {"--no-browser", "--no-update", "--port", std::to_string(port)};
  std::string doc;
  json trial;
  {
    Server first(dir.path, args, windows_program());
    ASSERT_EQ(first.port(kStart), port) << first.output();
    std::string out = first.output();
    EXPECT_NE(out.find("  Zelbo 1.0.0  \xE2\x80\x93  simulatore didattico"), std::string::npos)
        << out;
    // The data folder beside the program, in the Windows form of the test's folder.
    EXPECT_NE(out.find("  Dati:        Z:" + dir.str() + "/data\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Chiudi questa finestra per arrestare il programma.\n"),
              std::string::npos);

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

  Server again(dir.path, args, windows_program());
  ASSERT_EQ(again.port(kStart), port) << again.output();
  json log = tx(port, "SM20", json::object());
  ASSERT_FALSE(log["tables"][0]["rows"].empty()) << log;
  EXPECT_EQ(log["tables"][0]["rows"][0]["tx"], "FB50") << log;
  // The link names the entry by company, number and year; the message by its number.
  EXPECT_EQ(log["tables"][0]["rows"][0]["msg"],
            "Documento " + doc.substr(5, doc.find('/', 5) - 5) + " registrato nella società 1010");
  EXPECT_EQ(tx(port, "FAGLB03", {{"company", "1010"}})["tables"][0]["rows"],
            trial["tables"][0]["rows"]);

  // A second program on the busy port takes the next one, as its banner says.
  TempDir other;
  Server second(other.path, args, windows_program());
  EXPECT_EQ(second.port(kStart), port + 1) << second.output();
  EXPECT_EQ(harness::request(port + 1, "GET", "/api/clients").status, 200);
  second.stop();
  EXPECT_EQ(harness::request(port, "GET", "/api/clients").status, 200);
}

// Wine hands a SIGINT to the program as the console's Ctrl+C event, which goes through the
// console control handler as on Windows; closing the console window goes the same way there.
TEST_F(WineProgram, CtrlCWritesTheClientFileAndEndsWithExitCodeZero) {
  TempDir dir;
  std::filesystem::create_directories(dir.path / "data");
  set_lang(Lang::it);
  auto made = create_client({{"client", "100"}, {"mode", "empty"}}, "2025-03-01");
  ASSERT_TRUE(made) << made.error();
  spill(dir.file("data/client-100.json"), write_state_json(*made));
  Server s(dir.path, {"--no-browser", "--no-update", "--port", "0"}, windows_program());
  uint16_t port = s.port(kStart);
  ASSERT_NE(port, 0) << s.output();
  Reply r = harness::request(
      port, "POST", "/api/tx/FB50",
      R"({"company":"1010","pdate":"2025-03-14","lines":[{"gl":"11000000","dc":"S","amt":"10"},)"
      R"({"gl":"11001000","dc":"H","amt":"10"}]})",
      "Authorization: " + credentials::basic("ADMIN", kInitialPassword) + "\r\n");
  json posted = reply_json(r);
  ASSERT_EQ(posted["type"], "S") << r.raw;
  const std::string doc = posted["docs"][0]["id"];
  s.signal(SIGINT);
  EXPECT_EQ(s.wait_exit(kStart), 0) << s.output() << s.errors();
  // The client file alone, without its log, holds the posting.
  Result<State> saved = read_state(slurp(dir.file("data/client-100.json")));
  ASSERT_TRUE(saved) << saved.error();
  bool found = false;
  for (const JDoc& d : saved->journal)
    found = found || d.company + "/" + d.doc + "/" + std::to_string(d.year) == doc;
  EXPECT_TRUE(found) << doc;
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
  for (int i = 0; i < 200 && !clients.is_object(); ++i, std::this_thread::sleep_for(100ms))
    clients = reply_json(harness::request(port, "GET", "/api/clients"));
  EXPECT_EQ(clients["version"], "1.2.0") << clients << first.output();
  EXPECT_EQ(slurp(dir.file("Zelbo.exe")), program);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.new.exe")));
}

}  // namespace
