/*
 * Checks how general ledger entries get from JSON parameters to the journal, or are refused. A
 * test builds its own State, runs a transaction code on it with parameters, then compares both the
 * returned result (message, links, totals line) and the stored entry. Stored amounts are signed,
 * debit positive and credit negative, so a balanced entry sums to zero in its document currency
 * and in the company's. Messages and number formats follow the language in force, so tests that
 * compare texts open a LangScope before running anything. The header reader is also called on its
 * own, without posting.
 */
#include "fi/gl_documents.h"

#include <gtest/gtest.h>

#include "engine/fx.h"
#include "model/state.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"
#include "util/format.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using nlohmann::json;

using fi_client::kToday;
using fi_client::run;
using fi_client::seeded;

// The amount is passed on as JSON, so a case can give a number or a text such as "1.234,56" and
// exercise the parsing of either. An empty cost center leaves the key out altogether, which is how
// a line without one reaches the handler.
json line(std::string gl, json amt, std::string dc, std::string cc = "") {
  json l = {{"gl", gl}, {"amt", amt}, {"dc", dc}};
  if (!cc.empty()) l["cc"] = cc;
  return l;
}

// Rent paid from the bank: a cost element with its cost center against a balance-sheet account.
json rent(json amt = "1.234,56") {
  // Both lines carry the same amount on opposite sides, so the entry balances for whatever amount
  // is passed. The default is a text with Italian separators, which is read as 1234.56 even when
  // the messages are in English.
  return json::array({line("63000000", amt, "S", "10101101"), line("11001000", amt, "H")});
}

// Follows the first entry of a seeded client through to the journal, then posts a second one to
// see the numbering go on. The amount comes in as text and has to agree in three places: the
// formatted totals, the company currency amounts and the document currency amounts.
TEST(Fb50, PostsABalancedEntryInCompanyCurrency) {
  LangScope en(Lang::en);
  State s = seeded();
  Result<TxResult> r = run(s, "FB50",
                           {{"company", "1010"},
                            {"text", "March rent"},
                            {"ref", "INV-7"},
                            {"lines", rent()},
                            {"ledger", "2L"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Document 100000001 was posted in company code 1010");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/100000001/2025"}}));
  EXPECT_EQ(
      r->calc,
      (std::vector<std::string>{"Total debit = 1,234.56, total credit = 1,234.56 → balance 0.00"}));

  ASSERT_EQ(s.journal.size(), 1u);
  const JDoc& d = s.journal.back();
  EXPECT_EQ(d.doc, "100000001");
  EXPECT_EQ(d.typ, "SA");
  EXPECT_EQ(d.src, "FB50");
  EXPECT_EQ(d.user, "STUDENT");
  EXPECT_EQ(d.pdate, kToday);
  EXPECT_EQ(d.ddate, kToday);
  EXPECT_EQ(d.text, "March rent");
  EXPECT_EQ(d.refr, "INV-7");
  EXPECT_EQ(d.curr, "EUR");
  EXPECT_EQ(d.rate, 1);
  EXPECT_EQ(d.ledger, "");  // FB50 does not read "ledger"
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].gl, "63000000");
  EXPECT_EQ(d.lines[0].amt, 1234.56);
  EXPECT_EQ(d.lines[0].amt_dc, 1234.56);
  EXPECT_EQ(d.lines[0].cc, "10101101");
  EXPECT_EQ(d.lines[1].amt, -1234.56);
  EXPECT_EQ(d.lines[1].amt_dc, -1234.56);
  // The counter is kept by company, year and document type, and holds the last number given out,
  // not the next one: it stands at 100000001 after that document, and the next entry gets
  // 100000002.
  EXPECT_EQ(s.numbers.at("JE/1010/2025/SA"), 100000001u);

  // No company is given this time. The entry falls to the client's first company, 1010, and so
  // draws the following number from the same range.
  ASSERT_TRUE(run(s, "FB50", {{"lines", rent(10)}}));
  EXPECT_EQ(s.journal.back().doc, "100000002");
}

// The debits 100 and 33.33 meet a credit of 133.33, so the entry balances in dollars before any
// conversion. The currency is typed in lower case and stored in upper case, and "D" marks a debit
// just as "S" does.
TEST(Fb50, ConvertsAForeignCurrencyAtThePostingDateRate) {
  LangScope en(Lang::en);
  State s = seeded();
  Result<TxResult> r = run(s, "FB50",
                           {{"curr", "usd"},
                            {"lines", json::array({line("63000000", 100, "S", "10101101"),
                                                   line("65000000", 33.33, "D", "10101102"),
                                                   line("11001000", 133.33, "H")})}});
  ASSERT_TRUE(r) << r.error();
  const JDoc& d = s.journal.back();
  const double rate = fx_rate(s, "USD", "EUR", kToday);
  // A rate of 1 would let the checks below pass even if nothing were converted.
  ASSERT_NE(rate, 1);
  EXPECT_EQ(d.curr, "USD");
  EXPECT_EQ(d.rate, rate);
  EXPECT_EQ(d.lines[0].amt_dc, 100);
  EXPECT_EQ(d.lines[1].amt_dc, 33.33);
  EXPECT_EQ(d.lines[2].amt_dc, -133.33);
  // This line can be held to its own plain rounding because a rounding difference goes to the
  // largest line, here the credit of 133.33.
  EXPECT_EQ(d.lines[0].amt, round_cents(rate * 100));
  double sum = 0;
  for (const Line& l : d.lines) sum += l.amt;
  // Adding doubles can leave a tiny binary remainder, so the sum is rounded to cents before it is
  // compared with 0.
  EXPECT_EQ(round_cents(sum), 0);
  EXPECT_EQ(r->calc.at(0), "Total debit = 133.33, total credit = 133.33 → balance 0.00");
}

// An entry in a foreign currency balances in its document currency and in the company's: a
// difference typed in the document currency is refused in that currency, and each line's rounding
// in company currency, which grows with the number of lines, goes to the largest line.
TEST(Fb50, AnEntryBalancesInBothItsCurrencies) {
  LangScope en(Lang::en);
  // The cost center is built from the company code, "1010" giving 10101101 and "1710" giving
  // 17101101, because a cost center of another company is refused.
  auto tens = [](const char* company, double amt) {
    json lines = json::array();
    for (int i = 0; i < 10; ++i)
      lines.push_back({{"gl", "62000000"}, {"amt", amt}, {"cc", std::string(company) + "1101"}});
    return lines;
  };
  // The single credit is the rounded total, 650.10 for ten lines of 65.01. Without the rounding,
  // the binary product could differ from the sum of the debits by a fraction of a cent.
  auto ten_debits = [](double amt) {
    json lines = json::array();
    for (int i = 0; i < 10; ++i) lines.push_back(line("62000000", amt, "S", "10101101"));
    lines.push_back(line("11001000", round_cents(10 * amt), "H"));
    return lines;
  };
  // The gap of 100 - 100.04 = -0.04 is smaller than what rounding alone can add up to over ten
  // lines, 10 x 0.005 = 0.05. Size therefore cannot tell a typing error from rounding; the refusal
  // has to rest on the balance in document currency.
  const json off_by_four = json::array({line("11001000", 100, "S"), line("11001020", 100.04, "H")});
  struct Case {
    const char* what;
    const char* code;
    json params;
    const char* refused;  // nullptr: posted
  };
  const Case cases[] = {
      {"one currency", "FB50", {{"lines", rent(100)}}, nullptr},
      {"a difference in dollars",
       "FB50",
       {{"curr", "USD"}, {"lines", off_by_four}},
       "Balance in transaction currency is not zero: -0.04 (debit ≠ credit)"},
      {"a difference in euros in the dollar company",
       "FB50",
       {{"company", "1710"}, {"curr", "EUR"}, {"lines", off_by_four}},
       "Balance in transaction currency is not zero: -0.04 (debit ≠ credit)"},
      {"ten invoice lines in dollars",
       "FB60",
       {{"bp", fi_client::kSupplier},
        {"curr", "USD"},
        {"tax", "V0"},
        {"lines", tens("1010", 65.01)}},
       nullptr},
      {"ten invoice lines in euros in the dollar company",
       "FB60",
       {{"company", "1710"},
        {"bp", fi_client::kSupplier},
        {"curr", "EUR"},
        {"tax", "V0"},
        {"lines", tens("1710", 569.34)}},
       nullptr},
      {"ten debits against one credit in dollars",
       "FB50",
       {{"curr", "USD"}, {"lines", ten_debits(65.01)}},
       nullptr},
  };
  for (const Case& c : cases) {
    // A fresh client for each case keeps postings from adding up across cases, and the FB60 cases
    // need the supplier it contains. The copy taken next lets a refused case be compared as a
    // whole State, not just by its journal.
    State s = fi_client::with_partners();
    const State before = s;
    Result<TxResult> r = runner_client::run(s, c.code, c.params);
    if (c.refused != nullptr) {
      ASSERT_FALSE(r) << c.what;
      EXPECT_EQ(r.error(), c.refused) << c.what;
      EXPECT_EQ(s, before) << c.what;
      // A refused case has no result to read and no new entry to sum.
      continue;
    }
    ASSERT_TRUE(r) << c.what << ": " << r.error();
    double sum = 0;
    double sum_dc = 0;
    for (const Line& l : s.journal.back().lines) {
      sum += l.amt;
      sum_dc += l.amt_dc;
    }
    EXPECT_EQ(round_cents(sum), 0) << c.what;
    EXPECT_EQ(round_cents(sum_dc), 0) << c.what;
  }
}

// The first line carries the indicator with +10, the second the same indicator with -10, so the
// entry balances whichever side the indicator means and a negative amount shows the side flip.
TEST(Fb50, DebitCreditIndicators) {
  struct Case {
    const char* dc;
    double sign;
  };
  // Only whole words count as credit, in upper or lower case. "CR", "HA" and "CREDITO" start like
  // credit indicators and "-1" starts with the minus sign, yet they post as debits, as an empty
  // indicator does.
  const Case cases[] = {
      {"H", -1},     {"h", -1},      {"A", -1},      {"C", -1},      {"-", -1}, {"AVERE", -1},
      {"avere", -1}, {"Credit", -1}, {"CREDIT", -1}, {"S", 1},       {"D", 1},  {"", 1},
      {"CR", 1},     {"-1", 1},      {"HA", 1},      {"CREDITO", 1},
  };
  for (const Case& c : cases) {
    State s = seeded();
    // With "H" the amounts 10 and -10 are stored as -10 and 10, with "S" as 10 and -10. The second
    // amount is a text, so the minus sign is also read from a string.
    json lines = json::array({line("11001000", 10, c.dc), line("11000000", "-10", c.dc)});
    Result<TxResult> r = run(s, "FB50", {{"lines", lines}});
    ASSERT_TRUE(r) << c.dc << ": " << r.error();
    // The quotes keep the empty indicator visible in a failure message.
    EXPECT_EQ(s.journal.back().lines[0].amt_dc, 10 * c.sign) << '"' << c.dc << '"';
    EXPECT_EQ(s.journal.back().lines[1].amt_dc, -10 * c.sign) << '"' << c.dc << '"';
  }
}

// Lines are stored in cents, halves away from zero; the totals line adds the amounts as entered,
// so it can show a balance that the stored lines no longer have. A line of 0 stays in the entry.
TEST(Fb50, RoundsLinesToCentsButTotalsTheEnteredAmounts) {
  LangScope en(Lang::en);
  State s = seeded();
  // 0.125 is exact in binary, so it is a true half cent and tests the rounding rule itself; a
  // value like 0.005 would already be slightly off before rounding.
  json lines = json::array({line("11001000", 10.004, "S"), line("11001000", "10.004", "S"),
                            line("11000000", 20, "H"), line("11001000", 0.125, "S"),
                            line("11000000", 0.125, "H"), line("11000000", 0, "H")});
  Result<TxResult> r = run(s, "FB50", {{"lines", lines}});
  ASSERT_TRUE(r) << r.error();
  std::vector<double> stored;
  for (const Line& l : s.journal.back().lines) stored.push_back(l.amt_dc);
  EXPECT_EQ(stored, (std::vector<double>{10, 10, -20, 0.13, -0.13, 0}));
  // As entered, the debits are 10.004 + 10.004 + 0.125 = 20.133 and the credits 20.125. Both print
  // as 20.13, while their difference of 0.008 prints as 0.01. The stored lines, 10 + 10 - 20 +
  // 0.13 - 0.13, come to 0.
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{"Total debit = 20.13, total credit = 20.13 → balance 0.01"}));
}

TEST(Fb50l, PostsToTheLedgerGiven) {
  LangScope en(Lang::en);
  struct Case {
    const char* ledger;
    const char* stored;
  };
  // The ledger is trimmed and put in upper case before it is stored. The leading ledger is stored
  // as "0L", not as the empty text an FB50 entry carries, so the two stay distinguishable.
  const Case cases[] = {{"0L", "0L"}, {"0l", "0L"}, {" 2l ", "2L"}};
  for (const Case& c : cases) {
    State s = seeded();
    Result<TxResult> r = run(s, "FB50L", {{"ledger", c.ledger}, {"lines", rent()}});
    ASSERT_TRUE(r) << c.ledger << ": " << r.error();
    EXPECT_EQ(s.journal.back().ledger, c.stored);
    EXPECT_EQ(s.journal.back().src, "FB50L");
    EXPECT_EQ(r->calc, (std::vector<std::string>{
                           "Total debit = 1,234.56, total credit = 1,234.56 → balance 0.00",
                           fill("Posted only in ledger {} (parallel accounting): not visible in "
                                "other ledgers",
                                c.stored)}))
        << c.ledger;
  }
}

// Each refusal names the first fault in the order header, ledger, lines, engine, and the State
// stays as it was: the handler is called directly on it, as the simulator's runner does.
TEST(Fb50, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  const json ok = rent(100);
  // Only the second line lacks its account, which shows that the check goes past the first line.
  json no_gl_second = ok;
  no_gl_second[1].erase("gl");
  const State start = seeded();
  // Several cases hold two faults to pin the order: company 9999 is reported before the lines that
  // are no array, and ledger 1L before the line without an account. A date of the wrong shape gets
  // the format hint, while 2025-13-01 and 2025-02-32 have the right shape but an impossible month
  // or day and get none. A single cent, 100 against 99.99, is enough to refuse an entry.
  fi_client::expect_refusals(
      start,
      {
          {"FB50",
           {{"company", "9999"}, {"lines", "not even lines"}},
           "Company code 9999 does not exist"},
          {"FB50",
           {{"company", "1010"}, {"pdate", "2025-13-01"}, {"lines", ok}},
           "Invalid date '2025-13-01'"},
          {"FB50",
           {{"pdate", "15.03.2025"}, {"lines", ok}},
           "Invalid date '15.03.2025' (format YYYY-MM-DD)"},
          {"FB50", {{"ddate", "2025-02-32"}, {"lines", ok}}, "Invalid date '2025-02-32'"},
          {"FB50L",
           {{"ledger", "1L"}, {"lines", json::array({json::object({{"amt", 1}})})}},
           "Allowed ledgers: 0L (leading, IFRS) or 2L (local GAAP)"},
          // Without a ledger the entry would belong to every ledger, as FB50's do.
          {"FB50L", {{"ledger", " "}, {"lines", ok}}, "Fill in required entry field 'Ledger'"},
          {"FB50",
           {{"lines", json::array({json::object({{"amt", 1}, {"dc", "S"}})})}},
           "Fill in required entry field 'Account'"},
          {"FB50", {{"lines", no_gl_second}}, "Fill in required entry field 'Account'"},
          {"FB50", json::object(), "A document needs at least two line items"},
          {"FB50",
           {{"lines", json::array({line("11001000", 0, "S")})}},
           "A document needs at least two line items"},
          {"FB50",
           {{"lines",
             json::array({line("63000000", 100, "S", "10101101"), line("11001000", 99.99, "H")})}},
           "Balance in transaction currency is not zero: 0.01 (debit ≠ credit)"},
          {"FB50",
           {{"pdate", "2026-01-15"}, {"lines", ok}},
           "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
          {"FB50",
           {{"lines", json::array({line("12100000", 5, "S"), line("11001000", 5, "H")})}},
           "Account 12100000 (Trade receivables) can only be posted automatically: use the "
           "specific "
           "transaction"},
          {"FB50L",
           {{"ledger", "0L"},
            {"lines", json::array({line("21700000", 5, "S"), line("11001000", 5, "H")})}},
           "Account 21700000 (GR/IR clearing) can only be posted automatically: use the specific "
           "transaction"},
          {"FB50",
           {{"lines", json::array({line("12600000", 5, "S"), line("11001000", 5, "H")})}},
           "Account 12600000 (Input tax) can only be posted automatically: use the specific "
           "transaction"},
          {"FB50",
           {{"lines", json::array({line("62000000", 5, "S"), line("11001000", 5, "H")})}},
           "Account 62000000 is a cost element: enter a cost center or order"},
          // A cost center is held to the company on every line, not on cost elements alone.
          {"FB50",
           {{"lines", json::array({line("63000000", 5, "S", "10101101"),
                                   line("11001000", 5, "H", "NOPE")})}},
           "Cost center NOPE does not exist"},
          {"FB50",
           {{"lines",
             json::array({line("30000000", 5, "S", "17101101"), line("11001000", 5, "H")})}},
           "Cost center 17101101 belongs to company code 1710, not to company code 1010"},
          {"FB50",
           {{"lines",
             json::array({line("94100000", 5, "S", "10101101"), line("11001000", 5, "H")})}},
           "Secondary cost element 94100000 can only be used in CO allocations"},
      });
}

// With no first company to fall back on, the code stays empty, hence the two spaces in the
// message.
TEST(Fb50, ClientWithoutCompaniesFailsOnTheEmptyCode) {
  LangScope en(Lang::en);
  State s;
  Result<TxResult> r = run(s, "FB50", {{"lines", rent()}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Company code  does not exist");
}

// The language changes the number format as well as the words: the amount shown as 1,234.56 in
// English appears here as 1.234,56, and the balance as 0,00.
TEST(Fb50, ItalianTexts) {
  LangScope it(Lang::it);
  State s = seeded();
  Result<TxResult> r = run(s, "FB50L", {{"ledger", "2L"}, {"lines", rent()}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Documento 100000001 registrato nella società 1010");
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Totale Dare = 1.234,56, totale Avere = 1.234,56 → saldo 0,00",
                "Registrazione solo nel ledger 2L (contabilità parallela): non compare negli "
                "altri ledger"}));
  EXPECT_EQ(run(s, "FB50L", {{"ledger", "3L"}, {"lines", rent()}}).error(),
            "Ledger ammessi: 0L (principale, IFRS) o 2L (locale, principi contabili italiani)");
  EXPECT_EQ(run(s, "FB50", {{"lines", json::array({json::object({{"amt", 1}})})}}).error(),
            "Inserire un valore nel campo obbligatorio 'Conto'");
}

TEST(DocHeader, ReadsTheHeaderWithItsDefaults) {
  const State start = seeded();
  State s = start;
  TxCtx ctx{"STUDENT", kToday, s};

  // The caller supplies the default document type and the source code. The expected header has no
  // currency and no rate, although a posted FB50 entry shows EUR and 1: those are filled in after
  // the header has been read.
  Result<JDoc> bare = doc_header_param(ctx, json::object(), "KR", "FB60");
  ASSERT_TRUE(bare) << bare.error();
  // The first company of the client, and the posting date in place of the document date.
  EXPECT_EQ(*bare, (JDoc{.company = "1010",
                         .typ = "KR",
                         .pdate = kToday,
                         .ddate = kToday,
                         .user = "STUDENT",
                         .src = "FB60"}));

  // Each optional field is given here, so none may fall back to its default. The type "ab" must
  // win over the caller's "SA", type and currency end up in upper case, and the text loses its
  // outer spaces.
  Result<JDoc> full = doc_header_param(ctx,
                                       {{"company", "1710"},
                                        {"doc_type", "ab"},
                                        {"pdate", "2025-02-28"},
                                        {"ddate", "2025-02-20"},
                                        {"text", " Storno "},
                                        {"ref", "R-1"},
                                        {"curr", "chf"}},
                                       "SA", "FB50");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(*full, (JDoc{.company = "1710",
                         .typ = "AB",
                         .pdate = "2025-02-28",
                         .ddate = "2025-02-20",
                         .text = "Storno",
                         .refr = "R-1",
                         .curr = "CHF",
                         .user = "STUDENT",
                         .src = "FB50"}));

  // Without a document date the posting date given stands in, not today.
  EXPECT_EQ(doc_header_param(ctx, {{"pdate", "2024-12-31"}}, "SA", "FB50")->ddate, "2024-12-31");
  // Reading a header, three times by now, must leave the client untouched: no number is drawn and
  // nothing is posted.
  EXPECT_EQ(s, start);
}

// The type is put in upper case and selects its own range: the first AB document gets 110000001,
// where the first SA document gets 100000001.
TEST(Fb50, DocumentTypeChoosesTheNumberRange) {
  State s = seeded();
  ASSERT_TRUE(run(s, "FB50", {{"doc_type", "ab"}, {"lines", rent()}}));
  EXPECT_EQ(s.journal.back().typ, "AB");
  EXPECT_EQ(s.journal.back().doc, "110000001");
}

}  // namespace
