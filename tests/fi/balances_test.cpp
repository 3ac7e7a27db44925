/*
 * Checks two reports over the journal: the trial balance (tx_faglb03) and the balance carried into
 * the next year (tx_faglgvtr). Both are run on a client from the fixture and compared row by row,
 * along with title, message and explanation. They must agree: what the second carries out of a
 * year is what the first opens the next year with. Both move the profit or loss of earlier years
 * into 33000000, and both count entries without a ledger in whichever ledger is asked for.
 */
#include "fi/balances.h"

#include <gtest/gtest.h>

#include <map>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"
#include "util/json_write.h"

namespace {

using fixture::entry;
using nlohmann::json;

// Company 1010 over three years, with one entry per rule the trial balance tells apart.
State journal_client() {
  State s = fixture::client();
  // The amounts are all different, so a wrong total shows which entry was taken or left out by
  // mistake. Entries without a last argument belong to all ledgers.
  s.journal = {
      entry("1010", "2024-06-10", {{"11001000", 1000}, {"41000000", -1000}}),
      entry("1010", "2025-01-15", {{"61000000", 300}, {"11001000", -300}}),
      entry("1010", "2025-03-20", {{"11001000", 500}, {"41000000", -500}}),
      entry("1010", "2025-04-05", {{"61000000", 50}, {"11001000", -50}}),
      entry("1010", "2025-02-01", {{"11001000", 7}, {"41000000", -7}}, "0L"),
      entry("1010", "2025-02-01", {{"11001000", 11}, {"41000000", -11}}, "2L"),
      entry("1010", "2025-02-02", {{"94100000", 20}, {"99999999", -20}}),
      entry("1010", "2026-01-01", {{"11001000", 1}, {"21100000", -1}}),
      entry("2010", "2025-02-01", {{"11001000", 99}, {"41000000", -99}}),
  };
  return s;
}

TxResult run(ReportHandler h, const State& s, const json& params) {
  return fixture::report(h, s, params);
}

json tb_row(const char* gl, const char* text, const char* typ, double cf, double debit,
            double credit, double bal) {
  return {{"gl", gl},       {"text", text},     {"typ", typ}, {"cf", cf},
          {"debit", debit}, {"credit", credit}, {"bal", bal}};
}

TEST(Faglb03, SumsCarryForwardDebitAndCreditPerAccount) {
  LangScope en(Lang::en);
  State s = journal_client();
  TxResult r = run(tx_faglb03, s, json::object());
  EXPECT_EQ(r.type, 'I');
  EXPECT_EQ(r.message, "5 rows selected");
  EXPECT_EQ(r.main->title, "Trial balance 1010 – 2025 period 1-12 ledger 0L");
  EXPECT_EQ(r.main->cols.size(), 7u);
  // For the bank, 1000 comes forward from 2024, the debits are 500 + 7 (the 0L entry, not the 11
  // of 2L) and the credits 300 + 50, so the balance is 1000 + 507 - 350 = 1157. Revenue starts at
  // 0 because its -1000 of 2024 has moved to 33000000. The entry of 20 on 94100000 and 99999999
  // appears neither in a row nor in the totals of 857.
  EXPECT_EQ(fixture::rows(r), (std::vector<json>{
                                  tb_row("11001000", "Bank", "BS", 1000, 507, 350, 1157),
                                  tb_row("33000000", "Retained earnings", "BS", -1000, 0, 0, -1000),
                                  tb_row("41000000", "Revenue", "PL", 0, 0, 507, -507),
                                  tb_row("61000000", "Rent", "PL", 0, 350, 0, 350),
                                  {{"gl", "Σ"},
                                   {"text", "Total"},
                                   {"typ", ""},
                                   {"cf", 0},
                                   {"debit", 857.0},
                                   {"credit", 857.0},
                                   {"bal", 0.0}},
                              }));
  ASSERT_EQ(r.calc.size(), 2u);
  EXPECT_EQ(r.calc[1], "Total of balances is always zero (double entry)");
  // The total row's carry-forward is the integer 0; every other amount is a floating number.
  EXPECT_EQ(json_write(fixture::rows(r)[4]),
            R"({"bal":0.0,"cf":0,"credit":857.0,"debit":857.0,"gl":"Σ","text":"Total","typ":""})");
}

TEST(Faglb03, SelectsLedgerPeriodAndCompany) {
  LangScope en(Lang::en);
  State s = journal_client();
  struct Case {
    json params;
    std::vector<std::string> accounts;  // the rows, total row last
    double bank_debit, bank_credit;
  };
  // The ledger may be typed in lower case; 2L swaps the 7 for 11, so 500 + 11 = 511. Period 3
  // means January to March: the April credit of 50 drops out and 300 remains. Period 0 gives the
  // whole year. Company 2010 and the year 2024 have nothing earlier to carry forward, so the row
  // for 33000000 is missing there.
  const Case cases[] = {
      {{{"ledger", "2l"}}, {"11001000", "33000000", "41000000", "61000000", "Σ"}, 511, 350},
      {{{"period", "3"}, {"year", "2025"}},
       {"11001000", "33000000", "41000000", "61000000", "Σ"},
       507,
       300},
      {{{"period", 0}}, {"11001000", "33000000", "41000000", "61000000", "Σ"}, 507, 350},
      {{{"company", "2010"}}, {"11001000", "41000000", "Σ"}, 99, 0},
      {{{"year", 2024}}, {"11001000", "41000000", "Σ"}, 1000, 0},
  };
  for (const Case& c : cases) {
    TxResult r = run(tx_faglb03, s, c.params);
    std::vector<std::string> got;
    for (const json& row : fixture::rows(r)) got.push_back(row["gl"]);
    EXPECT_EQ(got, c.accounts) << c.params;
    EXPECT_EQ(fixture::rows(r)[0]["debit"], c.bank_debit) << c.params;
    EXPECT_EQ(fixture::rows(r)[0]["credit"], c.bank_credit) << c.params;
    const json& total = fixture::rows(r).back();
    EXPECT_EQ(total["bal"], 0.0) << c.params;
    EXPECT_EQ(total["debit"], total["credit"]) << c.params;
  }
}

TEST(Faglb03, UnknownCompanyGivesTheTotalRowAlone) {
  LangScope it(Lang::it);
  State s = journal_client();
  TxResult r = run(tx_faglb03, s, {{"company", "9999"}, {"ledger", "2L"}});
  // The total row is included in the count, so an unknown company reports one row and not an
  // error.
  EXPECT_EQ(r.message, "1 riga selezionata");
  EXPECT_EQ(r.main->title, "Bilancio di verifica 9999 – 2025 periodo 1-12 ledger 2L");
  ASSERT_EQ(fixture::rows(r).size(), 1u);
  EXPECT_EQ(fixture::rows(r)[0]["text"], "Totale");
}

TEST(Faglb03, RetainedEarningsOutsideTheChartHasEmptyTexts) {
  State s = journal_client();
  // The account is removed by position, so this relies on 33000000 being the fourth in the
  // fixture's chart. Its row must survive with the amount, or the carry-forward column would no
  // longer add up to zero.
  s.gl.erase(s.gl.begin() + 3);
  TxResult r = run(tx_faglb03, s, json::object());
  const json& re = fixture::rows(r)[1];
  EXPECT_EQ(re["gl"], "33000000");
  EXPECT_EQ(re["text"], "");
  EXPECT_EQ(re["typ"], "");
  EXPECT_EQ(re["cf"], -1000.0);
}

TEST(Faglgvtr, CarriesBalanceSheetAccountsAndThePnLIntoRetainedEarnings) {
  LangScope en(Lang::en);
  State s = journal_client();
  // Below a cent, a balance is not carried.
  s.journal.push_back(entry("1010", "2023-12-31", {{"12100000", 0.004}, {"11001000", -0.004}}));

  TxResult r = run(tx_faglgvtr, s, {{"year", "2025"}});
  EXPECT_EQ(r.type, 'I');
  EXPECT_EQ(r.main->title, "Balance carryforward 2025 → 2026 ledger 0L");
  EXPECT_EQ(r.main->cols, (std::vector<ReportCol>{{"gl", "Conto/Account", 's'},
                                                  {"text", "Descr./Description", 's'},
                                                  {"cf", "Riporto/Carried forward", 'a', kAdds}}));
  // Profit and loss is gathered from the start of the journal, not for 2025 alone: -1000 from 2024
  // and -507 + 350 from 2025 make -1157 on 33000000. The explanation shows this credit as a
  // positive result.
  EXPECT_EQ(
      fixture::rows(r),
      (std::vector<json>{{{"cf", 1157.0}, {"gl", "11001000"}, {"text", "Bank"}},
                         {{"cf", -1157.0}, {"gl", "33000000"}, {"text", "Retained earnings"}}}));
  EXPECT_EQ(r.message, "2 rows selected");
  EXPECT_EQ(r.calc, (std::vector<std::string>{
                        "Balance sheet accounts carry their balance forward; the P&L result "
                        "1,157.00 goes to 33000000 Retained earnings"}));

  // Without a year the report closes 2024, the year before the one the trial balance takes by
  // default.
  TxResult prev = run(tx_faglgvtr, s, json::object());
  EXPECT_EQ(prev.main->title, "Balance carryforward 2024 → 2025 ledger 0L");
  EXPECT_EQ(
      fixture::rows(prev),
      (std::vector<json>{{{"cf", 1000.0}, {"gl", "11001000"}, {"text", "Bank"}},
                         {{"cf", -1000.0}, {"gl", "33000000"}, {"text", "Retained earnings"}}}));
}

// Each ledger carries forward what the trial balance of the next year opens with in that ledger:
// the entries of all ledgers and its own, never another's.
TEST(Faglgvtr, CarriesForwardPerLedgerWhatTheNextYearsTrialBalanceOpensWith) {
  const State s = journal_client();
  for (const char* ledger : {"0L", "2L"}) {
    // Maps compare the two reports by account, whatever the order of their rows. The values must
    // match exactly, so both reports have to round alike.
    std::map<std::string, double> carried, opened;
    const TxResult forward = run(tx_faglgvtr, s, {{"year", 2025}, {"ledger", ledger}});
    for (const json& row : fixture::rows(forward)) carried[row["gl"]] = row["cf"];
    const TxResult next = run(tx_faglb03, s, {{"year", 2026}, {"ledger", ledger}});
    for (const json& row : fixture::rows(next)) {
      // The total row is no account, and accounts that open at zero have no counterpart, since the
      // carryforward leaves zero balances out.
      if (row["gl"] != "Σ" && row["cf"] != 0.0) opened[row["gl"]] = row["cf"];
    }
    EXPECT_EQ(carried, opened) << ledger;
  }
  const TxResult local = run(tx_faglgvtr, s, {{"year", 2025}, {"ledger", "2L"}});
  // 1000 + 500 + 11 - 350 = 1161, against 1157 in 0L, where 7 takes the place of 11.
  EXPECT_EQ(fixture::rows(local)[0]["cf"], 1161.0);
}

TEST(Faglgvtr, ShowsAProfitPositiveInTheLanguageOfTheRequest) {
  State s = fixture::client();
  s.journal = {entry("1010", "2024-05-01", {{"11001000", 1000}, {"41000000", -1000}}),
               entry("1010", "2024-06-01", {{"61000000", 400}, {"11001000", -400}})};
  for (Lang l : {Lang::en, Lang::it}) {
    LangScope scope(l);
    TxResult r = run(tx_faglgvtr, s, {{"year", 2024}});
    ASSERT_EQ(r.calc.size(), 1u);
    // Revenue of 1000 less rent of 400 is a credit of 600 in the journal, yet the text shows it
    // without a minus sign. Only the number is searched for, as the wording differs by language.
    const char* want = l == Lang::en ? "600.00" : "600,00";
    EXPECT_NE(r.calc[0].find(want), std::string::npos) << r.calc[0];
  }
  // With no P&L at all, 33000000 still gets its entry, and a zero balance is left out.
  State empty = fixture::client();
  TxResult r = run(tx_faglgvtr, empty, json::object());
  EXPECT_TRUE(fixture::rows(r).empty());
}

}  // namespace
