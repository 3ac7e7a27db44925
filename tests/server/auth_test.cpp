// Basic authentication against a client's users, sealed and clear passwords alike.
#include "http/auth.h"

#include <gtest/gtest.h>

#include "util/lang.h"
#include "util/password.h"

namespace {

// "STUDENT:Quartio6" in standard Base64.
constexpr const char* kToken = "U1RVREVOVDpRdWFydGlvNg==";

std::vector<User> users() {
  return {
      {"STUDENT", "Studente", seal_password("Quartio6"), {"SAP_BR_CFO"}, ""},
      {"student", "Second", "other", {"X"}, ""},
      {"CLEAR", "Clear", "pa:ss", {}, ""},
  };
}

TEST(Base64Decode, BothAlphabetsAndIgnoredBytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"U1RVREVOVDpRdWFydGlvNg==", "STUDENT:Quartio6"},
      {"U1RVREVOVDpRdWFydGlvNg", "STUDENT:Quartio6"},
      {" U1RV\nREVO VDpR dWFydGlvNg= ", "STUDENT:Quartio6"},
      {"-_-_", "\xFB\xFF\xBF"},
      {"+/+/", "\xFB\xFF\xBF"},
      {"", ""},
      {"QQ", "A"},
      {"Q", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(base64_decode(c.in), c.out) << c.in;
}

TEST(BasicAuth, AcceptsTheTokenInEveryFormTheHeaderAllows) {
  auto us = users();
  struct Case {
    HeaderList headers;
    const char* user;  // expected name, or nullptr for nothing
  } cases[] = {
      {{{"authorization", std::string("Basic ") + kToken}}, "Studente"},
      {{{"Authorization", std::string("basic ") + kToken}}, "Studente"},
      {{{"authorization", "Basic   U1RVREVOVDpRdWFydGlvNg  "}}, "Studente"},
      {{{"authorization", "Basic " + std::string("c3R1ZGVudDpRdWFydGlvNg==")}},
       "Studente"},                                              // student:
      {{{"authorization", "Basic Q0xFQVI6cGE6c3M="}}, "Clear"},  // CLEAR:pa:ss
      {{{"authorization", std::string("BASIC ") + kToken}}, nullptr},
      {{{"authorization", std::string("Bearer ") + kToken}}, nullptr},
      {{{"authorization", std::string("Basic\t") + kToken}}, nullptr},
      {{{"authorization", "Basic"}}, nullptr},
      {{{"authorization", "Basic U1RVREVOVDpxdWFydGlvNg=="}}, nullptr},  // quartio6
      {{{"authorization", "Basic U1RVREVOVA=="}}, nullptr},              // no ":"
      {{{"authorization", "Basic /w=="}}, nullptr},                      // not UTF-8
      {{{"authorization", "Basic U1RVREVOVDpPdGhlcg=="},
        {"authorization", std::string("Basic ") + kToken}},
       nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    auto u = basic_auth(us, c.headers);
    if (c.user) {
      ASSERT_TRUE(u) << c.headers.front().second;
      EXPECT_EQ(u->name, c.user);
    } else {
      EXPECT_FALSE(u) << (c.headers.empty() ? "" : c.headers.front().second);
    }
  }
  // The second user matches by id ignoring case, once its own password is given.
  auto second = basic_auth(us, {{"authorization", "Basic U1RVREVOVDpvdGhlcg=="}});  // STUDENT:other
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, "student");
  EXPECT_FALSE(basic_auth({}, {{"authorization", std::string("Basic ") + kToken}}));
}

TEST(UnauthorizedResponse, ChallengeAndMessageInTheThreadsLanguage) {
  set_lang(Lang::en);
  Response en = unauthorized_response();
  set_lang(Lang::it);
  Response it = unauthorized_response();
  EXPECT_EQ(en.status, 401);
  EXPECT_FALSE(en.changed);
  EXPECT_EQ(en.headers, (HeaderList{{"www-authenticate", "Basic realm=\"Zelbo\""},
                                    {"content-type", "application/json"}}));
  EXPECT_EQ(en.body, "{\"error\":\"Authentication required (user/password)\"}");
  EXPECT_EQ(it.body, "{\"error\":\"Autenticazione richiesta (utente/password)\"}");
}

}  // namespace
