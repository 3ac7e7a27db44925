#include "fi/dunning.h"

#include <gtest/gtest.h>

#include "model/reader.h"
#include "model/writer.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace {

using fi_client::invoice;
using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// A customer invoice due on `due`.
std::string due_on(State& s, double gross, const char* due, const std::string& bp = kCustomer) {
  std::string doc = invoice(s, "FB70", gross, {{"bp", bp}});
  s.journal.mut_back().lines[0].due = due;
  return doc;
}

// The level and charge follow the oldest overdue item; an item due on the run date is not overdue.
TEST(F150, LevelAndChargeByTheDaysOverdue) {
  LangScope en(Lang::en);
  struct Case {
    const char* due;
    int64_t days;
    int32_t level;  // 0: no letter
    double charge;
  };
  const Case cases[] = {
      {"2025-03-31", 0, 0, 0},   {"2025-03-30", 1, 1, 0},   {"2025-03-17", 14, 1, 0},
      {"2025-03-16", 15, 2, 10}, {"2025-03-01", 30, 2, 10}, {"2025-02-28", 31, 3, 25},
      {"", 20178, 3, 25},        {"later", 20178, 3, 25},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    s.bps.mut(1).dun_level = 7;
    const std::string doc = due_on(s, 100, c.due);
    Result<TxResult> r = run(s, "F150", {{"run_date", "2025-03-31"}});
    ASSERT_TRUE(r) << c.due << ": " << r.error();
    if (c.level == 0) {
      EXPECT_EQ(r->message, "Dunning run 1 executed: 0 letters") << c.due;
      EXPECT_TRUE(s.dunning.empty());
      EXPECT_EQ(s.bps[1].dun_level, 7) << "the level of the last letter stays";
      continue;
    }
    EXPECT_EQ(r->message, "Dunning run 1 executed: 1 letter") << c.due;
    EXPECT_EQ(r->tables.at(0).rows, (std::vector<json>{{{"cust", kCustomer},
                                                        {"name", "Cliente Uno"},
                                                        {"items", 1},
                                                        {"days", c.days},
                                                        {"level", c.level},
                                                        {"amt", 100.0},
                                                        {"fee", c.charge}}}))
        << c.due;
    EXPECT_EQ(s.bps[1].dun_level, c.level) << c.due;
    EXPECT_EQ(s.dunning,
              (std::vector<DunNotice>{
                  {"1", "2025-03-31", kCustomer, c.level, 100, {"1010/" + doc + "/2025"}, "1010"}}))
        << c.due;
  }
}

// One letter per customer for the sum of its overdue debits, less what was paid of them; cleared
// items, other companies and suppliers are left out. Each run dunns afresh under its own number.
TEST(F150, OneLetterPerCustomerForItsOverdueDebits) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "BP", {{"name", "Cliente Due"}, {"cust", true}, {"supp", true}}));
  const std::string other = s.bps.back().id;
  const std::string old_item = due_on(s, 400, "2025-02-01");
  const std::string recent = due_on(s, 50.25, "2025-03-25");
  due_on(s, 70, "2025-03-01", other);
  ASSERT_TRUE(run(s, "F-28", {{"bp", other}, {"docs", s.journal.back().doc}}));
  ASSERT_TRUE(run(s, "F-28", {{"bp", kCustomer}, {"amount", 10}, {"docs", recent}}));
  s.journal.mut_back().lines[1].due = "2025-01-01";  // an old payment on account: a credit
  invoice(s, "FB70", 900, {{"company", "1710"}});
  s.journal.mut_back().lines[0].due = "2025-01-01";
  invoice(s, "FB60", 300);
  s.journal.mut_back().lines[0].due = "2025-01-01";

  Result<TxResult> r = run(s, "F150", {{"run_date", "2025-03-31"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Dunning run 1 executed: 1 letter");
  EXPECT_TRUE(r->docs.empty());
  const ReportTable& t = r->tables.at(0);
  EXPECT_EQ(t.title, "Dunning notices of 2025-03-31");
  EXPECT_EQ(t.cols, (std::vector<ReportCol>{{"cust", "Cliente/Customer", 's'},
                                            {"name", "Nome/Name", 's'},
                                            {"items", "Partite/Items", 'n'},
                                            {"days", "Max gg ritardo/Max days overdue", 'n'},
                                            {"level", "Livello/Level", 'n'},
                                            {"amt", "Scaduto/Overdue", 'a', kAdds},
                                            {"fee", "Spese/Charges", 'a', kAdds}}));
  EXPECT_EQ(t.rows.at(0)["items"], 2);
  EXPECT_EQ(t.rows.at(0)["days"], 58);
  EXPECT_EQ(t.rows.at(0)["amt"], 440.25);
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Dunning procedure: level 1 = 1-14 days overdue, level 2 = 15-30 days "
                         "(charge 10), level 3 = over 30 days (charge 25). Level is stored in the "
                         "BP."}));
  EXPECT_EQ(s.dunning,
            (std::vector<DunNotice>{{"1",
                                     "2025-03-31",
                                     kCustomer,
                                     3,
                                     440.25,
                                     {"1010/" + old_item + "/2025", "1010/" + recent + "/2025"},
                                     "1010"}}));
  EXPECT_EQ(s.bps[1].dun_level, 3);
  EXPECT_EQ(s.bps[0].dun_level, 0) << kSupplier << " is no customer";

  Result<TxResult> next = run(s, "F150", {{"run_date", "2025-03-31"}, {"company", "1710"}});
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->message, "Dunning run 2 executed: 1 letter");
  EXPECT_EQ(s.dunning.size(), 2u);
  Result<TxResult> none = run(s, "F150", {{"company", "9999"}});
  ASSERT_TRUE(none);
  EXPECT_EQ(none->message, "Dunning run 3 executed: 0 letters");
}

// A letter claims what is open of the overdue items: a partial payment of one of them lowers the
// claim, one of an item not yet due does not; the level follows the days either way.
TEST(F150, ClaimsWhatIsOpenOfTheOverdueItems) {
  LangScope en(Lang::en);
  struct Case {
    const char* what;
    double partial;     // F-28 of this amount first, 0 for none
    bool of_the_later;  // the partial payment names the invoice that is not yet due
    double claimed;
  };
  const Case cases[] = {
      {"no partial payment", 0, false, 1220},
      {"partial payment of the overdue invoice", 400, false, 820},
      {"partial payment of the invoice not yet due", 400, true, 1220},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const std::string overdue = due_on(s, 1220, "2025-02-01");
    const std::string later = due_on(s, 500, "2025-04-30");
    if (c.partial > 0) {
      ASSERT_TRUE(runner_client::run(
          s, "F-28",
          {{"bp", kCustomer}, {"amount", c.partial}, {"docs", c.of_the_later ? later : overdue}}));
    }
    Result<TxResult> r = runner_client::run(s, "F150", {{"run_date", "2025-03-31"}});
    ASSERT_TRUE(r) << c.what << ": " << r.error();
    ASSERT_EQ(s.dunning.size(), 1u) << c.what;
    EXPECT_EQ(s.dunning.back().amount, c.claimed) << c.what;
    EXPECT_EQ(s.dunning.back().items, std::vector<std::string>{"1010/" + overdue + "/2025"})
        << c.what;
    EXPECT_EQ(s.dunning.back().level, 3) << c.what;
  }
}

// A letter names its company and each dunned document by company, number and year: numbers start
// again every year, so two invoices of one number are two items, each leading to its own entry,
// and a letter of 1010 is told from one of 1710, also once the client file is read back.
TEST(F150, ALetterNamesItsCompanyAndEachDocumentByItsWholeKey) {
  State s = fi_client::with_partners();
  const std::string last_year = invoice(s, "FB70", 100, {{"pdate", "2024-06-01"}});
  s.journal.mut_back().lines[0].due = "2024-07-01";
  const std::string this_year = due_on(s, 200, "2025-02-01");
  ASSERT_EQ(last_year, this_year);
  const std::string in_1710 = invoice(s, "FB70", 300, {{"company", "1710"}});
  s.journal.mut_back().lines[0].due = "2025-02-01";
  for (const char* company : {"1010", "1710"})
    ASSERT_TRUE(run(s, "F150", {{"company", company}, {"run_date", "2025-03-31"}}));
  Result<State> read = read_state(write_state_json(s));
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->dunning.size(), 2u);
  EXPECT_EQ(read->dunning[0].company, "1010");
  EXPECT_EQ(read->dunning[0].items, (std::vector<std::string>{"1010/" + last_year + "/2024",
                                                              "1010/" + this_year + "/2025"}));
  EXPECT_EQ(read->dunning[1].company, "1710");
  EXPECT_EQ(read->dunning[1].items, std::vector<std::string>{"1710/" + in_1710 + "/2025"});
}

TEST(F150, APartnerListedTwiceGetsOneLetter) {
  State s = fi_client::with_partners();
  due_on(s, 100, "2025-03-01");
  s.bps.push_back(s.bps[1]);
  ASSERT_TRUE(run(s, "F150", json::object()));
  EXPECT_EQ(s.dunning.size(), 1u);
}

TEST(F150, RefusalAndItalianTexts) {
  LangScope en(Lang::en);
  fi_client::expect_refusals(
      fi_client::with_partners(),
      {{"F150", {{"run_date", "31.03.2025"}}, "Invalid date '31.03.2025' (format YYYY-MM-DD)"}});
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  due_on(s, 100, "2025-03-01");
  Result<TxResult> r = run(s, "F150", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Sollecito 1 eseguito: 1 lettera");
  EXPECT_EQ(r->tables.at(0).title, "Solleciti del 2025-03-15");
  EXPECT_EQ(r->tables.at(0).rows.at(0)["days"], 14);
  EXPECT_EQ(r->calc.at(0),
            "Procedura di sollecito: livello 1 = scaduto 1-14 gg, livello 2 = 15-30 gg (spese 10), "
            "livello 3 = oltre 30 gg (spese 25). Il livello viene salvato nel BP.");
}

}  // namespace
