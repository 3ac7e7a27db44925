/*
 * Drives post_document over a small in-memory client and checks both what it adds to an entry and
 * what it refuses. Tests build a State with ledger(), an entry with entry() and ln(), post it,
 * then read the result from the back of the journal, the number counters and the commitments. A
 * refusal comes back as a message and must leave the State as it was. The last test undoes the
 * consumption of commitments with release_commitments, which needs an entry that was posted first,
 * since posting fills in what it consumed.
 */
#include "engine/posting.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/lang_scope.h"
#include "util/lang.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// One company without and one with funds management, a small chart of accounts and the master
// data that the cost-object and due-date rules look at.
State ledger() {
  State st;
  st.companies = {Company{.code = "1010", .curr = "EUR"},
                  Company{.code = "1020", .curr = "EUR", .fm_active = true}};
  st.periods = {PeriodCtl{"1010", 202501, 202512}, PeriodCtl{"1020", 202501, 202512}};
  // The accounts differ in the one field a rule looks at. Of the cost elements, 61000000 has no
  // default cost center, 62000000 has one that exists and 63000000 names 9999, which does not.
  // 21700000 has neither a reconciliation kind nor the TAX group, yet it is refused when entered
  // by hand, so that rule looks at more than these two fields.
  st.gl = {
      GlAccount{.id = "11001000", .text = "Banca", .typ = "BS"},
      GlAccount{.id = "40000000", .text = "Ricavi", .typ = "PL"},
      GlAccount{.id = "61000000", .text = "Servizi", .typ = "PL", .cat = "1", .ci = "EXP"},
      GlAccount{.id = "62000000", .text = "Affitti", .typ = "PL", .cat = "1", .def_cc = "1101"},
      GlAccount{.id = "63000000", .text = "Viaggi", .typ = "PL", .cat = "1", .def_cc = "9999"},
      GlAccount{.id = "94000000", .text = "Alloc.", .typ = "SEC"},
      GlAccount{.id = "21100000", .text = "Fornitori", .typ = "BS", .recon = "AP"},
      GlAccount{.id = "12100000", .text = "Clienti", .typ = "BS", .recon = "AR"},
      GlAccount{.id = "16000000", .text = "Cespiti", .typ = "BS", .recon = "AA"},
      GlAccount{.id = "21700000", .text = "IVA c/erario", .typ = "BS"},
      GlAccount{.id = "22000000", .text = "IVA acquisti", .typ = "BS", .group = "TAX"},
      GlAccount{.id = "19900000", .text = "Bloccato", .typ = "BS", .blocked = true},
  };
  // 1101 and 1102 lead to funds centers with a budget, 1103 to FC03, which has none and is
  // therefore not controlled.
  st.ccs = {CostCenter{.id = "1101", .pc = "YB110", .fc = "FC01"},
            CostCenter{.id = "1102", .pc = "YB120", .fc = "FC02"},
            CostCenter{.id = "1103", .fc = "FC03"}};
  st.orders = {Order{.id = "400001", .pc = "YB130", .status = "REL"},
               Order{.id = "400002", .status = "CLSD"}};
  // Another company's asset of the same number comes first: an entry takes its own company's.
  st.assets = {Asset{.id = "AS1", .company = "1020", .cc = "1102"},
               Asset{.id = "AS1", .company = "1010", .cc = "1101"}};
  st.bps = {Bp{.id = "S1", .supp = true, .terms = 10}};
  // USD is stored from EUR, so a USD entry uses the inverse, 1 / 1.25 = 0.8. The two zero rates
  // cover both ways to an unusable result: XTZ to EUR reads 0 directly, XTS to EUR is the inverse
  // of 0 and so infinite.
  st.fx = {Fx{"EUR", "USD", 1.25, "2025-01-01"}, Fx{"EUR", "XTS", 0, "2025-01-01"},
           Fx{"XTZ", "EUR", 0, "2025-01-01"}};
  st.budget = {FmBudget{.fc = "FC01", .ci = "EXP", .year = 2025, .amt = 100},
               FmBudget{.fc = "FC02", .ci = "EXP", .year = 2025, .amt = 100}};
  // Of the 100 budgeted for FC02 this open commitment ties up 60, which leaves 40 for postings
  // that do not name it. FC01 keeps its full 100.
  st.commits = {FmCommit{.id = "E1", .fc = "FC02", .ci = "EXP", .year = 2025, .amt = 60}};
  return st;
}

// Sets the company currency amount and leaves amt_dc at zero, so posting has to derive the
// document currency amount. Tests of the opposite conversion write out a Line with amt_dc instead.
Line ln(std::string gl, double amt) { return Line{.gl = std::move(gl), .amt = amt}; }

JDoc entry(std::vector<Line> lines) {
  return JDoc{.company = "1010",
              .typ = "SA",
              .pdate = "2025-03-15",
              .user = "STUDENT",
              .src = "FB50",
              .lines = std::move(lines)};
}

TEST(PostDocument, CompletesNumbersAndAppendsABalancedEntry) {
  State st = ledger();
  JDoc e = entry({ln("62000000", 100), ln("11001000", -100)});
  // A number and year brought in by the caller do not count: the number comes from the range and
  // the year from the posting date.
  e.doc = "ignored";
  e.year = 1999;
  auto r = post_document(st, e);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, "100000001");
  ASSERT_EQ(st.journal.size(), 1u);
  const JDoc& d = st.journal.back();
  EXPECT_EQ(d.doc, "100000001");
  EXPECT_EQ(d.year, 2025);
  EXPECT_EQ(d.ddate, "2025-03-15");
  EXPECT_EQ(d.curr, "EUR");
  EXPECT_EQ(d.rate, 1);
  EXPECT_EQ(d.lines[0].amt_dc, 100);
  EXPECT_EQ(d.lines[0].cc, "1101");  // the account's default cost center
  EXPECT_EQ(d.lines[0].pc, "YB110");
  // The bank line has no cost center to take a profit center from, so it gets the fallback YB900.
  EXPECT_EQ(d.lines[1].pc, "YB900");
  // The counter holds the last number given, not the next one, under a key made of company, year
  // and document type.
  EXPECT_EQ(st.numbers.at("JE/1010/2025/SA"), 100000001u);
  EXPECT_EQ(*post_document(st, e), "100000002");
}

TEST(PostDocument, NumbersPerCompanyYearAndType) {
  State st = ledger();
  JDoc e = entry({ln("12100000", 122), ln("40000000", -122)});
  e.typ = "DR";
  e.src = "FB70";
  e.lines[0].bp = "C1";
  EXPECT_EQ(*post_document(st, e), "180000001");
  // Another month of the same year goes on counting in the same range; the key has no period in
  // it.
  e.pdate = "2025-12-31";
  EXPECT_EQ(*post_document(st, e), "180000002");
  // A new document type opens its own range at its own start. The first line changes with it,
  // because a payables account needs a supplier.
  e.typ = "KR";
  e.lines[0] = Line{.gl = "21100000", .amt = 122, .bp = "S1"};
  EXPECT_EQ(*post_document(st, e), "190000001");
  EXPECT_EQ(st.numbers.count("JE/1010/2025/KR"), 1u);
}

TEST(PostDocument, RefusalsLeaveTheStateUnchanged) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    JDoc e;
    const char* error;
    // Cases count as posted by a transaction unless they say otherwise. The by_hand ones show that
    // the way of entry decides whether a reconciliation or tax account may be used directly.
    Entered entered = Entered::by_transaction;
  };
  // Takes the entry by value, so a change made for one case does not leak into the shared base or
  // into the next case.
  auto with = [](JDoc e, auto change) {
    change(e);
    return e;
  };
  // This base balances but gives 61000000 no cost center or order, which on its own is a reason
  // for refusal. Cases that expect a message about the company, dates, period or rate therefore
  // also fix that those checks come before the one for cost objects. Cases about a later check
  // have to fill in a cost center first.
  const JDoc ok = entry({ln("61000000", 100), ln("11001000", -100)});
  const Case cases[] = {
      {"company", with(ok, [](JDoc& e) { e.company = "9999"; }),
       "Company code 9999 does not exist"},
      {"no posting date", with(ok, [](JDoc& e) { e.pdate = ""; }), "Posting date missing"},
      {"bad posting date", with(ok, [](JDoc& e) { e.pdate = "2025-13-01"; }),
       "Invalid date '2025-13-01'"},
      {"closed period", with(ok, [](JDoc& e) { e.pdate = "2026-01-15"; }),
       "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
      {"no day of the calendar", with(ok, [](JDoc& e) { e.pdate = "2025-02-29"; }),
       "Invalid date '2025-02-29'"},
      {"year of five digits", with(ok, [](JDoc& e) { e.pdate = "61217-02-02"; }),
       "Invalid date '61217-02-02'"},
      {"document date no day", with(ok, [](JDoc& e) { e.ddate = "2025-04-31"; }),
       "Invalid date '2025-04-31'"},
      {"one line", with(ok, [](JDoc& e) { e.lines.pop_back(); }),
       "A document needs at least two line items"},
      {"unbalanced", entry({ln("11001000", 100), ln("40000000", -99.99)}),
       "Balance in transaction currency is not zero: 0.01 (debit ≠ credit)"},
      {"unknown account", entry({ln("11001000", 100), ln("40000001", -100)}),
       "G/L account 40000001 does not exist in chart of accounts YCOA"},
      {"blocked account", entry({ln("19900000", 100), ln("11001000", -100)}),
       "Account 19900000 is blocked for posting"},
      {"secondary outside CO", entry({ln("94000000", 100), ln("11001000", -100)}),
       "Secondary cost element 94000000 can only be used in CO allocations"},
      {"manual on receivables",
       with(entry({ln("12100000", 100), ln("40000000", -100)}),
            [](JDoc& e) { e.lines[0].bp = "C1"; }),
       "Account 12100000 (Clienti) can only be posted automatically: use the specific transaction",
       Entered::by_hand},
      {"manual on output tax", entry({ln("11001000", 100), ln("21700000", -100)}),
       "Account 21700000 (IVA c/erario) can only be posted automatically: use the specific "
       "transaction",
       Entered::by_hand},
      {"manual on a tax account", entry({ln("22000000", 100), ln("11001000", -100)}),
       "Account 22000000 (IVA acquisti) can only be posted automatically: use the specific "
       "transaction",
       Entered::by_hand},
      // The source text decides nothing: these keep the fixture's "FB50", as posted automatically.
      {"payables without supplier", entry({ln("11001000", 100), ln("21100000", -100)}),
       "Reconciliation account 21100000 requires a supplier"},
      {"receivables without customer", entry({ln("12100000", 100), ln("40000000", -100)}),
       "Reconciliation account 12100000 requires a customer"},
      {"assets without asset", entry({ln("16000000", 100), ln("11001000", -100)}),
       "Reconciliation account 16000000 requires an asset"},
      {"cost element without cost object", entry({ln("61000000", 100), ln("11001000", -100)}),
       "Account 61000000 is a cost element: enter a cost center or order"},
      {"default cost center missing", entry({ln("63000000", 100), ln("11001000", -100)}),
       "Cost center 9999 does not exist"},
      {"unknown cost center", with(ok, [](JDoc& e) { e.lines[0].cc = "1199"; }),
       "Cost center 1199 does not exist"},
      {"unknown order", with(ok, [](JDoc& e) { e.lines[0].order = "499999"; }),
       "Order 499999 does not exist"},
      {"closed order beside a cost center",
       with(ok,
            [](JDoc& e) {
              // The cost center is valid and would be enough for the cost element, but an order
              // named next to it is still checked.
              e.lines[0].cc = "1101";
              e.lines[0].order = "400002";
            }),
       "Order 400002 is closed"},
      {"rate of zero",
       with(ok,
            [](JDoc& e) {
              // The lines carry document currency amounts alone, so a rate of 0 would turn both
              // into 0 and the entry would balance. The rate itself has to be refused.
              e.curr = "XTZ";
              e.lines = {Line{.gl = "62000000", .amt_dc = 100},
                         Line{.gl = "11001000", .amt_dc = -100}};
            }),
       "Invalid exchange rate from XTZ to EUR on 2025-03-15: check the exchange rates"},
      {"inverse of a zero rate", with(ok, [](JDoc& e) { e.curr = "XTS"; }),
       "Invalid exchange rate from XTS to EUR on 2025-03-15: check the exchange rates"},
      {"infinite amount",
       with(ok,
            [](JDoc& e) {
              // With one infinite amount the entry cannot balance either, but the message names
              // the line, counted from 1, so amounts are checked before the balance.
              e.lines[0].cc = "1101";
              e.lines[0].amt = kInf;
            }),
       "Invalid amount or quantity in line item 1"},
      {"over budget",
       with(ok,
            [](JDoc& e) {
              // Company 1020 has funds management, which switches the budget check on. FC01 has
              // 100 available, so 100.01 is one cent too much.
              e.company = "1020";
              e.lines[0].cc = "1101";
              e.lines[0].amt = 100.01;
              e.lines[1].amt = -100.01;
            }),
       "Availability control: budget exceeded for funds center FC01 / commitment item EXP: "
       "requested 100.01, available 100.00"},
      {"over budget after a commitment",
       with(ok,
            [](JDoc& e) {
              // The amount equals the whole budget of FC02, but 60 of it is committed: 100 - 60 =
              // 40 is left.
              e.company = "1020";
              e.lines[0].cc = "1102";
            }),
       "Availability control: budget exceeded for funds center FC02 / commitment item EXP: "
       "requested 100.00, available 40.00"},
  };
  LangScope en(Lang::en);
  for (const auto& c : cases) {
    State st = ledger();
    // A valid posting first, so that the journal and a number counter already hold something a
    // refused entry could disturb. It is made in 1010, without funds management, and so takes
    // nothing from FC01 although its cost center belongs there: the over-budget case still reports
    // 100.00 available.
    ASSERT_TRUE(post_document(st, entry({ln("62000000", 5), ln("11001000", -5)})));
    const State before = st;
    auto r = post_document(st, c.e, c.entered);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), c.error) << c.what;
    // The comparison takes in the number counters too, so a refused entry must not use up a
    // number.
    EXPECT_TRUE(st == before) << c.what;
  }
}

// A date typed without leading zeros is that day: it posts in its own period and is kept as
// YYYY-MM-DD, the form every reader of the journal cuts and compares.
TEST(PostDocument, DatesAreKeptAsYearMonthDay) {
  LangScope en(Lang::en);
  State st = ledger();
  st.periods = {PeriodCtl{"1010", 202501, 202612}};
  JDoc e = entry({ln("62000000", 5), ln("11001000", -5)});
  for (const auto& [typed, kept] :
       {std::pair{"2026-3-15", "2026-03-15"}, std::pair{"2026-3-5", "2026-03-05"},
        std::pair{" 2025-1-31", "2025-01-31"}}) {
    e.pdate = typed;
    e.ddate = typed;
    ASSERT_TRUE(post_document(st, e)) << typed;
    EXPECT_EQ(st.journal.back().pdate, kept);
    EXPECT_EQ(st.journal.back().ddate, kept);
  }
  e.pdate = "2024-02-29";
  e.ddate = "";
  // The period table is replaced to reach from 2024 to 2028, so that the two leap days are judged
  // as dates and not turned away for a closed period. The refusals above hold the counterpart,
  // 2025-02-29.
  st.periods = {PeriodCtl{"1010", 202401, 202812}};
  EXPECT_TRUE(post_document(st, e));
  e.pdate = "2028-02-29";
  EXPECT_TRUE(post_document(st, e));
}

TEST(PostDocument, MessagesFollowTheLanguage) {
  LangScope it(Lang::it);
  State st = ledger();
  auto r = post_document(st, entry({ln("11001000", 100), ln("40000000", -99.99)}));
  // The amount inside the message follows the language as well: a decimal comma here, a point in
  // English.
  EXPECT_EQ(r.error(), "Saldo del documento diverso da zero: 0,01 (Dare ≠ Avere)");
  JDoc e = entry({ln("11001000", 100), ln("40000000", -100)});
  e.pdate = "2026-01-15";
  EXPECT_EQ(post_document(st, e).error(),
            "Periodo 1/2026 non aperto per la società 1010 (vedi OB52)");
}

TEST(PostDocument, ForeignCurrencyIsConvertedAtThePostingDateRate) {
  State st = ledger();
  JDoc e = entry({Line{.gl = "62000000", .amt_dc = 100}, Line{.gl = "11001000", .amt_dc = -100}});
  e.curr = "USD";
  ASSERT_TRUE(post_document(st, e));
  const JDoc& d = st.journal.back();
  // The table has only EUR to USD at 1.25, so the entry is converted at 1 / 1.25 = 0.8 and 100 USD
  // become 80 EUR.
  EXPECT_DOUBLE_EQ(d.rate, 0.8);
  EXPECT_DOUBLE_EQ(d.lines[0].amt, 80);
  EXPECT_DOUBLE_EQ(d.lines[1].amt, -80);
  EXPECT_DOUBLE_EQ(d.lines[0].amt_dc, 100);

  e.rate = 0.8;  // a given rate stays; a company amount is converted back
  e.lines = {ln("62000000", 33.33), ln("11001000", -33.33)};
  ASSERT_TRUE(post_document(st, e));
  // 33.33 / 0.8 = 41.6625, rounded to cents.
  EXPECT_DOUBLE_EQ(st.journal.back().lines[0].amt_dc, 41.66);
}

TEST(PostDocument, SmallRoundingDifferenceGoesToTheLargestLine) {
  struct Case {
    const char* what;
    std::vector<double> amt_dc;
    std::vector<double> amt;  // expected company amounts
  };
  // Each line is rounded by itself, so amounts that balance in document currency can miss by a
  // cent in company currency. In the first case 1 x 0.3333 gives 0.33 three times and -3 gives
  // -1.00; the sum is -0.01, and the -3 line moves to -0.99. In the second, both -1.5 lines round
  // to -0.50, the sum is again -0.01, and the later one becomes -0.49.
  const Case cases[] = {
      {"largest absorbs", {1, 1, 1, -3}, {0.33, 0.33, 0.33, -0.99}},
      {"the later of equal lines absorbs", {1, 1, 1, -1.5, -1.5}, {0.33, 0.33, 0.33, -0.5, -0.49}},
  };
  for (const auto& c : cases) {
    State st = ledger();
    JDoc e = entry({});
    e.curr = "XXX";
    e.rate = 0.3333;
    for (double a : c.amt_dc) e.lines.push_back(Line{.gl = "11001000", .amt_dc = a});
    auto r = post_document(st, e);
    ASSERT_TRUE(r) << c.what << ": " << r.error();
    const auto& lines = st.journal.back().lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_DOUBLE_EQ(lines[i].amt, c.amt[i]) << c.what << " line " << i;
      // The correction touches the company amount alone; the document currency amounts stay as
      // entered.
      EXPECT_DOUBLE_EQ(lines[i].amt_dc, c.amt_dc[i]) << c.what << " line " << i;
    }
  }
}

TEST(PostDocument, DifferenceOfFiveCentsIsNotAbsorbed) {
  LangScope en(Lang::en);
  State st = ledger();
  // The document currency side balances, 300 against -300, and the company amounts miss by 0.05.
  // Both are given, so they are taken as they are: converted at 0.3333 they would be 99.99 and
  // -99.99 and leave no difference to test.
  JDoc e = entry({Line{.gl = "11001000", .amt = 100, .amt_dc = 300},
                  Line{.gl = "11001000", .amt = -100.05, .amt_dc = -300}});
  e.curr = "XXX";
  e.rate = 0.3333;
  EXPECT_EQ(post_document(st, e).error(),
            "Balance in transaction currency is not zero: -0.05 (debit ≠ credit)");
}

TEST(PostDocument, AutomaticSourcesCompleteCostObjectsAndDueDates) {
  State st = ledger();
  // The debits 50 + 30 + 20 + 0.5 meet the credits 50 + 50.5. The first line names asset AS1,
  // which exists in both companies: 1010's own leads to cost center 1101, the other one would give
  // 1102.
  JDoc e = entry({Line{.gl = "61000000", .amt = 50, .asset = "AS1"},
                  Line{.gl = "61000000", .amt = 30, .material = "RM1"},
                  Line{.gl = "61000000", .amt = 20, .order = "400001", .asset = "AS1"},
                  Line{.gl = "94000000", .amt = 0.5, .cc = "1102"},
                  Line{.gl = "21100000", .amt = -50, .bp = "S1"},
                  Line{.gl = "21100000", .amt = -50.5, .bp = "S9"}});
  e.typ = "CO";  // secondary cost elements post in allocations
  e.src = "KB21N";
  e.ddate = "2025-01-31";
  auto r = post_document(st, e);
  ASSERT_TRUE(r) << r.error();
  const auto& l = st.journal.back().lines;
  EXPECT_EQ(l[0].cc, "1101");  // from the asset
  EXPECT_EQ(l[0].pc, "YB110");
  EXPECT_EQ(l[1].cc, "");  // a material needs no cost object
  EXPECT_EQ(l[2].cc, "1101");
  // The order has profit center YB130, but the cost center taken from the asset decides and gives
  // YB110.
  EXPECT_EQ(l[2].pc, "YB110");
  EXPECT_EQ(l[3].pc, "YB120");
  // Due dates run from the document date, not from the posting date in March: 2025-01-31 plus 10
  // days, and plus 30 days for the line below.
  EXPECT_EQ(l[4].due, "2025-02-10");  // the supplier's terms
  EXPECT_EQ(l[5].due, "2025-03-02");  // an unknown partner pays in 30 days
  EXPECT_EQ(l[0].fc, "");             // no funds fields without funds management
}

TEST(PostDocument, FundsControlConsumesCommitments) {
  State st = ledger();
  // FC02 has only 40 free, and the same 100 without a commitment is refused in the table above.
  // Naming E1 lets it through.
  JDoc e = entry(
      {Line{.gl = "61000000", .amt = 100, .cc = "1102", .commit = "E1"}, ln("11001000", -100)});
  e.company = "1020";
  auto r = post_document(st, e);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(st.journal.back().lines[0].fc, "FC02");
  EXPECT_EQ(st.journal.back().lines[0].ci, "EXP");
  EXPECT_DOUBLE_EQ(st.commits[0].consumed, 100);  // not capped at the commitment's amount

  // FC01 has exactly 100 available and the posting uses it up: the limit itself is still allowed.
  e.lines = {Line{.gl = "61000000", .amt = 100, .cc = "1101"}, ln("11001000", -100)};
  ASSERT_TRUE(post_document(st, e)) << "exactly the available amount";
  e.lines = {Line{.gl = "61000000", .amt = 5000, .cc = "1103"}, ln("11001000", -5000)};
  ASSERT_TRUE(post_document(st, e)) << "a pair without budget is not controlled";
}

// What a posting consumed is given back by the same rule: debit lines naming a commitment, in a
// company with funds management; the consumption never goes below 0.
TEST(ReleaseCommitments, GivesBackWhatThePostingConsumed) {
  State st = ledger();
  st.commits.push_back(FmCommit{.id = "E2", .fc = "FC01", .ci = "EXP", .year = 2025, .amt = 50});
  // E2 is named by a debit of 20 and a credit of 5. The credit neither consumes nor gives back, so
  // E2 ends at 20 and not at 15.
  JDoc e =
      entry({Line{.gl = "61000000", .amt = 30, .cc = "1102", .commit = "E1"},
             Line{.gl = "61000000", .amt = 20, .cc = "1101", .commit = "E2"},
             Line{.gl = "61000000", .amt = -5, .cc = "1101", .commit = "E2"}, ln("11001000", -45)});
  e.company = "1020";
  ASSERT_TRUE(post_document(st, e));
  EXPECT_DOUBLE_EQ(st.commits[0].consumed, 30);
  EXPECT_DOUBLE_EQ(st.commits[1].consumed, 20);
  st.commits.mut(1).consumed = 15;  // less than the entry took, however that came about
  // The entry releases 30 on E1 and 20 on E2. E2 holds just 15 by now, so it stops at 0 instead of
  // going to -5.
  release_commitments(st, st.journal.back());
  EXPECT_DOUBLE_EQ(st.commits[0].consumed, 0);
  EXPECT_DOUBLE_EQ(st.commits[1].consumed, 0);

  // Without funds management nothing was consumed, so nothing is given back.
  st.commits.mut(0).consumed = 10;
  JDoc plain = st.journal.back();
  // The copy still has its debit of 30 on E1, which would take the 10 down to 0 if it were
  // released. A company that does not exist is handled like one without funds management.
  plain.company = "1010";
  release_commitments(st, plain);
  plain.company = "9999";
  release_commitments(st, plain);
  EXPECT_DOUBLE_EQ(st.commits[0].consumed, 10);
}

}  // namespace
