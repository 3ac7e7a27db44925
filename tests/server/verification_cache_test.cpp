// The memory of successful password verifications: a second logon with the same credentials
// costs no derivation, and nothing remembered lets a wrong or an outdated password through.
#include <gtest/gtest.h>

#include "http/auth.h"
#include "support/credentials.h"
#include "util/password.h"

namespace {

HeaderList as(std::string_view user, std::string_view password) {
  return {{"authorization", credentials::basic(user, password)}};
}

TEST(VerificationCache, SameCredentialsDeriveOnceAndChangesMiss) {
  std::vector<User> users = {{"STUDENT", "Studente", seal_password("Primo-1"), {"X"}, ""}};
  ASSERT_TRUE(is_sealed_password(users[0].pwd));

  uint64_t start = password_derivations();
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Primo-1"), "100"));
  EXPECT_EQ(password_derivations(), start + 1);
  // Another case of the user id is the same logon.
  ASSERT_TRUE(basic_auth(users, as("student", "Primo-1"), "100"));
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Primo-1"), "100"));
  EXPECT_EQ(password_derivations(), start + 1);

  // A wrong password is verified, and refused, every time.
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "primo-1"), "100"));
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "primo-1"), "100"));
  EXPECT_EQ(password_derivations(), start + 3);

  // The same users in another client are verified anew.
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Primo-1"), "200"));
  EXPECT_EQ(password_derivations(), start + 4);

  // A changed password: the old one is refused at once, the new one derives once.
  users[0].pwd = seal_password("Secondo-2");
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "Primo-1"), "100"));
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Secondo-2"), "100"));
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Secondo-2"), "100"));
  EXPECT_EQ(password_derivations(), start + 6);

  // The same password sealed again (a new salt) is a new stored form.
  users[0].pwd = seal_password("Secondo-2");
  ASSERT_TRUE(basic_auth(users, as("STUDENT", "Secondo-2"), "100"));
  EXPECT_EQ(password_derivations(), start + 7);
}

TEST(VerificationCache, RememberedLogonOfOneUserOpensNoOther) {
  std::string sealed = seal_password("Comune-3");
  std::vector<User> users = {{"ALFA", "", sealed, {}, ""}, {"BETA", "", sealed, {}, ""}};
  auto alfa = basic_auth(users, as("ALFA", "Comune-3"), "100");
  ASSERT_TRUE(alfa);
  EXPECT_EQ(alfa->id, "ALFA");
  uint64_t start = password_derivations();
  // BETA shares ALFA's stored form and password, yet its logon is its own.
  auto beta = basic_auth(users, as("BETA", "Comune-3"), "100");
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->id, "BETA");
  EXPECT_EQ(password_derivations(), start + 1);
  EXPECT_FALSE(basic_auth(users, as("GAMMA", "Comune-3"), "100"));
}

TEST(VerificationCache, UnknownIdsCostWhatWrongPasswordsCost) {
  std::vector<User> users = {{"STUDENT", "Studente", seal_password("Primo-1"), {"X"}, ""}};
  (void)basic_auth(users, as("NOBODY", "warm-up"), "100");  // the decoy is sealed once
  uint64_t start = password_derivations();
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "wrong"), "100"));
  EXPECT_EQ(password_derivations(), start + 1);
  EXPECT_FALSE(basic_auth(users, as("NOBODY", "wrong"), "100"));
  EXPECT_EQ(password_derivations(), start + 2);
  EXPECT_FALSE(basic_auth({}, as("NOBODY", "wrong"), "100"));
  EXPECT_EQ(password_derivations(), start + 3);
}

TEST(VerificationCache, OneRequestDerivesARefusalOnce) {
  std::vector<User> users = {{"STUDENT", "Studente", seal_password("Primo-1"), {"X"}, ""}};
  uint64_t start = password_derivations();
  {
    LogonScope request;
    EXPECT_FALSE(basic_auth(users, as("STUDENT", "wrong"), "100"));
    EXPECT_FALSE(basic_auth(users, as("STUDENT", "wrong"), "100"));
    EXPECT_EQ(password_derivations(), start + 1);
    // Another password, or the same one against a new stored form, is a check of its own.
    EXPECT_FALSE(basic_auth(users, as("STUDENT", "other"), "100"));
    users[0].pwd = seal_password("wrong");
    EXPECT_TRUE(basic_auth(users, as("STUDENT", "wrong"), "100"));
    EXPECT_EQ(password_derivations(), start + 3);
  }
  users[0].pwd = seal_password("Primo-1");
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "wrong"), "100"));
  EXPECT_FALSE(basic_auth(users, as("STUDENT", "wrong"), "100"));
  EXPECT_EQ(password_derivations(), start + 5);
}

}  // namespace
