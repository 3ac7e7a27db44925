// The real program over real sockets: start-up, the connection's own routes, the client files it
// writes, and what it does with broken or hostile input.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <tuple>

#include "http/folded_file.h"
#include "http/soap_util.h"
#include "model/reader.h"
#include "platform/platform.h"
#include "server/change_log.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"
#include "support/lang_scope.h"
#include "util/password.h"

namespace {

using namespace std::chrono_literals;
using harness::Reply;
using harness::Server;

constexpr const char* kCreating =
    "  Creo il client 100 con dati simulati (solo al primo avvio)...\n";

struct Running : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Server> server;
  uint16_t port = 0;

  void SetUp() override {
    data_folder::place_client(dir.path);
    server = std::make_unique<Server>(dir.path, harness::kQuietStart);
    port = server->port();
    ASSERT_NE(port, 0) << server->output();
  }
  Reply get(const std::string& target) { return harness::request(port, "GET", target); }
  void expect_still_answering() {
    Reply r = get("/api/clients");
    EXPECT_EQ(r.status, 200) << r.raw;
    EXPECT_TRUE(server->running());
  }
};

TEST_F(Running, BannerNamesAddressDataFolderAndDemoUser) {
  std::string p = std::to_string(port);
  std::string expected = std::string("\n") +
                         "  Zelbo 1.0.0  \xE2\x80\x93  simulatore didattico S/4HANA (Vantrel)\n"
                         "  Non affiliato a SAP SE. Uso esclusivamente formativo.\n"
                         "\n"
                         "  Indirizzo:   http://localhost:" +
                         p +
                         "/app/\n"
                         "  API OData:   http://localhost:" +
                         p +
                         "/sap/opu/odata/sap/API_BUSINESS_PARTNER/\n"
                         "  Dati:        " +
                         server->data_dir() +
                         "\n"
                         "  Utente demo: STUDENT / " +
                         std::string(kInitialPassword) +
                         "   (client 100)\n"
                         "\n"
                         "  Chiudi questa finestra per arrestare il programma.\n";
  ASSERT_TRUE(server->wait_for("arrestare il programma.\n"));
  EXPECT_EQ(server->output(), expected);
}

TEST_F(Running, OptionsAnswersTheFixedBlockOnAnyPath) {
  Reply r = harness::send_raw(port, "OPTIONS /whatever HTTP/1.1\r\n\r\n");
  EXPECT_EQ(r.raw,
            "HTTP/1.1 204 No Content\r\n"
            "Content-Length: 0\r\n"
            "Connection: close\r\n"
            "Access-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Headers: *\r\n"
            "Access-Control-Allow-Methods: GET, POST, PATCH, PUT, MERGE, OPTIONS\r\n"
            "Access-Control-Expose-Headers: x-csrf-token, sap-message\r\n"
            "\r\n");
}

TEST_F(Running, UnknownStaticPathIs404AndHeadKeepsTheLength) {
  Reply r = get("/nothing");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "not found");
  EXPECT_EQ(r.header("Content-Length"), "9");
  EXPECT_EQ(r.raw.find("Content-Type"), std::string::npos);

  Reply full = get("/api/ping");
  Reply head = harness::request(port, "HEAD", "/api/ping");
  EXPECT_EQ(head.status, full.status);
  EXPECT_EQ(head.header("Content-Length"), std::to_string(full.body.size()));
  EXPECT_TRUE(head.body.empty());
  EXPECT_FALSE(full.body.empty());
}

TEST_F(Running, ClientListNamesTheDemoClient) {
  Reply r = get("/api/clients");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.header("content-type"), "application/json");
  EXPECT_EQ(r.body,
            "{\"clients\":[{\"client\":\"100\",\"name\":\"Zelbo DEMO\"}],\"mode\":\"local\","
            "\"version\":\"1.0.0\"}");
  EXPECT_EQ(server->output().find(kCreating), std::string::npos);
}

TEST_F(Running, ClientFileCopiedUnderAnotherNameIsItsOwnClient) {
  std::filesystem::copy_file(server->data_dir() + "/client-100.json",
                             server->data_dir() + "/client-300.json");
  EXPECT_NE(get("/api/clients").body.find("{\"client\":\"300\",\"name\":\"Zelbo DEMO\"}"),
            std::string::npos);
  Reply r = get("/api/ping?sap-client=300");
  EXPECT_EQ(r.body.find("non esiste"), std::string::npos) << r.body;
  EXPECT_NE(get("/api/ping?sap-client=301").body.find("Client 301 non esiste"), std::string::npos);
}

TEST_F(Running, ForeignHostIsRefused) {
  Reply r = harness::send_raw(port, "GET /api/clients HTTP/1.1\r\nHost: attacker.example\r\n\r\n");
  EXPECT_EQ(r.status, 403);
  r = harness::send_raw(port, "GET /api/clients HTTP/1.1\r\n\r\n");
  EXPECT_EQ(r.status, 403);
}

TEST_F(Running, ConcurrentChangesOfOneClientBothLand) {
  std::string auth = "Authorization: Basic QURNSU46UXVhcnRpbzY=\r\n";  // ADMIN:Quartio6
  Reply probe =
      harness::request(port, "POST", "/api/tx/BP", "{\"name\":\"Probe\",\"cust\":true}", auth);
  if (probe.body.find("unknown api") != std::string::npos)
    GTEST_SKIP() << "the JSON API runs no transactions yet";
  ASSERT_EQ(probe.status, 200) << probe.raw;
  ASSERT_NE(probe.body.find("\"type\":\"S\""), std::string::npos) << probe.body;

  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  std::atomic<int> ok{0};
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      Reply r =
          harness::request(port, "POST", "/api/tx/BP",
                           "{\"name\":\"Parallel " + std::to_string(i) + "\",\"cust\":true}", auth);
      if (r.status == 200 && r.body.find("\"type\":\"S\"") != std::string::npos) ++ok;
    });
  }
  for (auto& t : writers) t.join();
  ASSERT_EQ(ok.load(), kWriters);
  // The client file is whole again a second after the client's last change.
  auto file = nlohmann::json::parse(folded_client_file(server->data_dir()));
  int found = 0;
  for (const auto& bp : file["bps"]) {
    std::string name = bp.is_object() ? bp.value("name", "") : "";
    if (name.rfind("Parallel ", 0) == 0) ++found;
  }
  EXPECT_EQ(found, kWriters);
}

TEST_F(Running, ConcurrentOverwritesLeaveFileAndCacheAgreeing) {
  constexpr int kWriters = 8;
  std::vector<std::thread> writers;
  std::atomic<int> ok{0};
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      // Each creation seeds ADMIN with the initial password, which the next overwrite needs.
      Reply r =
          harness::request(port, "POST", "/api/wizard",
                           "{\"client\":\"200\",\"overwrite\":true,\"mode\":\"empty\","
                           "\"client_name\":\"Writer " +
                               std::to_string(i) + "\"}",
                           "Authorization: Basic QURNSU46UXVhcnRpbzY=\r\n");  // ADMIN:Quartio6
      if (r.body.find("\"ok\":true") != std::string::npos) ++ok;
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(ok.load(), kWriters);
  auto file = nlohmann::json::parse(folded_client_file(server->data_dir(), "200"));
  std::string listed =
      "{\"client\":\"200\",\"name\":\"" + file["client_name"].get<std::string>() + "\"}";
  EXPECT_NE(get("/api/clients").body.find(listed), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(server->data_dir() + "/client-200.tmp"));
}

TEST_F(Running, MalformedInputEndsTheConnectionOrIsAnswered) {
  std::string flood = "GET /api/clients HTTP/1.1\r\n";
  for (int i = 0; i < 300; ++i) flood += "X-Flood: " + std::to_string(i) + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    int status;  // 0: closed without a reply
  } cases[] = {
      {"broken request line", "GARBAGE\r\n\r\n", 0},
      {"empty line", "\r\n\r\n", 0},
      {"invalid UTF-8 in the target", "GET /\xC3\x28 HTTP/1.1\r\n\r\n", 0},
      {"invalid UTF-8 in the body",
       "POST /nothing HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n\r\n\xFF\xFE\xFD", 404},
      {"bogus content length",
       "GET /nothing HTTP/1.1\r\nHost: localhost\r\nContent-Length: 5x\r\n\r\n", 404},
      {"huge announced body",
       "POST /nothing HTTP/1.1\r\nContent-Length: 18446744073709551615\r\n\r\nabc", 0},
      {"header flood", flood + "\r\n", 431},
      {"line over the limit", "GET /" + std::string(70000, 'a') + " HTTP/1.1\r\n\r\n", 414},
      {"binary noise", std::string("\x00\x01\x02\xFF\r\n\r\n", 8), 0},
  };
  for (const auto& c : cases) {
    int fd = harness::connect_to(port);
    ASSERT_GE(fd, 0);
    harness::send_text(fd, c.bytes);
    shutdown(fd, SHUT_WR);  // the peer sends nothing more
    Reply r = harness::parse_reply(harness::read_all(fd, 10s));
    close(fd);
    if (c.status != 0) {
      EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw.substr(0, 200);
    } else {
      EXPECT_TRUE(r.closed_without_reply) << c.what << ": " << r.raw.substr(0, 200);
    }
  }
  expect_still_answering();
}

TEST(FirstStart, CreatesClient100OnceAndARestartReadsItBack) {
  TempDir dir;
  std::string file = (dir.path / "data" / "client-100.json").string();
  std::string bytes;
  {
    Server s(dir.path, harness::kQuietStart);
    uint16_t port = s.port();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(s.wait_for(kCreating, 120s));
    // A request for a client waits while client 100 is being created, so its answer comes after
    // the file.
    // The simulation of months of history may take its time, under a sanitizer all the more.
    Reply r = harness::request(port, "GET", "/api/ping", "", "", 240s);
    EXPECT_EQ(r.body.find("non esiste"), std::string::npos) << r.body;
    bytes = slurp(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind("{\"version\":", 0), 0u);
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_EQ(bytes.find("\"pwd\":\"Quartio6\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "client-100.tmp"));
    std::string out = s.output();
    EXPECT_EQ(out.find(kCreating), out.rfind(kCreating));
  }
  Server again(dir.path, harness::kQuietStart);
  uint16_t port = again.port();
  ASSERT_NE(port, 0);
  Reply r = harness::request(port, "GET", "/api/ping");
  EXPECT_EQ(r.body.find("non esiste"), std::string::npos) << r.body;
  EXPECT_NE(harness::request(port, "GET", "/api/clients").body.find("\"name\":\"Zelbo DEMO\""),
            std::string::npos);
  EXPECT_EQ(again.output().find(kCreating), std::string::npos);
  EXPECT_EQ(slurp(file), bytes);
}

// Asked to stop the way a terminal, a service manager or the system's shutdown asks, the program
// writes the client file whole before it ends, and ends as a program that did what it was asked.
TEST(Stop, ASignalWritesTheClientFilesAndEndsWithExitCodeZero) {
  const std::string auth = credentials::login("ADMIN") + "Content-Type: application/json\r\n";
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir;
    data_folder::place_client(dir.path);
    Server s(dir.path, harness::kQuietStart);
    uint16_t port = s.port();
    ASSERT_NE(port, 0) << s.output();
    Reply r = harness::request(port, "POST", "/api/tx/FB50", data_folder::kSmallPosting, auth);
    auto reply = nlohmann::json::parse(r.body, nullptr, false);
    ASSERT_TRUE(reply.is_object() && reply["type"] == "S") << r.raw;
    const std::string doc = reply["docs"][0]["id"];
    // At once: the change is in the log, and the background rewrite waits for a quiet moment.
    s.signal(sig);
    EXPECT_EQ(s.wait_exit(), 0) << s.output() << s.errors();
    // The client file alone, without its log, holds the posting.
    EXPECT_TRUE(data_folder::file_holds_entry(s.data_dir() + "/client-100.json", doc));
  }
}

// A stop that cannot write a changed client file ends as a failure, and says for each such client,
// in both languages, that its change log keeps the changes for the next start, which is so. The
// disk refuses the write here by a folder where the store puts the new log beside the file.
TEST(Stop, AStopThatCannotWriteAClientFileEndsAsAFailureAndTheLogKeepsTheChanges) {
  TempDir dir;
  data_folder::place_client(dir.path);
  std::string doc;
  {
    Server s(dir.path, harness::kQuietStart);
    const uint16_t port = s.port();
    ASSERT_NE(port, 0) << s.output();
    const nlohmann::json first =
        harness::tx(port, "FB50", nlohmann::json::parse(data_folder::kSmallPosting),
                    credentials::login("ADMIN"));
    ASSERT_EQ(first["type"], "S") << first;
    std::filesystem::create_directory(s.data_dir() + "/client-100.next");
    const nlohmann::json posted =
        harness::tx(port, "FB50", nlohmann::json::parse(data_folder::kSmallPosting),
                    credentials::login("ADMIN"));
    ASSERT_EQ(posted["type"], "S") << posted;
    doc = posted["docs"][0]["id"];
    s.signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 1) << s.errors();
    const std::string log = s.data_dir() + "/client-100.log";
    for (const std::string& said :
         {std::string("  Salvataggio del client 100 non riuscito: "),
          "; il registro delle modifiche " + log +
              " tiene le sue modifiche per il prossimo avvio\n",
          std::string("  Client 100 not saved: "),
          "; its change log " + log + " keeps its changes for the next start\n"})
      EXPECT_TRUE(s.wait_for_error(said)) << s.errors();
    EXPECT_FALSE(data_folder::file_holds_entry(s.data_dir() + "/client-100.json", doc));
  }
  std::filesystem::remove(dir.file("data/client-100.next"));
  Server again(dir.path, harness::kQuietStart);
  ASSERT_NE(again.port(), 0) << again.output();
  EXPECT_EQ(harness::request(again.port(), "GET", "/api/ping").status, 200);  // loaded by now
  again.signal(SIGTERM);
  EXPECT_EQ(again.wait_exit(), 0) << again.errors();
  EXPECT_TRUE(data_folder::file_holds_entry(dir.file("data/client-100.json"), doc));
}

// A client file that the reader refuses, or a change log that refuses its client, is named on the
// console at start, before any request asks for it, and again when a request first does, with its
// reason in each language; every route that names the client answers it as a client without data,
// 404, with the reason in the request's language.
TEST(StartUp, UnreadableClientFilesAreNamedAtStartAndAtFirstUse) {
  TempDir dir;
  data_folder::place_client(dir.path);
  const std::string data = (dir.path / "data").string();
  struct Case {
    const char* number;
    bool folder;          // a folder where the file should be
    const char* content;  // else the file's bytes
  } cases[] = {
      {"200", false, "{\"version\":"},
      {"300", false, "{\"version\":1,\"companies\":7}"},
      {"400", true, ""},
  };
  for (const Case& c : cases) {
    std::string path = data + "/client-" + c.number + ".json";
    if (c.folder)
      std::filesystem::create_directory(path);
    else
      spill(path, c.content);
  }
  // A readable client beside them is not named.
  const std::string readable = slurp(data + "/client-100.json");
  spill(data + "/client-500.json", readable);
  // A readable file whose log is damaged right after its base: an entry that applies to nothing.
  const std::string damaged = base_entry(readable) + log_entry('C', "{\"numbers\":7}");
  spill(data + "/client-600.json", readable);
  spill(data + "/client-600.log", damaged);
  Server s(dir.path, harness::kQuietStart);
  uint16_t port = s.port();
  ASSERT_NE(port, 0) << s.output();
  // The console's line in each language, which is one line for a reason of the system's, and the
  // reason that each route's reply holds in the request's language alone.
  struct Route {
    const char* method;
    const char* path;
    bool soap;
  } routes[] = {
      {"GET", "/api/ping", false},
      {"GET", "/api/export", false},
      {"POST", "/api/tx/FB50", false},
      {"GET", "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner", false},
      {"GET",
       "/sap/opu/odata4/sap/api_business_partner/srvd_a2x/sap/api_business_partner/0001/"
       "A_BusinessPartner",
       false},
      {"POST", "/sap/bc/srt/scs_ext/sap/businesspartnerquery", true},
  };
  auto named_at_start_and_first_use = [&](const std::string& number, const std::string& it,
                                          const std::string& en, const std::string& why_it,
                                          const std::string& why_en) {
    for (const std::string& line : {it, en})
      EXPECT_TRUE(s.wait_for_error(line)) << number << "\n" << s.errors();
    for (const Route& route : routes) {
      for (const auto& [lang, why, other] :
           {std::tuple{"it", why_it, why_en}, std::tuple{"en", why_en, why_it}}) {
        Reply r = harness::request(
            port, route.method,
            std::string(route.path) + "?sap-client=" + number + "&sap-language=" + lang,
            route.soap ? "<BusinessPartnerQuery/>" : "{}", credentials::login("ADMIN"));
        EXPECT_EQ(r.status, 404) << route.path << "\n" << r.raw;
        const std::string error =
            route.soap ? r.body : nlohmann::json::parse(r.body).value("error", "");
        // A fault's text is escaped as XML text is.
        auto in_reply = [&](const std::string& text) {
          return error.find(route.soap ? xml_escape(text) : text) != std::string::npos;
        };
        EXPECT_TRUE(in_reply(why)) << route.path << "\n" << error;
        EXPECT_FALSE(in_reply(other)) << route.path << "\n" << error;
      }
    }
    for (const std::string& line : {it, en})
      EXPECT_TRUE(s.wait_for_error(line, 2)) << number << "\n" << s.errors();
  };
  for (const Case& c : cases) {
    std::string path = s.data_dir() + "/client-" + c.number + ".json";
    if (c.folder) {
      const std::string line = "  ATTENZIONE / WARNING: " + path + ": ";
      named_at_start_and_first_use(c.number, line, line, "Il file del client",
                                   "The file of client");
      continue;
    }
    Result<State> read_it = read_state(c.content);
    ASSERT_FALSE(read_it) << c.number;
    Result<State> read_en = [&] {
      LangScope en(Lang::en);
      return read_state(c.content);
    }();
    ASSERT_NE(read_it.error(), read_en.error());
    named_at_start_and_first_use(c.number, "  ATTENZIONE: " + path + ": " + read_it.error() + "\n",
                                 "  WARNING: " + path + ": " + read_en.error() + "\n",
                                 read_it.error(), read_en.error());
  }
  const std::string at = std::to_string(base_entry(readable).size());
  const std::string log = s.data_dir() + "/client-600.log: ";
  const std::string damaged_it = "registro delle modifiche danneggiato al byte " + at + ":";
  const std::string damaged_en = "change log damaged at byte " + at + ":";
  named_at_start_and_first_use("600", "  ATTENZIONE: " + log + damaged_it,
                               "  WARNING: " + log + damaged_en, damaged_it, damaged_en);
  EXPECT_EQ(slurp(data + "/client-600.json"), readable);
  EXPECT_EQ(slurp(data + "/client-600.log"), damaged);
  EXPECT_EQ(s.errors().find("client-500."), std::string::npos) << s.errors();
  EXPECT_EQ(s.errors().find("client-100."), std::string::npos) << s.errors();
}

// Two free ports below 4400, the first of which the test keeps busy.
struct BusyPort {
  platform::Socket holder = platform::kNoSocket;
  uint16_t port = 0;
  explicit BusyPort(uint16_t from, uint16_t to) {
    for (uint16_t p = from; p < to; ++p) {
      platform::Socket a, b;
      uint16_t got;
      if (!platform::listen_loopback(p, 8, &a, &got, nullptr)) continue;
      if (platform::listen_loopback(static_cast<uint16_t>(p + 1), 8, &b, &got, nullptr)) {
        platform::close_socket(b);
        holder = a;
        port = p;
        return;
      }
      platform::close_socket(a);
    }
  }
  void release() {
    platform::close_socket(holder);
    holder = platform::kNoSocket;
  }
  ~BusyPort() { release(); }
};

TEST(StartUp, BusyPortMovesToTheNext) {
  TempDir dir;
  data_folder::place_client(dir.path);
  // The two start-up tests search separate ranges, so that they may run side by side.
  BusyPort busy(4300, 4349);
  ASSERT_NE(busy.port, 0);
  Server s(dir.path, {"--no-browser", "--no-update", "--port", std::to_string(busy.port)});
  // The next free one: another program on this machine may take the one after the busy port
  // between the test's look and the start.
  EXPECT_GT(s.port(), busy.port);
  EXPECT_LE(s.port(), 4400);
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/clients").status, 200);
}

// With no port to open, the program says so, lets go of its data folder before its pause (a
// program started meanwhile takes the folder rather than waiting for this one) and ends as a
// failure. A port above 4400 is tried once.
TEST(StartUp, NoPortToOpenLetsGoOfTheFolderAndEndsAsAFailure) {
  TempDir dir;
  data_folder::place_client(dir.path);
  platform::Socket busy;
  uint16_t port = 0;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &busy, &port, nullptr));
  ASSERT_GT(port, 4400);
  Server s(dir.path, {"--no-browser", "--no-update", "--port", std::to_string(port)});
  EXPECT_TRUE(s.wait_for_error(
      "Impossibile aprire una porta / No port can be opened: Address already in use"))
      << s.errors();
  platform::File lock;
  bool taken = false;
  for (auto until = std::chrono::steady_clock::now() + 20s;
       !taken && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
    taken =
        platform::hold_file(s.data_dir() + "/zelbo.lock", &lock, nullptr) == platform::Hold::taken;
  EXPECT_TRUE(taken);
  EXPECT_TRUE(s.running()) << "the folder is let go before the pause";
  if (taken) platform::close_file(lock, nullptr);
  EXPECT_EQ(s.wait_exit(), 1);
  EXPECT_EQ(s.output().find("Indirizzo:"), std::string::npos) << s.output();
  platform::close_socket(busy);
}

TEST(StartUp, WaitPortWaitsForTheSamePort) {
  TempDir dir;
  data_folder::place_client(dir.path);
  BusyPort busy(4350, 4398);
  ASSERT_NE(busy.port, 0);
  Server s(dir.path,
           {"--wait-port", "--no-browser", "--no-update", "--port", std::to_string(busy.port)});
  EXPECT_FALSE(s.wait_for("Indirizzo", 1s));
  busy.release();
  EXPECT_EQ(s.port(), busy.port);
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/clients").status, 200);
}

}  // namespace
