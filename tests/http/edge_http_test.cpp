// The real program under hostile and careless input at its edge: bodies nested past any use,
// logons that must not hold other users up or tell which ids exist, pages of other sites, bodies
// in a coding the reader does not speak, and more body bytes than the server will hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http/api_server.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;

using EdgeOverHttp = api_server::Running;

std::string nested_lines(size_t depth) {
  return "{\"lines\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

TEST_F(EdgeOverHttp, BodiesNestedTooDeepAreRefusedAndTheServerStaysUp) {
  // 130,000 levels in 260 KB used to overflow a connection thread's stack and end the program.
  const std::string deep = nested_lines(130000);
  struct Case {
    const char* what;
    std::string target, headers;
    const char* message;
  } cases[] = {
      {"a transaction", "/api/tx/FB50?sap-language=en", login("ADMIN"),
       "JSON text nested deeper than 64 levels"},
      {"a transaction in Italian", "/api/tx/FB50", login("ADMIN"),
       "Testo JSON annidato oltre 64 livelli"},
      {"the client wizard", "/api/wizard?sap-language=en", "",
       "JSON text nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    Reply r = post(c.target, deep, c.headers);
    ASSERT_EQ(r.status, 400) << c.what << ": " << r.raw.substr(0, 300);
    EXPECT_EQ(json::parse(r.body)["error"], c.message) << c.what;
    ASSERT_TRUE(server->running()) << c.what;
  }
  // At the limit the body reaches the transaction, which answers with its own message.
  Reply fine = post("/api/tx/FB50", nested_lines(63), login("ADMIN"));
  EXPECT_EQ(fine.status, 200) << fine.raw;
  EXPECT_EQ(json::parse(fine.body)["type"], "E");
  EXPECT_EQ(get("/api/ping").status, 200);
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

// A server that holds at most 100,000 bytes of request bodies at once.
struct SmallBodyBudget : api_server::Running {
  void SetUp() override {
    api_server::place_client(dir, "100");
    extra_args = {"--body-budget", "100000"};
    start();
  }
};

TEST_F(SmallBodyBudget, BodiesPastTheBudgetGet503AndNothingElseSuffers) {
  // A client that announces a large body and is slow to send it.
  int slow = harness::connect_to(port);
  ASSERT_GE(slow, 0);
  const std::string body = "{\"name\":\"" + std::string(79980, 'x') + "\"}";
  harness::send_text(slow, "POST /api/tx/BP HTTP/1.1\r\nHost: localhost\r\n" + login("ADMIN") +
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                               body.substr(0, 1000));
  // Once the server has read its headers, a second large body does not fit beside it.
  Reply refused;
  for (int i = 0; i < 100 && refused.status != 503; ++i)
    refused = post("/api/tx/BP?sap-language=en", std::string(30000, ' '), login("ADMIN"));
  ASSERT_EQ(refused.status, 503) << refused.raw;
  EXPECT_EQ(refused.header("Retry-After"), "1");
  EXPECT_EQ(json::parse(refused.body)["error"],
            "The server is busy receiving other data: try again shortly");
  // Requests with small bodies or none are served meanwhile.
  EXPECT_EQ(get("/api/meta", login("ADMIN")).status, 200);
  EXPECT_EQ(tx("SU01", {{"id", "SMALL"}}, login("ADMIN"))["type"], "S");

  // The slow body arrives whole and is handled; its share is given back.
  harness::send_text(slow, body.substr(1000));
  Reply done = harness::parse_reply(harness::read_all(slow));
  close(slow);
  EXPECT_EQ(done.status, 200) << done.raw;
  EXPECT_EQ(json::parse(done.body)["type"], "E");  // a partner needs a role
  Reply again = post("/api/tx/BP", std::string(30000, ' '), login("ADMIN"));
  EXPECT_EQ(again.status, 200) << again.raw;
}

}  // namespace
