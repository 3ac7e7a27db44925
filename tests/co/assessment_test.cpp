/*
 * Drives the assessment of overhead costs through the same entry point as the other transactions:
 * KSU1 saves a cycle with one sender and receivers with percentages, and KSU5 moves the sender's
 * costs of a month to them. The helpers build on each other: receivers makes the JSON list,
 * with_cycle saves T1 on a new client, and post_cost then gives the sender a balance. A cycle must
 * be saved before KSU5 can name it. Tests hold the client as a plain State value, so a copy taken
 * earlier shows whether a run changed anything.
 */
#include "co/assessment.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::expect_refusals;
using fi_client::run;
using nlohmann::json;

constexpr const char* kSender = "10101501";  // facility services

// Costs of `amount` on `cc` paid from the bank, on `pdate`; a negative amount is a credit.
void post_cost(State& s, double amount, const char* pdate = "2025-03-10", const char* cc = kSender,
               const char* ledger = "") {
  // The two amounts cancel out, so the entry balances. Only the 63000000 line names the cost
  // center, so only that amount counts as a cost of the sender.
  json lines = json::array(
      {{{"gl", "63000000"}, {"amt", amount}, {"cc", cc}}, {{"gl", "11001000"}, {"amt", -amount}}});
  // An empty ledger selects FB50; any other text selects FB50L and limits the entry to that
  // ledger.
  Result<TxResult> r =
      run(s, *ledger ? "FB50L" : "FB50", {{"pdate", pdate}, {"ledger", ledger}, {"lines", lines}});
  if (!r) ADD_FAILURE() << r.error();
}

// Shares are json so that a number and a typed text such as "30,5" fit in one list. Starting from
// json::array() makes an empty list come out as [] and not as null.
json receivers(std::vector<std::pair<const char*, json>> list) {
  json out = json::array();
  for (auto& [cc, pct] : list) out.push_back({{"cc", cc}, {"pct", pct}});
  return out;
}

// Cycle T1 from the facility to three receivers at the given shares.
State with_cycle(json a, json b, json c) {
  State s = fi_client::seeded();
  Result<TxResult> r =
      run(s, "KSU1",
          {{"id", "T1"},
           {"sender", kSender},
           {"receivers", receivers({{"1010PROD", a}, {"10101201", b}, {"10101101", c}})}});
  // An ASSERT macro returns without a value and would not compile in a function returning State.
  // ADD_FAILURE records the error and the test goes on.
  if (!r) ADD_FAILURE() << r.error();
  return s;
}

// The id is trimmed and upper-cased, " mkt " to MKT. The shares add up to 50 + 30.5 + 19.495 =
// 99.995, which is near enough to 100 to be saved.
TEST(Ksu1, SavesUnderTheUpperCaseIdReplacingAnOlderCycle) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  const size_t seeded = s.cycles.size();
  Result<TxResult> r = run(
      s, "KSU1",
      {{"id", " mkt "},
       {"text", "Marketing"},
       {"sender", kSender},
       {"receivers", receivers({{"10101201", "50"}, {"10101201", "30,5"}, {"10101101", 19.495}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Assessment cycle MKT saved");
  EXPECT_TRUE(r->docs.empty() && r->calc.empty() && r->tables.empty());
  // A center listed twice keeps both entries, the comma in "30,5" is read as a decimal sign, and
  // shares are stored as entered, not scaled up to 100.
  Cycle expected{
      "MKT", "Marketing", kSender, {{"10101201", 50}, {"10101201", 30.5}, {"10101101", 19.495}}};
  EXPECT_EQ(s.cycles.back(), expected);

  // Saving the seeded cycle again moves it to the end with its new receivers.
  ASSERT_TRUE(
      run(s, "KSU1",
          {{"id", "fac1010"}, {"sender", kSender}, {"receivers", receivers({{"10101102", 100}})}}));
  ASSERT_EQ(s.cycles.size(), seeded + 1);
  EXPECT_EQ(s.cycles.back().id, "FAC1010");
  EXPECT_EQ(s.cycles.back().receivers,
            (std::vector<std::pair<std::string, double>>{{"10101102", 100}}));
  EXPECT_EQ(s.cycles.back().text, "");
  // MKT was added at index seeded. Removing the old FAC1010 from before it moves it down by one,
  // and the new FAC1010 follows it.
  EXPECT_EQ(s.cycles[seeded - 1].id, "MKT");
}

TEST(Ksu1, RefusesAMissingFieldAnUnknownCenterAndSharesNotTotallingHundred) {
  LangScope en(Lang::en);
  auto cycle = [](json list) {
    return json{{"id", "X"}, {"sender", kSender}, {"receivers", list}};
  };
  // Each case is valid up to the field it is about. The unknown sender is reported although
  // receivers are missing too, so the sender is checked before the total. 50 + 50.02 is two
  // hundredths off and refused, while the 99.995 further down passes.
  expect_refusals(fi_client::seeded(),
                  {{"KSU1", {{"sender", kSender}}, "Fill in required entry field 'Cycle'"},
                   {"KSU1", {{"id", "X"}}, "Fill in required entry field 'Sender cost center'"},
                   {"KSU1", {{"id", "X"}, {"sender", "NOPE"}}, "Cost center NOPE does not exist"},
                   {"KSU1", cycle(json::array({{{"pct", 100}}})),
                    "Fill in required entry field 'Receiver cost center'"},
                   {"KSU1", cycle(receivers({{"NOPE", 100}})), "Cost center NOPE does not exist"},
                   {"KSU1", cycle(json::array()), "Receiver percentages must total 100 (now 0)"},
                   {"KSU1", cycle(receivers({{"10101201", 50}, {"10101101", 40}})),
                    "Receiver percentages must total 100 (now 90)"},
                   {"KSU1", cycle(receivers({{"10101201", 50}, {"10101101", 50.02}})),
                    "Receiver percentages must total 100 (now 100.02)"}});
  // Within a hundredth of 100 is 100.
  State s = fi_client::seeded();
  EXPECT_TRUE(
      run(s, "KSU1", cycle(receivers({{"10101201", 50}, {"10101101", 30}, {"10101102", 19.995}}))));
}

TEST(Ksu5, SplitsTheSendersMonthAndTheLastReceiverTakesTheRest) {
  LangScope en(Lang::en);
  struct Case {
    json a, b, c;
    double total;
    std::vector<double> amounts;
  };
  // In the second case 33.333% of 100 rounds to 33.33 for each of the first two, and the last gets
  // 100 − 66.66 = 33.34. Its own share, 33.334, would round to 33.33 and leave a cent on the
  // sender.
  const Case cases[] = {
      {33.33, 33.33, 33.34, 1000, {333.3, 333.3, 333.4}},
      {33.333, 33.333, 33.334, 100, {33.33, 33.33, 33.34}},
  };
  for (const Case& c : cases) {
    State s = with_cycle(c.a, c.b, c.c);
    post_cost(s, c.total);
    Result<TxResult> r = run(s, "KSU5", {{"cycle", "t1"}, {"year", 2025}, {"period", 3}});
    ASSERT_TRUE(r) << r.error();
    const JDoc& e = s.journal.back();
    EXPECT_EQ(r->type, 'S');
    EXPECT_EQ(r->message, "Assessment executed: document " + e.doc);
    EXPECT_EQ(e.doc, "300000001");
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/300000001/2025"}}));
    EXPECT_EQ(e.typ, "CO");
    EXPECT_EQ(e.src, "CO");
    // The entry is dated on the last day of the period, not on the day of the costs, 10 March.
    EXPECT_EQ(e.pdate, "2025-03-31");
    EXPECT_EQ(e.text, "KSU5 T1");
    const char* ccs[] = {"1010PROD", "10101201", "10101101"};
    ASSERT_EQ(e.lines.size(), 4u);
    EXPECT_EQ(e.lines[0].gl, "94200000");
    // The sender's credit of the whole total comes first, then one debit per receiver in the order
    // of the cycle, which is why the loop below reads lines[i + 1].
    EXPECT_EQ(e.lines[0].amt, -c.total);
    EXPECT_EQ(e.lines[0].cc, kSender);
    EXPECT_EQ(e.lines[0].sender, "");
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(e.lines[i + 1].gl, "94200000");
      // EXPECT_EQ compares doubles exactly, so the remainder must be rounded too: noise from the
      // subtraction would fail here.
      EXPECT_EQ(e.lines[i + 1].amt, c.amounts[i]) << c.total << " " << i;
      EXPECT_EQ(e.lines[i + 1].cc, ccs[i]);
      EXPECT_EQ(e.lines[i + 1].sender, kSender);
      EXPECT_EQ(r->main->rows[i], (json{{"cc", ccs[i]},
                                        {"pct", i == 0 ? c.a : (i == 1 ? c.b : c.c)},
                                        {"amt", c.amounts[i]}}));
    }
    EXPECT_EQ(r->main->title, "Assessment T1 period 3/2025");
    // One line for the balance, one for each of the three receivers, and a closing note that the
    // test run below does not have.
    ASSERT_EQ(r->calc.size(), 5u);
    EXPECT_EQ(r->calc.back(),
              "Assessment cost element 94200000 (cat. 42): primary costs stay on the sender in "
              "detail, the total moves to receivers");
  }
}

TEST(Ksu5, ShowsTheSplitOfATestRunAndFindsNothingAfterAPostedOne) {
  LangScope it(Lang::it);
  State s = with_cycle(50, 30, 20);
  post_cost(s, 1000);
  post_cost(s, 999, "2025-04-01");                 // another month
  post_cost(s, 500, "2025-03-12", kSender, "2L");  // another ledger
  const State start = s;
  Result<TxResult> r = run(s, "KSU5", {{"cycle", "T1"}, {"period", "3"}, {"test", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "Esecuzione di test");
  EXPECT_TRUE(r->docs.empty());
  // Only the 1,000 of March in the leading ledger counts: neither the 999 of April nor the 500 in
  // 2L is in the balance. Numbers follow the language, here with a point for thousands.
  EXPECT_EQ(r->calc, (std::vector<std::string>{"Costi del CdC emittente 10101501 nel periodo = "
                                               "1.000,00",
                                               "1010PROD: 1.000,00 × 50% = 500,00",
                                               "10101201: 1.000,00 × 30% = 300,00",
                                               "10101101: 1.000,00 × 20% = 200,00"}));
  EXPECT_EQ(r->main->title, "Ripartizione T1 periodo 3/2025");
  EXPECT_EQ(s, start);

  ASSERT_TRUE(run(s, "KSU5", {{"cycle", "T1"}}));
  // The posted run credited the sender with 1,000, so the balance is now 1,000 − 1,000 = 0. A
  // further run reports that as information, not as an error, with or without the test flag.
  const State posted = s;
  for (bool test : {false, true}) {
    r = run(s, "KSU5", {{"cycle", "T1"}, {"test", test}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->type, 'I');
    EXPECT_EQ(r->message, "Nessun costo da ripartire (saldo emittente nullo o già ripartito)");
    EXPECT_TRUE(r->main->rows.empty());
    EXPECT_EQ(r->calc, (std::vector<std::string>{"Costi del CdC emittente 10101501 nel periodo = "
                                                 "0,00"}));
    EXPECT_EQ(s, posted);
  }
  // New costs of the month are allocated by the next run.
  post_cost(s, 10, "2025-03-20");
  ASSERT_TRUE(run(s, "KSU5", {{"cycle", "T1"}}));
  // 1,000 − 1,000 + 10 leaves 10, so only the new cost moves. No year or period is given, and the
  // run takes 3/2025.
  EXPECT_EQ(s.journal.back().lines[0].amt, -10);
}

TEST(Ksu5, RefusesAndAllocatesNothingFromACreditBalance) {
  LangScope en(Lang::en);
  State credit = with_cycle(50, 30, 20);
  post_cost(credit, -100);
  Result<TxResult> r = run(credit, "KSU5", {{"cycle", "T1"}});
  ASSERT_TRUE(r) << r.error();
  // A balance of −100 is answered like a zero balance: the run succeeds with a message and is not
  // refused.
  EXPECT_EQ(r->message, "No costs to allocate (sender balance zero or already allocated)");

  State start = with_cycle(50, 30, 20);
  post_cost(start, 100);
  State closed = start;
  // Opening only 04/2025 to 12/2025 leaves March outside. It is done on a copy, as the cases on
  // start need March open.
  ASSERT_TRUE(run(closed, "OB52", {{"company", "1010"}, {"from", 202504}, {"to", 202512}}));
  expect_refusals(start, {{"KSU5", json::object(), "Fill in required entry field 'Cycle'"},
                          {"KSU5", {{"cycle", "T2"}}, "Cycle T2 does not exist (KSU1)"},
                          {"KSU5",
                           {{"cycle", "T1"}, {"period", 13}},
                           "Period 13 is not valid: enter a month from 1 to 12"}});
  expect_refusals(closed, {{"KSU5",
                            {{"cycle", "T1"}},
                            "Posting period 3/2025 is not open for company code 1010 (see OB52)"}});
  State no_sender = start;
  // The center is removed after the cycle was saved, since KSU1 would refuse an unknown sender.
  // KSU5 therefore has to look the sender up again.
  erase_if(no_sender.ccs, [](const CostCenter& c) { return c.id == kSender; });
  expect_refusals(no_sender, {{"KSU5", {{"cycle", "T1"}}, "Cost center 10101501 does not exist"}});
}

}  // namespace
