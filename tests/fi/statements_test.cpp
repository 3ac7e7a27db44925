/*
 * Checks the F.01 financial statements report by posting small sets of books, running the report
 * on them and comparing its rows, totals, message and calculation notes with fixed figures. One
 * shared set of postings over 2024 and 2025 is built once, and the tests that use it copy it
 * first. Report rows are reduced to section, group and amount, so a whole statement compares as
 * one ordered list. The language must be set before the report runs, because labels, number
 * formats and the order of groups depend on it. The last test calls the section label lookup
 * directly.
 */
#include "fi/statements.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"
#include "support/tx_fixture.h"

namespace {

using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

struct StatementRow {
  std::string sec;
  std::string grp;
  double amt;
  // Lets EXPECT_EQ compare whole vectors of rows. Amounts are compared exactly, without tolerance,
  // so the report has to deliver clean figures.
  bool operator==(const StatementRow&) const = default;
};

// Keeps the rows in report order, so comparisons that use the result also check the sorting.
std::vector<StatementRow> statement_rows(const TxResult& r) {
  std::vector<StatementRow> out;
  for (const json& row : fixture::rows(r)) out.push_back({row["sec"], row["grp"], row["amt"]});
  return out;
}

// GoogleTest finds this through the row's own namespace and prints readable rows when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const StatementRow& r) {
  return os << r.sec << " | " << r.grp << " | " << r.amt;
}

// A customer invoice of 2024 paid in 2025, a supplier invoice and a customer invoice of 2025,
// and an expense posted to ledger 2L only.
const State& year_of_business() {
  // Built on the first call and then shared by later callers for the rest of the process, so a
  // test must work on its own copy.
  static const State s = [] {
    State c = fi_client::with_partners();
    auto ok = [](const Result<TxResult>& r) {
      // ADD_FAILURE records a failed posting and carries on. The ASSERT macros return void, so
      // they cannot be used in a lambda that returns the state.
      if (!r) ADD_FAILURE() << r.error();
    };
    // Code A0 adds no tax here: the receivable is exactly 1,000, as the 2024 selection further
    // down confirms. The two 2025 invoices name no code and carry 22% tax.
    ok(run(c, "FB70",
           {{"bp", kCustomer},
            {"pdate", "2024-06-01"},
            {"tax", "A0"},
            {"lines", json::array({{{"gl", "41000000"}, {"amt", 1000}}})}}));
    // Must be read before the next posting, which would put another document at the back of the
    // journal. The payment below needs this number to clear the invoice.
    const std::string old = c.journal.back().doc;
    ok(run(c, "FB60",
           {{"bp", kSupplier},
            {"pdate", "2025-02-10"},
            {"lines", json::array({{{"gl", "63000000"}, {"amt", 500}, {"cc", "10101101"}}})}}));
    ok(run(c, "FB70",
           {{"bp", kCustomer},
            {"pdate", "2025-03-05"},
            {"lines", json::array({{{"gl", "41000000"}, {"amt", 2000}}})}}));
    // The payment is dated 2025 but the invoice belongs to 2024, so the year has to be given along
    // with the document number. It moves 1,000 from receivables to cash and leaves profit alone.
    ok(run(c, "F-28", {{"bp", kCustomer}, {"pdate", "2025-02-20"}, {"docs", old}, {"year", 2024}}));
    ok(run(c, "FB50L",
           {{"ledger", "2L"},
            {"pdate", "2025-01-15"},
            {"lines", json::array({{{"gl", "63000000"}, {"amt", 100}, {"cc", "10101101"}},
                                   {{"gl", "11001000"}, {"amt", 100}, {"dc", "H"}}})}}));
    // Secondary cost elements and accounts missing from the chart never count.
    c.journal.push_back(fixture::entry("1010", "2025-01-05", {{"94100000", 5}, {"99999999", -5}}));
    return c;
  }();
  return s;
}

TEST(F01, SectionsOfTheYearAndTheirTotals) {
  LangScope en(Lang::en);
  State s = year_of_business();
  Result<TxResult> r = run(s, "F.01", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  // Five group rows, the retained earnings and net income rows, and two totals.
  EXPECT_EQ(r->message, "9 rows selected");
  EXPECT_EQ(r->main->title, "Financial statements 1010 2025 (periods 1-12, ledger 0L)");
  // Receivables hold the open invoice and the input tax; payables the supplier and the output
  // tax; the revenue of 2024 is in the retained earnings only.
  EXPECT_EQ(statement_rows(*r),
            (std::vector<StatementRow>{
                {"Assets", "Cash and banks", 1000},
                {"Assets", "Receivables", 2550},
                {"Expenses", "Operating expenses", 500},
                {"Liabilities and equity", "Payables", 1050},
                {"Revenue", "Revenue", 2000},
                {"Liabilities and equity", "Retained earnings (prior years)", 1000},
                {"Liabilities and equity", "Net income for the year", 1500},
                {"Σ", "Total assets", 3550},
                {"Σ", "Total liabilities and equity", 3550}}));
  EXPECT_EQ(r->data,
            (json{{"revenue", 2000}, {"expenses", 500}, {"profit", 1500}, {"assets", 3550}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Net income = revenue 2,000.00 − expenses 500.00 = 1,500.00",
                         "Net income balances the statement: Total assets = Total liabilities and "
                         "equity"}));
}

// A balance-sheet account numbered as an asset is one, whatever its second digit: F.01's total
// assets are the balance of the accounts beginning with 1.
TEST(F01, EveryBalanceSheetAccountBeginningWithOneIsAnAsset) {
  LangScope en(Lang::en);
  for (const char* id : {"14500000", "15100000", "17100000", "18100000"}) {
    // A fresh state for each account keeps the previous account's posting out of the expected
    // rows.
    State s = fi_client::with_partners();
    // The account must be in the chart before it is used, since the report leaves out accounts the
    // chart does not have.
    ASSERT_TRUE(runner_client::run(s, "FS00", {{"id", id}, {"text", "Deposits"}, {"typ", "BS"}}));
    // The debit (S) raises the new account by 1,000 and the credit (H) takes cash to -1,000. Total
    // assets therefore stay at 0 only if the new account is counted as an asset.
    ASSERT_TRUE(runner_client::run(
        s, "FB50",
        {{"lines", json::array({{{"gl", id}, {"amt", 1000}, {"dc", "S"}},
                                {{"gl", "11001000"}, {"amt", 1000}, {"dc", "H"}}})}}));
    Result<TxResult> r = runner_client::run(s, "F.01", json::object());
    ASSERT_TRUE(r) << id << ": " << r.error();
    EXPECT_EQ(
        statement_rows(*r),
        (std::vector<StatementRow>{{"Assets", "Cash and banks", -1000},
                                   {"Assets", "Other assets", 1000},
                                   {"Liabilities and equity", "Retained earnings (prior years)", 0},
                                   {"Liabilities and equity", "Net income for the year", 0},
                                   {"Σ", "Total assets", 0},
                                   {"Σ", "Total liabilities and equity", 0}}))
        << id;
  }
}

// Whatever the selection, a ledger that balances gives equal totals on both sides.
TEST(F01, SelectionByYearPeriodAndLedger) {
  LangScope en(Lang::en);
  struct Case {
    json params;
    const char* title;
    double assets;
    double profit;
    double retained;
  };
  // Period 2 includes the February expense and payment but not the March invoice: assets are 1,000
  // cash + 110 input tax = 1,110 and profit is -500. Ledger 2L takes the common postings plus its
  // own expense of 100, so assets fall from 3,550 to 3,450 and profit from 1,500 to 1,400. A
  // period of -1 falls back to 12, years and periods may arrive as text, and the ledger may be in
  // lower case. Period 5 of 2024 ends before the June invoice, so everything is 0.
  const Case cases[] = {
      {{{"period", 2}},
       "Financial statements 1010 2025 (periods 1-2, ledger 0L)",
       1110,
       -500,
       1000},
      {{{"period", "13"}},
       "Financial statements 1010 2025 (periods 1-13, ledger 0L)",
       3550,
       1500,
       1000},
      {{{"ledger", "2l"}},
       "Financial statements 1010 2025 (periods 1-12, ledger 2L)",
       3450,
       1400,
       1000},
      {{{"ledger", "0L"}, {"period", -1}},
       "Financial statements 1010 2025 (periods 1-12, ledger 0L)",
       3550,
       1500,
       1000},
      {{{"year", 2024}}, "Financial statements 1010 2024 (periods 1-12, ledger 0L)", 1000, 1000, 0},
      {{{"year", "2024"}, {"period", 5}},
       "Financial statements 1010 2024 (periods 1-5, ledger 0L)",
       0,
       0,
       0},
      {{{"company", "1710"}}, "Financial statements 1710 2025 (periods 1-12, ledger 0L)", 0, 0, 0},
  };
  State s = year_of_business();
  for (const Case& c : cases) {
    Result<TxResult> r = run(s, "F.01", c.params);
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->main->title, c.title);
    const std::vector<StatementRow> all = statement_rows(*r);
    // Guards the indexes below: they are unsigned, so n - 4 would wrap to a huge number on a
    // shorter list.
    ASSERT_GE(all.size(), 4u);
    const size_t n = all.size();
    // Rows are addressed from the end because the number of group rows varies with the selection,
    // while the closing four are always present and in this order.
    EXPECT_EQ(all[n - 4].amt, c.retained) << c.params;
    EXPECT_EQ(all[n - 3].amt, c.profit) << c.params;
    EXPECT_EQ(all[n - 2].amt, c.assets) << c.params;
    EXPECT_EQ(all[n - 1].amt, c.assets) << c.params << ": the totals must agree";
  }
}

TEST(F01, CompanyWithoutEntries) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  Result<TxResult> r = run(s, "F.01", {{"company", "1710"}, {"year", 2025}});
  ASSERT_TRUE(r) << r.error();
  // With no entries there are no group rows, but retained earnings, net income and both totals
  // still appear with zero amounts.
  EXPECT_EQ(r->message, "4 rows selected");
  for (const StatementRow& row : statement_rows(*r)) EXPECT_EQ(row.amt, 0) << row;
  EXPECT_EQ(r->data, (json{{"revenue", 0}, {"expenses", 0}, {"profit", 0}, {"assets", 0}}));
}

// Groups follow the texts of the request's language; one entry reaches every asset group.
TEST(F01, GroupOrderFollowsTheLanguage) {
  State s = fi_client::seeded();
  // Groups without entries are not listed, so each asset group needs a line here. The accounts run
  // in descending order, so a report that kept journal order would fail. The equity line of -5
  // balances the five debits.
  s.journal.push_back(fixture::entry("1010", "2025-01-05",
                                     {{"19900000", 1},
                                      {"16000000", 1},
                                      {"13100000", 1},
                                      {"12100000", 1},
                                      {"11001000", 1},
                                      {"33000000", -5}}));
  // Runs the report anew at each call, so the result follows whichever language is in force at
  // that moment.
  auto groups = [&] {
    std::vector<std::string> out;
    Result<TxResult> r = run(s, "F.01", json::object());
    for (const StatementRow& row : statement_rows(*r)) out.push_back(row.sec + ": " + row.grp);
    return out;
  };
  {
    LangScope en(Lang::en);
    EXPECT_EQ(groups(),
              (std::vector<std::string>{"Assets: Cash and banks", "Assets: Clearing accounts",
                                        "Assets: Fixed assets", "Assets: Inventories",
                                        "Assets: Receivables", "Liabilities and equity: Equity",
                                        "Liabilities and equity: Retained earnings (prior years)",
                                        "Liabilities and equity: Net income for the year",
                                        "Σ: Total assets", "Σ: Total liabilities and equity"}));
  }
  // The same entry now sorts differently: clearing accounts come first as "Conti transitori", and
  // cash moves from first to third as "Disponibilità liquide".
  LangScope it(Lang::it);
  EXPECT_EQ(groups(),
            (std::vector<std::string>{"Attivo: Conti transitori", "Attivo: Crediti",
                                      "Attivo: Disponibilità liquide", "Attivo: Immobilizzazioni",
                                      "Attivo: Rimanenze", "Passivo e netto: Patrimonio netto",
                                      "Passivo e netto: Utili portati a nuovo (anni precedenti)",
                                      "Passivo e netto: Utile (perdita) dell'esercizio",
                                      "Σ: Totale attivo", "Σ: Totale passivo e netto"}));
  Result<TxResult> r = run(s, "F.01", json::object());
  EXPECT_EQ(r->main->title, "Bilancio 1010 2025 (periodi 1-12, ledger 0L)");
  EXPECT_EQ(r->calc.at(0), "Utile = ricavi 0,00 − costi 0,00 = 0,00");
}

TEST(F01, SectionLabels) {
  struct Case {
    const char* side;
    const char* en;
    const char* it;
  };
  // Matching is exact and case-sensitive. Anything other than R, L or A gets the expenses label,
  // including the empty string, "AA" and "a".
  const Case cases[] = {
      {"R", "Revenue", "Ricavi"}, {"L", "Liabilities and equity", "Passivo e netto"},
      {"A", "Assets", "Attivo"},  {"C", "Expenses", "Costi"},
      {"", "Expenses", "Costi"},  {"AA", "Expenses", "Costi"},
      {"a", "Expenses", "Costi"}};
  for (const Case& c : cases) {
    {
      LangScope en(Lang::en);
      EXPECT_EQ(fs_section_label(c.side), c.en) << c.side;
    }
    LangScope it(Lang::it);
    EXPECT_EQ(fs_section_label(c.side), c.it) << c.side;
  }
}

}  // namespace
