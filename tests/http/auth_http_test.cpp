// Logging on to the real program: every form of the Basic header a client may send, users of
// another client, the 401 reply in both languages, and a password change that takes effect at
// once although successful logons are remembered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http/api_server.h"
#include "util/password.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;

// ASSERT_* needs a function returning void, which is why the helper returns nothing. A failure
// inside it leaves the helper alone, not the test that called it.
struct AuthOverHttp : api_server::Running {
  // Client 200, made through the wizard, with a user of its own.
  void add_client_200_with_user(const std::string& id, const std::string& password) {
    Reply made = post("/api/wizard", R"({"client":"200","mode":"empty","client_name":"Altro"})");
    ASSERT_NE(made.body.find("\"ok\":true"), std::string::npos) << made.raw;
    // The ADMIN logon is sent with sap-client 200, so the user is created in the new client.
    // Without that header the request would not name client 200, and the two cases for OTHER below
    // would lose their meaning.
    json r = tx("SU01", {{"id", id}, {"pwd", password}, {"roles", "SAP_BR_CFO"}, {"name", "X"}},
                login("ADMIN") + "sap-client: 200\r\n");
    ASSERT_EQ(r["type"], "S") << r;
  }
};

TEST_F(AuthOverHttp, LogonByEveryHeaderFormTheSchemeAllows) {
  add_client_200_with_user("OTHER", "Altro-123");
  const std::string token = credentials::base64("STUDENT:" + std::string(kInitialPassword));
  // Two padding characters mean the credentials' length leaves 1 when divided by 3. Without them
  // the next line would cut real characters instead of padding.
  ASSERT_EQ(token.substr(token.size() - 2), "==");
  std::string unpadded = token.substr(0, token.size() - 2);
  // Base64 is read in groups of four characters: the space after 5 characters falls inside the
  // second group, the tab after 12 falls between the third and the fourth.
  std::string spaced = token.substr(0, 5) + " " + token.substr(5, 7) + "\t" + token.substr(12);
  struct Case {
    const char* what;
    std::string headers;
    const char* client;
    const char* id;  // the user logged on, as stored; nullptr for a refusal
  } cases[] = {
      {"canonical", "Authorization: Basic " + token + "\r\n", "100", "STUDENT"},
      {"scheme in small letters", "authorization: basic " + token + "\r\n", "100", "STUDENT"},
      {"header name in capitals", "AUTHORIZATION: Basic " + token + "\r\n", "100", "STUDENT"},
      {"user id in small letters", login("student"), "100", "STUDENT"},
      {"without padding", "Authorization: Basic " + unpadded + "\r\n", "100", "STUDENT"},
      {"blanks inside and around", "Authorization: Basic   " + spaced + "  \r\n", "100", "STUDENT"},
      {"scheme in capitals", "Authorization: BASIC " + token + "\r\n", "100", nullptr},
      {"another scheme", "Authorization: Bearer " + token + "\r\n", "100", nullptr},
      {"scheme alone", "Authorization: Basic\r\n", "100", nullptr},
      {"wrong password", login("STUDENT", "Quartio7"), "100", nullptr},
      {"password in another case", login("STUDENT", "quartio6"), "100", nullptr},
      {"unknown user", login("NOBODY"), "100", nullptr},
      {"two headers, the first wrong", login("STUDENT", "wrong") + login("STUDENT"), "100",
       nullptr},
      {"two headers, the first right", login("STUDENT") + login("STUDENT", "wrong"), "100",
       "STUDENT"},
      {"a user of another client", login("OTHER", "Altro-123"), "100", nullptr},
      {"that user in its own client", login("OTHER", "Altro-123"), "200", "OTHER"},
      {"no header", "", "100", nullptr},
  };
  for (const auto& c : cases) {
    // The client travels in the query, so the headers of a case hold its credentials alone.
    Reply r = post(std::string("/api/login?sap-client=") + c.client, "", c.headers);
    // The expected status follows from the id: nullptr means 401, a name means 200. It is an
    // ASSERT so that the body of an unexpected refusal is never searched for a user.
    ASSERT_EQ(r.status, c.id ? 200 : 401) << c.what << ": " << r.raw;
    if (c.id) {
      EXPECT_EQ(json::parse(r.body)["user"]["id"], c.id) << c.what;
    }
  }
}

TEST_F(AuthOverHttp, UnauthorizedReplyInBothLanguages) {
  // The rows fix how the language is chosen: Italian when nothing is said, then the query
  // parameter, then Accept-Language, with X-ZB-Lang winning when both headers are present.
  struct Case {
    const char* target;
    const char* headers;
    const char* body;
  } cases[] = {
      {"/api/login", "", "{\"error\":\"Autenticazione richiesta (utente/password)\"}"},
      {"/api/meta?sap-language=EN", "", "{\"error\":\"Authentication required (user/password)\"}"},
      {"/api/kpi", "Accept-Language: en-US,en\r\n",
       "{\"error\":\"Authentication required (user/password)\"}"},
      {"/api/tables", "X-ZB-Lang: it\r\nAccept-Language: en\r\n",
       "{\"error\":\"Autenticazione richiesta (utente/password)\"}"},
  };
  for (const auto& c : cases) {
    Reply r = get(c.target, c.headers);
    EXPECT_EQ(r.status, 401) << c.target;
    EXPECT_EQ(r.body, c.body) << c.target;
    EXPECT_EQ(r.header("www-authenticate"), "Basic realm=\"Zelbo\"");
    EXPECT_EQ(r.header("content-type"), "application/json");
  }
}

TEST_F(AuthOverHttp, ChangedPasswordTakesEffectAtOnce) {
  // This logon must succeed first: it gives the server an old password to remember, which the 401
  // after the change shows is no longer accepted.
  ASSERT_EQ(post("/api/login", "", login("STUDENT")).status, 200);
  json r = tx("SU01", {{"id", "STUDENT"}, {"pwd", "Nuova-456"}}, login("ADMIN"));
  ASSERT_EQ(r["type"], "S") << r;
  EXPECT_EQ(post("/api/login", "", login("STUDENT")).status, 401);
  EXPECT_EQ(post("/api/login", "", login("STUDENT", "Nuova-456")).status, 200);
  // The new password must not be readable as plain text in the client file.
  EXPECT_EQ(client_file().find("Nuova-456"), std::string::npos);
  // A restarted program has no logons remembered in memory, so the same two answers must now come
  // from what was saved.
  restart();
  EXPECT_EQ(post("/api/login", "", login("STUDENT")).status, 401);
  EXPECT_EQ(post("/api/login", "", login("STUDENT", "Nuova-456")).status, 200);
}

}  // namespace
