/*
 * Checks the role list and the activity log reports by comparing their rows, titles and messages
 * with exact expected values. The role list is called directly with a context built by a small
 * helper, while the log tests mostly go through run_transaction, so that real user creations fill
 * the log the report then reads. The language is set by scope objects before each call, because
 * the message, the title and some cells depend on it. Row order matters throughout, since the rows
 * are addressed by index.
 */
#include "admin/reports.h"

#include <gtest/gtest.h>

#include "registry/run.h"
#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace {

using nlohmann::json;

// PFCG walks the catalog that its context names, as the dispatcher gives it.
TxResult pfcg(const State& s) {
  const ReportCtx ctx{"ADMIN", "2025-03-15", s, transaction_table()};
  Result<TxResult> r = tx_pfcg(ctx, json::object(), "");
  EXPECT_TRUE(r) << r.error();
  // After a refusal the expectation above has already marked the test as failed, and the empty
  // result only gives the caller something to return.
  return r ? std::move(*r) : TxResult{};
}

TEST(Pfcg, ListsEveryRoleWithItsGrantsAndHolders) {
  LangScope en(Lang::en);
  State s;
  // CARLA's role is in lower case on purpose. Role names are compared exactly here, so she is
  // missing from row 12, where ANNA stands alone.
  s.users = {fixture::user("ANNA", {"SAP_BR_CFO", "SAP_BR_HR_ADMIN"}),
             fixture::user("BRUNO", {"SAP_BR_HR_ADMIN"}), fixture::user("CARLA", {"sap_br_cfo"})};
  TxResult r = pfcg(s);
  EXPECT_EQ(r.type, 'I');
  EXPECT_EQ(r.message, "15 rows selected");
  EXPECT_EQ(r.main->title, "Business roles");
  EXPECT_EQ(r.main->cols, (std::vector<ReportCol>{{"role", "Ruolo/Role", 's'},
                                                  {"desc", "Descrizione/Description", 's'},
                                                  {"tx", "Transazioni/Transactions", 's'},
                                                  {"users", "Utenti/Users", 's'}}));
  const auto& rows = fixture::rows(r);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[11], (json{{"desc", "HR administrator"},
                            {"role", "SAP_BR_HR_ADMIN"},
                            {"tx", "FB03 PA30 PC00 PA20"},
                            {"users", "ANNA, BRUNO"}}));
  EXPECT_EQ(rows[12]["users"], "ANNA");
  EXPECT_EQ(rows[13]["users"], "") << "nobody holds SAP_ALL";
  EXPECT_EQ(rows[14], (json{{"desc", "API communication user"},
                            {"role", "SAP_COM_API"},
                            {"tx", "OData / SOAP"},
                            {"users", ""}}));
  EXPECT_TRUE(r.docs.empty());
  EXPECT_TRUE(r.calc.empty());
  EXPECT_TRUE(r.data.is_null());

  // From here the same state is read again in Italian. The state holds no rendered text, so the
  // message, title and role descriptions must follow the new language.
  LangScope it(Lang::it);
  TxResult ri = pfcg(s);
  EXPECT_EQ(ri.message, "15 righe selezionate");
  EXPECT_EQ(ri.main->title, "Ruoli business");
  EXPECT_EQ(fixture::rows(ri)[0]["desc"], "Contabile generale");
}

TEST(Sm20, ShowsTheLogNewestFirstWithoutAddingToIt) {
  LangScope en(Lang::en);
  State s = fixture::client();
  TxResult empty = fixture::report(tx_sm20, s);
  EXPECT_EQ(empty.message, "0 rows selected");
  EXPECT_EQ(empty.main->title, "Activity log (SM20)");
  EXPECT_TRUE(fixture::rows(empty).empty());

  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // The id is also the last character of the timestamp, giving 10:00:0A, 0B and 0C. These are not
  // real times, but they tell the three entries apart and show that the report prints the stored
  // text unchanged.
  for (const char* id : {"A", "B", "C"}) {
    ASSERT_TRUE(run_transaction(s, admin, "SU01", {{"id", id}}, "2025-03-15",
                                std::string("2025-03-15T10:00:0") + id));
  }
  Result<TxRun> first = run_transaction(s, admin, "SM20", {}, "2025-03-15", "later");
  // The second run would show a fourth row if the first had logged itself. Equal rows and a log
  // still of three entries prove that it does not.
  Result<TxRun> second = run_transaction(s, admin, "SM20", {}, "2025-03-15", "later");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->result.message, "3 rows selected");
  const auto& rows = fixture::rows(first->result);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (json{{"msg", "User C created"},
                           {"ts", "2025-03-15T10:00:0C"},
                           {"tx", "SU01"},
                           {"user", "ADMIN"}}));
  EXPECT_EQ(rows[2]["msg"], "User A created");
  EXPECT_EQ(fixture::rows(second->result), rows);
  EXPECT_EQ(s.log.size(), 3u);

  LangScope it(Lang::it);
  EXPECT_EQ(fixture::report(tx_sm20, s).main->title, "Registro attività (SM20)");
}

// Runs made in one language read in the other one's log, whichever of the two wrote them; an
// entry of an older file, which holds the one text its run wrote, reads as it was written.
TEST(Sm20, ShowsEveryEntryInTheLanguageOfWhoeverLooks) {
  State s = fixture::client();
  // The last field is left empty, as in an entry with a single text. It is the oldest entry, so it
  // comes last in both expected lists.
  s.log.push_back(LogEntry{"2025-03-14T09:00:00", "OLD", "FB50", "Documento 1 registrato", ""});
  const User admin = fixture::user("ADMIN", {"SAP_ALL"});
  // User A is created in English and B in Italian, so each expected list contains one entry
  // written in the other language.
  for (auto [id, lang] : {std::pair{"A", Lang::en}, std::pair{"B", Lang::it}}) {
    LangScope scope(lang);
    ASSERT_TRUE(run_transaction(s, admin, "SU01", {{"id", id}}, "2025-03-15", "now"));
  }
  const struct {
    Lang lang;
    std::vector<std::string> messages;
  } cases[] = {
      {Lang::en, {"User B created", "User A created", "Documento 1 registrato"}},
      {Lang::it, {"Utente B creato", "Utente A creato", "Documento 1 registrato"}},
  };
  for (const auto& c : cases) {
    LangScope scope(c.lang);
    Result<TxRun> r = run_transaction(s, admin, "SM20", {}, "2025-03-15", "later");
    ASSERT_TRUE(r) << r.error();
    std::vector<std::string> messages;
    for (const json& row : fixture::rows(r->result)) messages.push_back(row["msg"]);
    EXPECT_EQ(messages, c.messages);
  }
}

}  // namespace
