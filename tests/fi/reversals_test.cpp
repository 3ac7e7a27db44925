#include "fi/reversals.h"

#include <gtest/gtest.h>

#include "engine/funds.h"
#include "fi/open_items.h"
#include "model/check.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace {

using fi_client::invoice;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// Rent paid from the bank, as FB50 and FBS1 take it.
json rent(double amount) {
  return json::array({{{"gl", "63000000"}, {"amt", amount}, {"dc", "S"}, {"cc", "10101101"}},
                      {{"gl", "11001000"}, {"amt", amount}, {"dc", "H"}}});
}

json accrual(const char* company, const char* pdate, const char* rev_date, double amount = 100) {
  json lines = rent(amount);
  lines[0]["cc"] = std::string(company) + "1101";
  return {{"company", company}, {"pdate", pdate}, {"rev_date", rev_date}, {"lines", lines}};
}

TEST(Fbs1, PostsLikeFb50AndMarksTheReversalDate) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // The reversal date may lie before the posting date.
  for (const char* rev_date : {"2025-04-01", "2025-01-01"}) {
    Result<TxResult> r = run(s, "FBS1", accrual("1010", "2025-03-31", rev_date, 250));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'S');
    EXPECT_EQ(r->message, "Document " + s.journal.back().doc + " was posted in company code 1010");
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/" + s.journal.back().doc + "/" +
                                                        std::to_string(s.journal.back().year)}}));
    EXPECT_EQ(r->calc,
              (std::vector<std::string>{
                  "Total debit = 250.00, total credit = 250.00 → balance 0.00",
                  std::string("Accrual document: will be reversed by F.81 on ") + rev_date}));
    const JDoc& d = s.journal.back();
    EXPECT_EQ(d.typ, "SA");
    EXPECT_EQ(d.src, "FBS1");
    EXPECT_EQ(d.rev_date, rev_date);
    EXPECT_EQ(d.pdate, "2025-03-31");
  }
}

TEST(Fbs1, RefusalsPostNothing) {
  LangScope en(Lang::en);
  json no_date = accrual("1010", "2025-03-31", "");
  no_date.erase("rev_date");
  json unbalanced = accrual("1010", "2025-03-31", "2025-04-01");
  unbalanced["lines"][1]["amt"] = 99;
  fi_client::expect_refusals(
      fi_client::seeded(),
      {
          {"FBS1", no_date, "Fill in required entry field 'Reversal date'"},
          {"FBS1", accrual("1010", "2025-03-31", "2025-13-01"), "Invalid date '2025-13-01'"},
          {"FBS1", accrual("1010", "2025-03-31", "1 April"),
           "Invalid date '1 April' (format YYYY-MM-DD)"},
          {"FBS1", unbalanced,
           "Balance in transaction currency is not zero: 1.00 (debit ≠ credit)"},
      });
  LangScope it(Lang::it);
  State s = fi_client::seeded();
  EXPECT_EQ(run(s, "FBS1", no_date).error(),
            "Inserire un valore nel campo obbligatorio 'Data storno'");
}

// Accruals of every company are reversed, each on its own reversal date; one reversed already,
// one not yet due, and an entry that is no accrual stay as they are.
TEST(F81, ReversesTheDueAccrualsOnTheirOwnDates) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FBS1", accrual("1010", "2025-03-31", "2025-04-01")));
  ASSERT_TRUE(run(s, "FBS1", accrual("1710", "2025-03-31", "2025-04-02")));
  ASSERT_TRUE(run(s, "FBS1", accrual("1010", "2025-03-31", "2025-04-03")));
  ASSERT_TRUE(run(s, "FB08", {{"doc", s.journal.back().doc}}));
  ASSERT_TRUE(run(s, "FBS1", accrual("1010", "2025-04-30", "2025-05-01")));
  ASSERT_TRUE(run(s, "FB50", {{"lines", rent(5)}}));

  State before = s;
  Result<TxResult> none = run(s, "F.81", {{"key_date", "2025-03-31"}});
  ASSERT_TRUE(none) << none.error();
  EXPECT_EQ(none->message, "0 accruals reversed");
  EXPECT_TRUE(none->docs.empty());
  EXPECT_EQ(s, before);

  Result<TxResult> r = run(s, "F.81", {{"key_date", "2025-04-30"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "2 accruals reversed");
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{{"JE", "1010/100000006/2025"}, {"JE", "1710/100000002/2025"}}));
  EXPECT_TRUE(r->calc.empty());
  const JDoc& first = s.journal.at(s.journal.size() - 2);
  EXPECT_EQ(first.rev_of, "100000001");
  EXPECT_EQ(first.pdate, "2025-04-01");
  EXPECT_EQ(s.journal.back().rev_of, "100000001");
  EXPECT_EQ(s.journal.back().company, "1710");
  EXPECT_EQ(s.journal.back().pdate, "2025-04-02");

  // Every accrual that was due is reversed now; the next run finds nothing.
  Result<TxResult> again = run(s, "F.81", {{"key_date", "2025-04-30"}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->message, "0 accruals reversed");
}

TEST(F81, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FBS1", accrual("1010", "2025-12-31", "2026-01-01")));
  fi_client::expect_refusals(
      s, {
             {"F.81", {{"key_date", "2025-02-30x"}}, "Invalid date '2025-02-30x'"},
             {"F.81",
              {{"key_date", "2026-01-31"}},
              "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
         });
  LangScope it(Lang::it);
  Result<TxResult> r = run(s, "F.81", {{"key_date", "2025-12-31"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->message, "0 ratei stornati");
}

// The reversal mirrors the entry in both currencies, numbered in its document type, and clears
// the open partner items of both against each other.
TEST(Fb08, MirrorsTheEntryAndClearsItsOpenItems) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string inv = invoice(s, "FB60", 1220, {{"curr", "USD"}, {"ref", "INV-9"}});
  const JDoc original = s.journal.back();
  Result<TxResult> r = run(s, "FB08", {{"doc", inv}, {"pdate", "2025-03-20"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Document 190000001 reversed with document 190000002");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/190000002/2025"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "The reversal swaps debit/credit on each line and clears the open items "
                         "of original and reversal against each other"}));

  const JDoc& rev = s.journal.back();
  EXPECT_EQ(rev.typ, "KR");
  EXPECT_EQ(rev.src, "FB08");
  EXPECT_EQ(rev.text, "Reversal 190000001");
  EXPECT_EQ(rev.rev_of, "190000001");
  EXPECT_EQ(rev.pdate, "2025-03-20");
  EXPECT_EQ(rev.ddate, original.ddate);
  EXPECT_EQ(rev.refr, "INV-9");
  EXPECT_EQ(rev.curr, "USD");
  EXPECT_EQ(rev.rate, original.rate);
  ASSERT_EQ(rev.lines.size(), original.lines.size());
  for (size_t i = 0; i < rev.lines.size(); ++i) {
    EXPECT_EQ(rev.lines[i].gl, original.lines[i].gl);
    EXPECT_EQ(rev.lines[i].amt, -original.lines[i].amt);
    EXPECT_EQ(rev.lines[i].amt_dc, -original.lines[i].amt_dc);
    EXPECT_EQ(rev.lines[i].due, original.lines[i].due);
  }
  EXPECT_EQ(s.journal.front().rev_by, "190000002");
  // The supplier lines of both carry the reversal and its posting date; the expense lines stay as
  // they were.
  for (const JDoc* d : {&s.journal.front(), &s.journal.back()}) {
    EXPECT_EQ(d->lines[0].clr, "190000002");
    EXPECT_EQ(d->lines[0].clr_date, "2025-03-20");
    EXPECT_EQ(d->lines[1].clr, "");
  }
  EXPECT_TRUE(open_items(s, "1010", kSupplier, "AP").empty());
}

// A full payment clears its own partner line with its own number, so it may be reversed; the
// invoices that it cleared keep their clearing.
// Reversing the payment undoes the clearing too: otherwise the supplier's open items would no
// longer add up to the payables account and the invoice could never be paid again.
TEST(Fb08, AFullPaymentButNotAnInvoiceItClearedWhichItReopens) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string inv = invoice(s, "FB60", 500);
  ASSERT_TRUE(run(s, "F-53", {{"bp", kSupplier}}));
  const std::string pay = s.journal.back().doc;
  fi_client::expect_refusals(
      s,
      {{"FB08", {{"doc", inv}}, "Document contains cleared items: reset clearing first (FBRA)"}});
  Result<TxResult> r = run(s, "FB08", {{"doc", pay}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.journal.back().typ, "KZ");
  EXPECT_EQ(s.journal[0].lines[0].clr, "") << "the invoice is open again";
  EXPECT_EQ(s.journal[0].lines[0].clr_date, "");
  EXPECT_EQ(s.journal[1].lines[1].clr, s.journal.back().doc)
      << "the payment's own line is cleared with the reversal";
  EXPECT_EQ(s.journal[1].rev_by, s.journal.back().doc);
  EXPECT_EQ(s.journal.back().lines[1].clr, s.journal.back().doc);

  double open = 0.0;
  double payables = 0.0;
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      if (l.gl != s.journal[0].lines[0].gl) continue;
      payables += l.amt;
      if (l.clr.empty()) open += l.amt;
    }
  }
  EXPECT_DOUBLE_EQ(open, payables);
  Result<TxResult> again = run(s, "F-53", {{"bp", kSupplier}});
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(s.journal[0].lines[0].clr, s.journal.back().doc);
}

// Next year's payment of the same number cleared a partial payment's item: that item was cleared
// by another document, not by the partial payment itself, which therefore cannot be reversed.
TEST(Fb08, AnItemClearedByNextYearsNamesakeStandsInTheWay) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  invoice(s, "FB70", 1000, {{"pdate", "2024-11-10"}});
  ASSERT_TRUE(run(s, "F-28", {{"bp", kCustomer}, {"amount", 400}, {"pdate", "2024-12-10"}}));
  const std::string partial = s.journal.back().doc;
  ASSERT_TRUE(run(s, "F-28", {{"bp", kCustomer}, {"pdate", "2025-01-10"}}));
  ASSERT_EQ(s.journal.back().doc, partial);
  fi_client::expect_refusals(s, {{"FB08",
                                  {{"doc", partial}, {"year", 2024}},
                                  "Document contains cleared items: reset clearing first (FBRA)"}});
}

// The items a reversed payment reopens are open to the next payment however long the journal has
// grown since they were cleared: the journal's index, whose layers left them out as cleared, is
// told that they are open again.
TEST(Fb08, ReopenedItemsAreFoundAgainAfterTheJournalGrewPastThem) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  invoice(s, "FB60", 500);
  ASSERT_TRUE(run(s, "F-53", {{"bp", kSupplier}}));
  const std::string pay = s.journal.back().doc;
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(run(s, "FB50", {{"lines", rent(10)}}));
  ASSERT_FALSE(s.journal_index.layers.empty());
  ASSERT_TRUE(run(s, "FB08", {{"doc", pay}}));
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(run(s, "FB50", {{"lines", rent(10)}}));
  EXPECT_TRUE(check_state(s)) << check_state(s).error();
  Result<TxResult> again = run(s, "F-53", {{"bp", kSupplier}});
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(s.journal[0].lines[0].clr, s.journal.back().doc);
}

TEST(Fb08, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "FB50", {{"lines", rent(10)}}));
  ASSERT_TRUE(run(s, "FB08", {{"doc", "100000001"}}));
  ASSERT_TRUE(run(s, "FB50", {{"pdate", "2025-12-31"}, {"lines", rent(10)}}));
  ASSERT_TRUE(run(s, "FB50", {{"lines", rent(10)}}));
  JDoc foreign = s.journal.back();
  foreign.doc = "490000001";
  foreign.src = "MIGO";
  s.journal.push_back(foreign);
  fi_client::expect_refusals(
      s,
      {
          {"FB08", json::object(), "Fill in required entry field 'Document number'"},
          {"FB08", {{"doc", "100000099"}}, "Document 100000099 not found"},
          {"FB08", {{"doc", "100000001"}, {"company", "1710"}}, "Document 100000001 not found"},
          {"FB08", {{"doc", "100000001"}}, "Document already reversed with 100000002"},
          {"FB08",
           {{"doc", "100000002"}},
           "Document created by FB08: reverse in the original transaction (e.g. MIGO, VF11)"},
          {"FB08",
           {{"doc", "490000001"}},
           "Document created by MIGO: reverse in the original transaction (e.g. MIGO, VF11)"},
          {"FB08", {{"doc", "100000004"}, {"pdate", "2025-02-30x"}}, "Invalid date '2025-02-30x'"},
          // The date is read before the entry it helps to find.
          {"FB08",
           {{"doc", "100000004"}, {"pdate", "xx"}},
           "Invalid date 'xx' (format YYYY-MM-DD)"},
          {"FB08",
           {{"doc", "100000003"}, {"pdate", "2026-01-02"}, {"year", 2025}},
           "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
      });
  LangScope it(Lang::it);
  State copy = s;
  EXPECT_EQ(run(copy, "FB08", {{"doc", "100000001"}}).error(),
            "Documento già stornato con 100000002");
  Result<TxResult> r = run(copy, "FB08", {{"doc", "100000004"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Documento 100000004 stornato con il documento 100000005");
  EXPECT_EQ(copy.journal.back().text, "Storno 100000004");
}

// Number ranges start again every year, so 100000001 names an entry of 2024 and one of 2025:
// the year given, else the year of the reversal's posting date, else the current year.
TEST(Fb08, FindsTheEntryOfTheYearGivenOrOfTheReversalsDate) {
  LangScope en(Lang::en);
  State base = fi_client::seeded();
  ASSERT_TRUE(run(base, "FB50", {{"pdate", "2024-11-10"}, {"lines", rent(10)}}));
  ASSERT_TRUE(run(base, "FB50", {{"pdate", "2025-01-10"}, {"lines", rent(20)}}));
  ASSERT_EQ(base.journal[0].doc, base.journal[1].doc);
  struct Case {
    json params;
    size_t reversed;    // index in the journal
    const char* pdate;  // of the reversal
    int32_t year;       // of the reversal
  };
  const Case cases[] = {
      {{{"doc", "100000001"}}, 1, "2025-01-10", 2025},
      {{{"doc", "100000001"}, {"year", 0}}, 1, "2025-01-10", 2025},
      {{{"doc", "100000001"}, {"year", 2024}}, 0, "2024-11-10", 2024},
      {{{"doc", "100000001"}, {"pdate", "2024-12-31"}}, 0, "2024-12-31", 2024},
      {{{"doc", "100000001"}, {"pdate", "2025-02-01"}, {"year", "2024"}}, 0, "2025-02-01", 2025},
  };
  for (const Case& c : cases) {
    State s = base;
    Result<TxResult> r = run(s, "FB08", c.params);
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_FALSE(s.journal[c.reversed].rev_by.empty()) << c.params;
    EXPECT_TRUE(s.journal[1 - c.reversed].rev_by.empty()) << c.params;
    EXPECT_EQ(s.journal.back().pdate, c.pdate) << c.params;
    EXPECT_EQ(s.journal.back().year, c.year) << c.params;
  }
  State s = base;
  EXPECT_EQ(run(s, "FB08", {{"doc", "100000001"}, {"year", 2023}}).error(),
            "Document 100000001 not found");
}

// Without a year, a number of the implied year's range that names no entry of that year names
// the latest earlier one: a December invoice is shown and reversed in January. FB03 and FB08
// read the number the same way.
TEST(Fb08, WithoutAYearFallsBackToTheLatestEarlierEntryOfTheNumber) {
  LangScope en(Lang::en);
  State base = fi_client::seeded();
  ASSERT_TRUE(run(base, "FB50", {{"pdate", "2024-06-10"}, {"lines", rent(10)}}));
  ASSERT_TRUE(run(base, "FB50", {{"pdate", "2024-12-10"}, {"lines", rent(20)}}));
  ASSERT_EQ(base.journal[1].doc, "100000002");
  struct Case {
    json params;
    std::string outcome;  // the reversed entry's posting date, or the refusal
  };
  const Case cases[] = {
      {{{"doc", "100000002"}}, "2024-12-10"},
      {{{"doc", "100000001"}, {"pdate", "2025-01-05"}}, "2024-06-10"},
      // An explicit year is exact, and a number is never looked for in later years.
      {{{"doc", "100000002"}, {"year", 2025}}, "Document 100000002 not found"},
      {{{"doc", "100000002"}, {"pdate", "2023-12-31"}}, "Document 100000002 not found"},
  };
  for (const Case& c : cases) {
    State s = base;
    // FB03 implies the year of today, FB08 that of the reversal's posting date.
    const bool today = !c.params.contains("pdate");
    Result<TxResult> fb03 = run(s, "FB03", c.params);
    Result<TxResult> r = run(s, "FB08", c.params);
    if (today) {
      EXPECT_EQ(fb03.has_value(), r.has_value()) << c.params;
    }
    if (!r) {
      EXPECT_EQ(r.error(), c.outcome) << c.params;
      continue;
    }
    const JDoc& reversed = s.journal[s.journal.back().rev_of == "100000002" ? 1 : 0];
    EXPECT_EQ(reversed.pdate, c.outcome) << c.params;
    EXPECT_EQ(reversed.rev_by, s.journal.back().doc) << c.params;
  }
}

// An invoice that consumed a commitment gives the consumption back when it is reversed, so the
// commitment holds again what the invoice had used, and the budget is as before the invoice.
TEST(Fb08, GivesBackWhatTheReversedLinesConsumedOfACommitment) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "FMBB", {{"fc", "FC-ADM"}, {"ci", "GODIMENTO"}, {"amount", 1000}}));
  ASSERT_TRUE(run(s, "FMZ1", {{"fc", "FC-ADM"}, {"ci", "GODIMENTO"}, {"amount", 300}}));
  const std::string commitment = s.commits.back().id;
  const double before = budget_available(s, "FC-ADM", "GODIMENTO", 2025);
  EXPECT_EQ(before, 700);

  const std::string inv = invoice(s, "FB60", 100, {{"commit", commitment}});
  EXPECT_EQ(s.commits.back().consumed, 100);
  EXPECT_EQ(budget_available(s, "FC-ADM", "GODIMENTO", 2025), 700);

  ASSERT_TRUE(run(s, "FB08", {{"doc", inv}}));
  EXPECT_EQ(s.commits.back().consumed, 0);
  EXPECT_EQ(s.journal.back().lines[1].commit, "") << "a reversal line names no commitment";
  EXPECT_EQ(budget_available(s, "FC-ADM", "GODIMENTO", 2025), before);
}

json fb60(const char* pdate, double net = 1000) {
  return {{"bp", kSupplier},
          {"pdate", pdate},
          {"lines", json::array({{{"gl", "63000000"}, {"amt", net}, {"cc", "10101101"}}})}};
}

json fb70(const char* pdate, double net = 1000) {
  return {{"bp", fi_client::kCustomer},
          {"pdate", pdate},
          {"lines", json::array({{{"gl", "41000000"}, {"amt", net}}})}};
}

// What a reversal clears, it clears on its own posting date (on the reversed entry's, should that
// be later), and a reversed payment's own line goes with it: at every key date, before, between and
// after the postings, the partner's open items are its balance, whichever day the reversal is dated
// and whatever today is.
TEST(Fb08, ClearsOnItsPostingDateSoOpenItemsAreTheBalanceAtEveryKeyDate) {
  LangScope en(Lang::en);
  struct Step {
    const char* code;
    json params;
    int reverse = -1;  // FB08 of the entry that this earlier step posted
  };
  struct Case {
    const char* what;
    const char* kind;
    std::vector<Step> steps;
  };
  const json pay = {{"bp", kSupplier}, {"pdate", "2025-03-10"}};
  const json collect = {{"bp", fi_client::kCustomer}, {"pdate", "2025-03-10"}};
  const Case cases[] = {
      {"payment reversed on its own date",
       "AP",
       {{"FB60", fb60("2025-03-02")}, {"F-53", pay}, {"FB08", json::object(), 1}}},
      {"payment reversed two days later",
       "AP",
       {{"FB60", fb60("2025-03-02")}, {"F-53", pay}, {"FB08", {{"pdate", "2025-03-12"}}, 1}}},
      {"receipt reversed",
       "AR",
       {{"FB70", fb70("2025-03-02")}, {"F-28", collect}, {"FB08", json::object(), 1}}},
      {"bank statement receipt reversed",
       "AR",
       {{"FB70", fb70("2025-03-02")},
        {"FF67",
         {{"date", "2025-03-10"}, {"lines", json::array({{{"amt", 1220}, {"ref", "180000001"}}})}}},
        {"FB08", json::object(), 1}}},
      {"final payment after a partial one reversed",
       "AP",
       {{"FB60", fb60("2025-03-02")},
        {"F-53", {{"bp", kSupplier}, {"pdate", "2025-03-05"}, {"amount", 400}}},
        {"F-53", pay},
        {"FB08", json::object(), 2}}},
      {"partial payment reversed",
       "AP",
       {{"FB60", fb60("2025-03-02")},
        {"F-53", {{"bp", kSupplier}, {"pdate", "2025-03-05"}, {"amount", 400}}},
        {"FB08", {{"pdate", "2025-03-08"}}, 1}}},
      {"invoice reversed after today",
       "AP",
       {{"FB60", fb60("2025-03-02")}, {"FB08", {{"pdate", "2025-03-20"}}, 0}}},
      {"invoice reversed on a date before its own",
       "AP",
       {{"FB60", fb60("2025-03-10")}, {"FB08", {{"pdate", "2025-03-01"}}, 0}}},
      {"payment reversed after today",
       "AP",
       {{"FB60", fb60("2025-03-02")}, {"F-53", pay}, {"FB08", {{"pdate", "2025-03-20"}}, 1}}},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    std::vector<std::string> docs;
    for (const Step& step : c.steps) {
      json p = step.params;
      if (step.reverse >= 0) p["doc"] = docs.at(static_cast<size_t>(step.reverse));
      Result<TxResult> r = runner_client::run(s, step.code, p);
      ASSERT_TRUE(r) << c.what << ", " << step.code << ": " << r.error();
      docs.push_back(s.journal.back().doc);
    }
    const std::string bp = std::string(c.kind) == "AP" ? kSupplier : fi_client::kCustomer;
    fi_client::expect_open_items_are_the_balance(s, c.kind, bp, c.what);
    // On its own date, or on the reversed entry's when that is later.
    const JDoc& reversal = s.journal.back();
    std::string cleared_on = reversal.pdate;
    for (const JDoc& d : s.journal) {
      if (d.rev_by == reversal.doc) cleared_on = std::max(cleared_on, d.pdate);
    }
    for (const JDoc& d : s.journal) {
      for (const Line& l : d.lines) {
        if (l.clr == reversal.doc) {
          EXPECT_EQ(l.clr_date, cleared_on) << c.what;
        }
      }
    }
  }
}

// Reversing an entry reopens exactly what it cleared: items cleared by last year's entry of the
// same number stay cleared, even where their clearing date is the reversed entry's posting date
// (a client file written before reversals cleared on their own posting date holds the day the
// reversal ran).
TEST(Fb08, ReopensOnlyWhatTheReversedEntryClearedNotANamesakesItems) {
  LangScope en(Lang::en);
  const char* today = "2026-03-15";
  for (const char* code : {"FB70", "FB60"}) {
    const bool customer = code == std::string("FB70");
    const char* kind = customer ? "AR" : "AP";
    const std::string bp = customer ? fi_client::kCustomer : kSupplier;
    State s = fi_client::with_partners();
    ASSERT_TRUE(runner_client::run(s, "OB52",
                                   {{"company", "1010"}, {"from", 202501}, {"to", 202712}}, today));
    const std::string old = invoice(s, code, 100, {{"pdate", "2025-06-01"}});
    ASSERT_TRUE(runner_client::run(s, "FB08",
                                   {{"doc", old}, {"year", 2025}, {"pdate", "2025-06-02"}}, today));
    const std::string old_reversal = s.journal.back().doc;
    for (size_t e : {size_t{0}, s.journal.size() - 1}) s.journal.mut(e).lines[0].clr_date = today;
    invoice(s, code, 200, {{"pdate", today}});
    const std::string namesake = invoice(s, code, 300, {{"pdate", today}});
    ASSERT_EQ(namesake, old_reversal);

    ASSERT_TRUE(runner_client::run(s, "FB08", {{"doc", namesake}, {"year", 2026}}, today)) << code;
    EXPECT_EQ(s.journal[0].lines[0].clr, old_reversal) << code;
    EXPECT_EQ(s.journal[1].lines[0].clr, old_reversal) << code;
    const fi_client::Position now = fi_client::position(s, kind, bp, today);
    EXPECT_EQ(now.open, customer ? 200 : -200) << code;
    fi_client::expect_open_items_are_the_balance(s, kind, bp, code);
  }
}

// Document types outside the number ranges' table start where "SA" does; a number that the
// company and year already hold is passed over, so two payments of such types have numbers of
// their own, and reversing one reopens only what it cleared.
TEST(Fb08, TypesOutsideTheRangesNumberEveryEntryOnItsOwn) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  ASSERT_TRUE(runner_client::run(s, "FB50", {{"lines", rent(10)}}));
  const std::string a = invoice(s, "FB70", 100);
  const std::string b = invoice(s, "FB70", 200);
  ASSERT_TRUE(runner_client::run(s, "F-28",
                                 {{"bp", fi_client::kCustomer}, {"docs", a}, {"doc_type", "X1"}}));
  const std::string first = s.journal.back().doc;
  ASSERT_TRUE(runner_client::run(s, "F-28",
                                 {{"bp", fi_client::kCustomer}, {"docs", b}, {"doc_type", "X2"}}));
  const std::string second = s.journal.back().doc;
  EXPECT_EQ(first, "100000002");
  EXPECT_EQ(second, "100000003");
  ASSERT_TRUE(runner_client::run(s, "FB50", {{"lines", rent(10)}}));
  EXPECT_EQ(s.journal.back().doc, "100000004");

  ASSERT_TRUE(runner_client::run(s, "FB08", {{"doc", first}}));
  EXPECT_EQ(s.journal[1].lines[0].clr, "") << "the invoice the reversed payment cleared";
  EXPECT_EQ(s.journal[2].lines[0].clr, second) << "the other payment's invoice";
}

}  // namespace
