/*
 * Exercises the transaction that creates and changes users, both on input it accepts and on input
 * it must refuse. Each test runs it against a client state and then inspects the users left there,
 * because the message alone does not prove what was stored. Steps within a test build on one
 * another through that shared state, so their order matters.
 */
#include "admin/users.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"
#include "util/password.h"

namespace {

using fixture::Client;
using fixture::expect_refusals;
using nlohmann::json;

// The input mixes a comma with a blank, a semicolon and a no-break space as separators. The four
// names come out in upper case and in the order given, and the repeated SAP_ALL is kept twice.
TEST(Su01, ReadsRolesInAnySeparatorAndCase) {
  Client run;
  Result<TxResult> r =
      run(tx_su01, {{"id", "mario"}, {"roles", "sap_br_cfo, SAP_ALL;sap_com_api\u00a0SAP_ALL"}});
  ASSERT_TRUE(r) << r.error();
  // A new user is appended, so it is the last one. With no password given it receives the initial
  // one.
  const User& u = run.s.users.back();
  EXPECT_EQ(u.id, "MARIO");
  EXPECT_EQ(u.roles, (std::vector<std::string>{"SAP_BR_CFO", "SAP_ALL", "SAP_COM_API", "SAP_ALL"}));
  EXPECT_EQ(u.pwd, kInitialPassword);
  EXPECT_EQ(r->message, "Utente MARIO creato");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_TRUE(r->calc.empty());
}

TEST(Su01, RefusesBadInputAndChangesNothing) {
  LangScope en(Lang::en);
  State start = fixture::client();
  start.users.push_back(fixture::user("ADMIN", {"SAP_ALL"}));
  // The empty piece in "sap_all,,sap_al" is skipped, so the refusal names SAP_AL. The password is
  // built with an explicit length of 3, since a plain literal would end before its NUL. ADMIN can
  // be refused as the last holder only because the start state has no other user with SAP_ALL.
  expect_refusals(
      tx_su01, start,
      {
          {{{"roles", "SAP_ALL"}}, "Fill in required entry field 'User'"},
          {{{"id", "X"}, {"roles", "SAP_BR_CFO SAP_BR_FOO"}}, "Role SAP_BR_FOO does not exist"},
          {{{"id", "ADMIN"}, {"roles", "sap_all,,sap_al"}}, "Role SAP_AL does not exist"},
          {{{"id", "eve:x"}, {"roles", "SAP_ALL"}}, "User ID EVE:X must not contain \":\""},
          {{{"id", ":"}}, "User ID : must not contain \":\""},
          {{{"id", "X"}, {"pwd", std::string("pw\0", 3)}},
           "The password must not contain the character NUL"},
          {{{"id", "admin"}, {"roles", "SAP_BR_CFO"}},
           "ADMIN is the last user holding SAP_ALL: the client would be left without an "
           "administrator. Give SAP_ALL to another user first"},
      });
}

TEST(Su01, SapAllMovesOnlyWhileAnotherUserHoldsIt) {
  LangScope en(Lang::en);
  Client run;
  run.s.users = {fixture::user("ADMIN", {"SAP_ALL"}), fixture::user("EVA", {"SAP_BR_CFO"})};
  // Keeping SAP_ALL among other roles, or changing only the password, keeps an administrator.
  ASSERT_TRUE(run(tx_su01, {{"id", "ADMIN"}, {"roles", "SAP_BR_CFO SAP_ALL"}}));
  ASSERT_TRUE(run(tx_su01, {{"id", "ADMIN"}, {"pwd", "new"}}));
  // EVA must receive SAP_ALL before ADMIN gives it up. With these two steps swapped, ADMIN would
  // be the last holder and the change would be refused.
  ASSERT_TRUE(run(tx_su01, {{"id", "EVA"}, {"roles", "SAP_ALL"}}));
  ASSERT_TRUE(run(tx_su01, {{"id", "ADMIN"}, {"roles", "SAP_BR_CFO"}}));
  Result<TxResult> last = run(tx_su01, {{"id", "EVA"}, {"roles", "SAP_BR_CFO"}});
  ASSERT_FALSE(last);
  EXPECT_EQ(last.error(),
            "EVA is the last user holding SAP_ALL: the client would be left without an "
            "administrator. Give SAP_ALL to another user first");
  // The refused change leaves EVA's roles as they were.
  EXPECT_EQ(run.s.users[1].roles, std::vector<std::string>{"SAP_ALL"});
}

TEST(Su01, ChangesOnlyWhatIsFilled) {
  LangScope en(Lang::en);
  Client run;
  User old = fixture::user("ANNA", {"SAP_BR_CFO"});
  old.name = "Anna";
  old.pwd = "secret";
  old.desc = "Controller";
  run.s.users = {old, fixture::user("BRUNO", {})};

  // Only the id is filled, and in lower case. It still finds ANNA, and the whole record must stay
  // equal to the old one.
  Result<TxResult> r = run(tx_su01, {{"id", "anna"}});
  EXPECT_EQ(r->message, "User ANNA changed");
  EXPECT_EQ(run.s.users[0], old);

  ASSERT_TRUE(
      run(tx_su01, {{"id", "ANNA"}, {"name", "Anna B."}, {"pwd", "new"}, {"roles", "sap_all"}}));
  // Starting from a copy of the old record means the description, which the request omits, must
  // survive. The roles are replaced, not added to.
  User want = old;
  want.name = "Anna B.";
  want.pwd = "new";
  want.roles = {"SAP_ALL"};
  EXPECT_EQ(run.s.users[0], want);
  EXPECT_EQ(run.s.users.size(), 2u);
}

}  // namespace
