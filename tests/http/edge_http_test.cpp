// The real program under hostile and careless input at its edge: bodies nested past any use or
// of more values than any use, request lines and headers past their bounds, pages of other
// sites, bodies in a coding the reader does not speak, and more body bytes than the server will
// hold.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "http/api_server.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;
using namespace std::chrono_literals;

using EdgeOverHttp = api_server::Running;

std::string nested_lines(size_t depth) {
  return "{\"lines\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST_F(EdgeOverHttp, BodiesPastTheJsonBoundsAreRefusedAndTheServerStaysUp) {
  // 130,000 levels in 260 KB used to overflow a connection thread's stack and end the program,
  // and small values in a body of a few megabytes were built at more than forty times its size,
  // much of it staying with the process.
  const std::string deep = nested_lines(130000);
  std::string many = "{\"lines\":[{}";
  for (size_t i = 0; i < 1000000; ++i) many += ",{}";
  many += "]}";
  struct Case {
    const char* what;
    std::string target, headers;
    const std::string& body;
    int status;
    const char* message;
  } cases[] = {
      {"a transaction", "/api/tx/FB50?sap-language=en", login("ADMIN"), deep, 400,
       "JSON text nested deeper than 64 levels"},
      {"a transaction in Italian", "/api/tx/FB50", login("ADMIN"), deep, 400,
       "Testo JSON annidato oltre 64 livelli"},
      {"the client wizard", "/api/wizard?sap-language=en", "", deep, 400,
       "JSON text nested deeper than 64 levels"},
      {"a transaction of many values", "/api/tx/FB50?sap-language=en", login("ADMIN"), many, 413,
       "JSON text holding more than 200000 values"},
      {"in Italian", "/api/tx/FB50", login("ADMIN"), many, 413,
       "Testo JSON con oltre 200000 valori"},
      {"the client wizard", "/api/wizard?sap-language=en", "", many, 413,
       "JSON text holding more than 200000 values"},
  };
  for (const auto& c : cases) {
    Reply r = post(c.target, c.body, c.headers);
    ASSERT_EQ(r.status, c.status) << c.what << ": " << r.raw.substr(0, 300);
    EXPECT_EQ(json::parse(r.body)["error"], c.message) << c.what;
    ASSERT_TRUE(server->running()) << c.what;
  }
  // At the limit the body reaches the transaction, which answers with its own message.
  Reply fine = post("/api/tx/FB50", nested_lines(63), login("ADMIN"));
  EXPECT_EQ(fine.status, 200) << fine.raw;
  EXPECT_EQ(json::parse(fine.body)["type"], "E");
  EXPECT_EQ(get("/api/ping").status, 200);
}

// Header lines of `count` lines of `size` bytes each, their CR LF included.
std::string header_lines(size_t count, size_t size) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "X-Pad: " + std::string(size - 9, 'a') + "\r\n";
  return out;
}

TEST_F(EdgeOverHttp, RequestLinesAndHeadersPastTheirBoundsAreAnsweredNotHeld) {
  struct Case {
    const char* what;
    std::string request;
    int status;
    const char* message;
  } cases[] = {
      {"a request line of 70,000 bytes",
       "GET /api/clients?x=" + std::string(70000, 'a') + " HTTP/1.1\r\nHost: localhost\r\n\r\n",
       414, "Riga di richiesta oltre 65536 byte / Request line longer than 65536 bytes"},
      {"three header lines of 30,000 bytes",
       "GET /api/clients HTTP/1.1\r\nHost: localhost\r\n" + header_lines(3, 30000) + "\r\n", 431,
       "Intestazioni della richiesta oltre 65536 byte o 200 righe / Request headers larger than "
       "65536 bytes or 200 lines"},
      {"one header line of 65,500 bytes and a body",
       "POST /api/tx/SU01 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n" +
           header_lines(1, 65500) + "\r\n{}",
       431,
       "Intestazioni della richiesta oltre 65536 byte o 200 righe / Request headers larger than "
       "65536 bytes or 200 lines"},
      {"300 short header lines",
       "GET /api/clients HTTP/1.1\r\nHost: localhost\r\n" + header_lines(300, 20) + "\r\n", 431,
       "Intestazioni della richiesta oltre 65536 byte o 200 righe / Request headers larger than "
       "65536 bytes or 200 lines"},
  };
  for (const auto& c : cases) {
    Reply r = harness::send_raw(port, c.request);
    ASSERT_EQ(r.status, c.status) << c.what << ": " << r.raw.substr(0, 300);
    EXPECT_EQ(json::parse(r.body)["error"], c.message) << c.what;
  }
  // Just within the bounds the request is served.
  Reply fine = harness::send_raw(
      port, "GET /api/clients HTTP/1.1\r\nHost: localhost\r\n" + header_lines(2, 32000) + "\r\n");
  EXPECT_EQ(fine.status, 200) << fine.raw.substr(0, 300);
}

TEST_F(EdgeOverHttp, PagesOfOtherSitesChangeNothingWithTheBrowsersCredentials) {
  const std::string admin = login("ADMIN");
  const std::string su01 = R"({"id":"INTRUDER","roles":"SAP_ALL"})";
  for (const char* origin : {"https://evil.example", "null", "http://localhost.evil.example"}) {
    Reply r = post("/api/tx/SU01", su01, admin + "Origin: " + origin + "\r\n");
    EXPECT_EQ(r.status, 403) << origin << ": " << r.raw;
  }
  EXPECT_EQ(client_file().find("INTRUDER"), std::string::npos);
  // Reading stays open to them, and a development server on this machine may change data.
  EXPECT_EQ(get("/api/meta", admin + "Origin: https://evil.example\r\n").status, 200);
  json made = json::parse(
      post("/api/tx/SU01", R"({"id":"DEV"})", admin + "Origin: http://localhost:5173\r\n").body);
  EXPECT_EQ(made["type"], "S") << made;
}

TEST_F(EdgeOverHttp, ABodyInATransferCodingIsRefusedNotTakenAsEmpty) {
  Reply r = harness::send_raw(
      port, "POST /api/tx/SU01?sap-language=en HTTP/1.1\r\nHost: localhost\r\n" + login("ADMIN") +
                "Transfer-Encoding: chunked\r\n\r\n"
                "E\r\n{\"id\":\"CODED\"}\r\n0\r\n\r\n");
  EXPECT_EQ(r.status, 501) << r.raw;
  EXPECT_NE(json::parse(r.body)["error"].get<std::string>().find("Content-Length"),
            std::string::npos);
  EXPECT_EQ(client_file().find("CODED"), std::string::npos);
}

// Whether the server has closed `fd` (a read sees the end, or nothing can be sent any more).
bool closed_by_server(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
  char c;
  return recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

// Whether the server has taken off its end of the connection every byte sent on `fd`, as the
// system's table of TCP connections tells: the server's end is the one whose local address is
// this end's peer.
bool taken_by_server(int fd) {
  sockaddr_in self{}, peer{};
  socklen_t len = sizeof self;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0) return false;
  len = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
  // The table writes an address as the number it is in memory, and a port in host order.
  char local[32], remote[32];
  std::snprintf(local, sizeof local, "%08X:%04X", peer.sin_addr.s_addr, ntohs(peer.sin_port));
  std::snprintf(remote, sizeof remote, "%08X:%04X", self.sin_addr.s_addr, ntohs(self.sin_port));
  std::ifstream table("/proc/net/tcp");
  std::string line;
  while (std::getline(table, line)) {
    char l[64], r[64];
    unsigned long tx = 0, rx = 0;
    if (std::sscanf(line.c_str(), " %*d: %63s %63s %*x %lx:%lx", l, r, &tx, &rx) == 4 &&
        std::string(l) == local && std::string(r) == remote)
      return rx == 0;
  }
  return false;
}

// Waits until the server has taken every byte sent on `fd`; false after a generous limit.
bool wait_taken_by_server(int fd) {
  for (auto until = std::chrono::steady_clock::now() + 30s; !taken_by_server(fd);
       std::this_thread::sleep_for(5ms))
    if (std::chrono::steady_clock::now() > until) return false;
  return true;
}

// A server that holds at most 100,000 bytes of request bodies at once.
struct SmallBodyBudget : api_server::Running {
  void SetUp() override {
    data_folder::place_client(dir.path);
    extra_args = {"--body-budget", "100000"};
    start();
  }
};

TEST_F(EdgeOverHttp, BodiesAnnouncedAndNeverSentHoldNothing) {
  // Four of them used to take the whole budget of bodies for as long as they stayed open.
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) {
    int fd = harness::connect_to(port);
    ASSERT_GE(fd, 0);
    harness::send_text(fd, "POST /api/tx/BP HTTP/1.1\r\nHost: localhost\r\n" + login("ADMIN") +
                               "Content-Length: 50000000\r\n\r\n");
    idle.push_back(fd);
  }
  for (int fd : idle) ASSERT_TRUE(wait_taken_by_server(fd)) << "their headers have been read";
  Reply r = post("/api/tx/SU01", R"({"id":"AFTER"})", login("ADMIN"));
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(json::parse(r.body)["type"], "S") << r.body;
  for (int fd : idle) close(fd);
}

TEST_F(SmallBodyBudget, BodiesPastTheBudgetGet503AndNothingElseSuffers) {
  // A client that sends most of a large body and is slow to send the rest.
  const std::string body = "{\"name\":\"" + std::string(79980, 'x') + "\"}";
  const size_t first = 79000;
  auto open_slow = [&] {
    int fd = harness::connect_to(port);
    harness::send_text(fd, "POST /api/tx/BP HTTP/1.1\r\nHost: localhost\r\n" + login("ADMIN") +
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                               body.substr(0, first));
    return fd;
  };
  int slow = open_slow();
  ASSERT_GE(slow, 0);
  // Once the server has read what it sent, a second large body does not fit beside it. (On a
  // crowded machine the system may refuse the slow connection a thread; it is then sent again.)
  // Under a sanitizer with many servers running, a slow connection has been seen never to reach
  // the budget at all; one that has not within a few seconds is opened anew.
  Reply refused;
  auto until = std::chrono::steady_clock::now() + 30s;
  auto opened = std::chrono::steady_clock::now();
  while (refused.status != 503 && std::chrono::steady_clock::now() < until) {
    if (closed_by_server(slow, 0ms) || std::chrono::steady_clock::now() - opened > 3s) {
      close(slow);
      slow = open_slow();
      opened = std::chrono::steady_clock::now();
    }
    refused = post("/api/tx/BP?sap-language=en", std::string(30000, ' '), login("ADMIN"));
  }
  ASSERT_EQ(refused.status, 503) << refused.raw;
  EXPECT_EQ(refused.header("Retry-After"), "1");
  EXPECT_EQ(json::parse(refused.body)["error"],
            "Server occupato a ricevere altri dati: riprovare tra poco / The server is busy "
            "receiving other data: try again shortly");
  // Requests with small bodies or none are served meanwhile.
  EXPECT_EQ(get("/api/meta", login("ADMIN")).status, 200);
  EXPECT_EQ(tx("SU01", {{"id", "SMALL"}}, login("ADMIN"))["type"], "S");

  // The slow body arrives whole and is handled; its share is given back.
  harness::send_text(slow, body.substr(first));
  Reply done = harness::parse_reply(harness::read_all(slow));
  close(slow);
  EXPECT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(json::parse(done.body)["type"], "E");  // a partner needs a role
  Reply again = post("/api/tx/BP", std::string(30000, ' '), login("ADMIN"));
  EXPECT_EQ(again.status, 200) << again.raw;
}

// A server that wants each request whole within 2 seconds.
struct TwoSecondRequests : api_server::Running {
  void SetUp() override {
    data_folder::place_client(dir.path);
    extra_args = {"--request-seconds", "2"};
    start();
  }
};

// The limit runs from when the request began, to the millisecond, whatever the turn of the wall
// clock's second: connections opened at each tenth of a second, each sending a header line every
// tenth of a second and never the end of its headers, are all dropped at two seconds. Every line
// keeps a connection from its idle limit, so only the request's own limit can end it.
TEST_F(TwoSecondRequests, ATricklingRequestIsDroppedAtItsLimitWhereverInItsSecondItBegan) {
  using Clock = std::chrono::steady_clock;
  const auto second = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now());
  std::vector<std::future<std::optional<Clock::duration>>> lasted;
  for (int tenth = 0; tenth < 10; ++tenth) {
    lasted.push_back(std::async(std::launch::async, [&, tenth] {
      std::this_thread::sleep_until(second + 50ms + tenth * 100ms);
      // Taken before the server can have seen the connection, so never later than its start.
      const auto opened = Clock::now();
      int fd = harness::connect_to(port);
      std::optional<Clock::duration> took;
      if (fd < 0) return took;
      harness::send_text(fd, "GET /api/clients HTTP/1.1\r\nHost: localhost\r\n");
      for (int line = 0; !took && Clock::now() - opened < 20s; ++line) {
        harness::send_text(fd, "X-Trickle-" + std::to_string(line) + ": a\r\n");
        if (closed_by_server(fd, 100ms)) took = Clock::now() - opened;
      }
      close(fd);
      return took;
    }));
  }
  for (int tenth = 0; tenth < 10; ++tenth) {
    std::optional<Clock::duration> took = lasted[tenth].get();
    ASSERT_TRUE(took) << "opened at ." << tenth << "5 s, never dropped";
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*took).count();
    EXPECT_GE(*took, 1900ms) << "opened at ." << tenth << "5 s, dropped after " << ms << " ms";
    // Generous, for a busy machine: a wait not cut to what is left would run to 20 s.
    EXPECT_LT(*took, 4s) << "opened at ." << tenth << "5 s, dropped after " << ms << " ms";
  }
  EXPECT_EQ(get("/api/clients").status, 200);
}

// A server that wants each request whole within 2 seconds and keeps at most 4 connections open.
struct TightConnections : api_server::Running {
  void SetUp() override {
    data_folder::place_client(dir.path);
    extra_args = {"--request-seconds", "2", "--max-connections", "4"};
    start();
  }
};

TEST_F(TightConnections, IdleSocketsMakeRoomForNewClients) {
  std::vector<int> idle;
  for (int i = 0; i < 4; ++i) {
    int fd = harness::connect_to(port);
    ASSERT_GE(fd, 0);
    harness::send_text(fd, "GET /api/clients HTTP/1.1\r\n");
    idle.push_back(fd);
    // Read, so in the table, before the next one comes.
    ASSERT_TRUE(wait_taken_by_server(fd));
  }
  Reply r = get("/api/clients");
  EXPECT_EQ(r.status, 200) << r.raw;
  // One waiting socket made room, and only one. Which one is the oldest depends on the order
  // in which their threads reached the table, which a busy machine may shuffle.
  int closed = 0;
  auto until = std::chrono::steady_clock::now() + 20s;
  while (closed == 0 && std::chrono::steady_clock::now() < until) {
    closed = 0;
    for (int fd : idle) closed += closed_by_server(fd, 0ms) ? 1 : 0;
    if (closed == 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(closed, 1);
  for (int fd : idle) close(fd);
}

TEST(StartUpOverHttp, AFileWhereTheDataFolderShouldBeIsSaidPlainly) {
  TempDir dir;
  spill((dir.path / "data").string(), "not a folder");
  harness::Server s(dir.path, harness::kQuietStart);
  uint16_t port = s.port();
  ASSERT_NE(port, 0) << s.output();
  ASSERT_TRUE(s.wait_for("no client can be read or saved.\n")) << s.output();
  EXPECT_NE(s.output().find("ATTENZIONE: la cartella dei dati "), std::string::npos);
  EXPECT_NE(s.output().find("nessun client si può leggere o salvare.\n"), std::string::npos);
  for (const char* target : {"/api/ping", "/api/login"}) {
    Reply r = harness::request(port, "GET", target);
    EXPECT_EQ(r.status, 503) << r.raw;
    std::string error = json::parse(r.body)["error"];
    EXPECT_EQ(error.rfind("Client 100 non disponibile: la cartella dei dati ", 0), 0u) << error;
    EXPECT_NE(error.find("/ Client 100 not available: the data folder "), std::string::npos)
        << error;
  }
  Reply wizard = harness::request(port, "POST", "/api/wizard", R"({"client":"200"})");
  EXPECT_EQ(wizard.status, 503) << wizard.raw;
  EXPECT_EQ(slurp((dir.path / "data").string()), "not a folder");
}

TEST(StartUpOverHttp, LeftoversOfAnInterruptedSaveAreRemoved) {
  TempDir dir;
  data_folder::place_client(dir.path);
  const std::string data = (dir.path / "data").string();
  std::string whole = slurp(data + "/client-100.json");
  spill(data + "/client-100.tmp", whole.substr(0, whole.size() / 2));
  spill(data + "/client-200.tmp", "{\"ver");
  spill(data + "/notes.tmp", "mine");
  harness::Server s(dir.path, harness::kQuietStart);
  ASSERT_NE(s.port(), 0) << s.output();
  EXPECT_FALSE(std::filesystem::exists(data + "/client-100.tmp"));
  EXPECT_FALSE(std::filesystem::exists(data + "/client-200.tmp"));
  EXPECT_TRUE(std::filesystem::exists(data + "/notes.tmp"));
  EXPECT_EQ(slurp(data + "/client-100.json"), whole);
  EXPECT_EQ(s.output().find("WARNING"), std::string::npos);
  EXPECT_EQ(harness::request(s.port(), "GET", "/api/ping").status, 200);
}

}  // namespace
