/*
 * Posts budget changes through transaction FMBB and checks the records they add, the calculation
 * lines they report and the errors they give. Most tests start from with_budget(), which leaves
 * 500.00 available and one budget document already posted, so the expected next number is 50000002
 * and the limits tested sit around 500.00. Successful postings are compared by the records
 * appended after a remembered size, refusals by the exact error text. Expected texts depend on the
 * language, so a test that compares them sets a LangScope first.
 */
#include "fm/budget.h"

#include <gtest/gtest.h>

#include "engine/funds.h"
#include "fm/funds_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::run;
using funds_client::budget;
using funds_client::kCi;
using funds_client::kFc;
using nlohmann::json;

// (fc, ci, year, typ, amt) of each budget record.
using Record = std::tuple<std::string, std::string, int32_t, std::string, double>;
// Flattens the budget table, in its stored order, into tuples that compare with ==. The document
// number, text, date and user are left out, so a test that cares about them has to look at the
// rows themselves.
std::vector<Record> records(const State& s) {
  std::vector<Record> out;
  for (const FmBudget& b : s.budget) out.emplace_back(b.fc, b.ci, b.year, b.typ, b.amt);
  return out;
}

// 1,000.00 of budget on the pair, with an open earmark of 300.00 and actuals of 200.00: 500.00
// is available.
State with_budget() {
  // The budget has to be posted first, because FMX1 refuses an earmark above what is available.
  // EXPECT is used because gtest's ASSERT macros only work in functions that return void.
  State s = fi_client::seeded();
  EXPECT_TRUE(run(s, "FMBB", budget(1000)));
  EXPECT_TRUE(run(s, "FMX1", budget(300)));
  EXPECT_TRUE(funds_client::post_rent(s, 200));
  // Guards the starting point: the returns and transfers below are set against exactly this
  // 500.00, so a changed seed shows up here first.
  EXPECT_EQ(budget_available(s, kFc, kCi, 2025), 500);
  return s;
}

TEST(Fmbb, RecordsEachKindOfChange) {
  LangScope en(Lang::en);
  // One posting and its outcome: the signed records it must append, the first calculation line,
  // and the figure that ends the second one.
  struct Case {
    json params;
    std::vector<Record> added;
    const char* step;
    const char* available;
  };
  // The available figure is that of the posting's own pair and year: 500 + 200 = 700.00 for the
  // original budget, 500 − 120.50 = 379.50 for the sending side of the transfer. The 2026
  // supplement shows just its own 200.00, since the earmark and the actuals belong to 2025.
  // Lower-case types are accepted and stored in upper case, and a transfer without to_fc stays in
  // the sender's funds center. The expected texts use the minus sign "−", not the ASCII hyphen.
  const Case cases[] = {
      {budget(200),
       {{kFc, kCi, 2025, "ORIG", 200}},
       "Original budget: +200.00 on FC-ADM/GODIMENTO",
       "700.00"},
      {budget(200, {{"typ", "supl"}, {"year", 2026}}),
       {{kFc, kCi, 2026, "SUPL", 200}},
       "Supplement: +200.00 on FC-ADM/GODIMENTO",
       "200.00"},
      {budget(500, {{"typ", "RETN"}}),
       {{kFc, kCi, 2025, "RETN", -500}},
       "Return: −500.00 on FC-ADM/GODIMENTO",
       "0.00"},
      {budget(120.5, {{"typ", "tran"}, {"to_ci", "SERVIZI"}}),
       {{kFc, kCi, 2025, "TRAN", -120.5}, {kFc, "SERVIZI", 2025, "TRAN", 120.5}},
       "Transfer: −120.50 from FC-ADM/GODIMENTO and +120.50 to FC-ADM/SERVIZI: total budget "
       "unchanged",
       "379.50"},
      {budget(500, {{"typ", "TRAN"}, {"to_fc", "FC-NEW"}, {"to_ci", "SERVIZI"}}),
       {{kFc, kCi, 2025, "TRAN", -500}, {"FC-NEW", "SERVIZI", 2025, "TRAN", 500}},
       "Transfer: −500.00 from FC-ADM/GODIMENTO and +500.00 to FC-NEW/SERVIZI: total budget "
       "unchanged",
       "0.00"},
  };
  for (const Case& c : cases) {
    State s = with_budget();
    // Remembered so that the records with_budget() made can be told from those of this posting.
    const size_t before = s.budget.size();
    json params = c.params;
    params["text"] = "Q2";
    Result<TxResult> r = run(s, "FMBB", params);
    // ASSERT ends the test here, since the lines below dereference the result.
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->type, 'S');
    EXPECT_EQ(r->message, "Budget document 50000002 posted");
    EXPECT_TRUE(r->docs.empty());
    EXPECT_TRUE(r->tables.empty());
    EXPECT_EQ(r->calc,
              (std::vector<std::string>{
                  c.step, std::string("Available after posting = budget − open commitments − "
                                      "actuals = ") +
                              c.available}))
        << c.params;
    std::vector<Record> added = records(s);
    // Drops the records that were there before, leaving the new ones in posting order; for a
    // transfer that is the sender, then the receiver.
    added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(added, c.added) << c.params;
    // Both records of a transfer must carry the same document number, so the number is checked on
    // every new row.
    for (size_t i = before; i < s.budget.size(); ++i) {
      EXPECT_EQ(s.budget[i].doc, "50000002");
      EXPECT_EQ(s.budget[i].text, "Q2");
      EXPECT_EQ(s.budget[i].date, fi_client::kToday);
      EXPECT_EQ(s.budget[i].user, "STUDENT");
    }
  }
}

// A year missing, 0 or negative is the current one; a fraction is refused, naming the field.
TEST(Fmbb, YearDefaultsToTheCurrentOne) {
  // Null stands for a missing field. 2024.0 and "2024" both count as the whole number 2024.
  for (json year : {json(nullptr), json(0), json(-3), json(2024.0), json("2024")}) {
    State s = fi_client::seeded();
    json p = budget(10);
    // For null the key is not sent at all, so this case tests absence and not an explicit null.
    if (!year.is_null()) p["year"] = year;
    ASSERT_TRUE(run(s, "FMBB", p)) << year;
    EXPECT_EQ(s.budget.back().year, year == 0 || year == -3 || year.is_null() ? 2025 : 2024)
        << year;
  }
  LangScope en(Lang::en);
  json p = budget(10);
  // Must be refused and not cut down to 2025, which would post to a year the user did not type.
  p["year"] = 2025.9;
  fi_client::expect_refusals(fi_client::seeded(),
                             {{"FMBB", p, "Invalid whole number in field 'Fiscal year': 2025.9"}});
}

TEST(Fmbb, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  // budget() always fills in fc and ci, so a missing field has to be made by erasing it.
  json no_fc = budget(10);
  no_fc.erase("fc");
  json no_ci = budget(10);
  no_ci.erase("ci");
  // Funds centers are matched by case, unlike the types: fc-adm is not FC-ADM. An amount of 0.004
  // is less than half a cent and is refused like 0.
  fi_client::expect_refusals(
      with_budget(),
      {
          {"FMBB", no_fc, "Fill in required entry field 'Funds center'"},
          {"FMBB", budget(10, {{"fc", "FC-NONE"}}), "Funds center FC-NONE does not exist"},
          {"FMBB", budget(10, {{"fc", "fc-adm"}}), "Funds center fc-adm does not exist"},
          {"FMBB", no_ci, "Fill in required entry field 'Commitment item'"},
          {"FMBB", budget(0), "Amount missing"},
          {"FMBB", budget(-5), "Amount missing"},
          {"FMBB", budget(10, {{"amount", "0.004"}}), "Amount missing"},
      });
  // The number is drawn before the kind of change is looked at, so these refusals leave the
  // records as they were; only the users' runner, which drops its copy, also gives the number back.
  const State start = with_budget();
  // 500.01 is one cent above the 500.00 available, while the first test shows that exactly 500
  // passes for both a return and a transfer.
  const std::vector<fi_client::Refusal> later = {
      {"FMBB", budget(10, {{"typ", "ORIGX"}}),
       "Type: ORIG (original), SUPL (supplement), RETN (return), TRAN (transfer)"},
      {"FMBB", budget(10, {{"typ", "CORR"}}),
       "Type: ORIG (original), SUPL (supplement), RETN (return), TRAN (transfer)"},
      {"FMBB", budget(500.01, {{"typ", "RETN"}}), "Return 500.01 exceeds available 500.00"},
      {"FMBB", budget(500.01, {{"typ", "TRAN"}, {"to_ci", "SERVIZI"}}),
       "Transfer 500.01 exceeds available 500.00"},
      {"FMBB", budget(10, {{"typ", "TRAN"}}),
       "Fill in required entry field 'Receiving commitment item'"},
      // A commitment item is one that the chart of accounts assigns, on either side.
      {"FMBB", budget(10, {{"ci", "SERVICES"}}), "Commitment item SERVICES does not exist"},
      {"FMBB", budget(10, {{"typ", "TRAN"}, {"to_ci", "GOODS"}}),
       "Commitment item GOODS does not exist"},
  };
  for (const fi_client::Refusal& c : later) {
    // Each refusal gets its own copy, so a number drawn by one does not carry over to the next.
    State s = start;
    Result<TxResult> r = run(s, c.code, c.params);
    ASSERT_FALSE(r) << c.params;
    EXPECT_EQ(r.error(), c.error);
    EXPECT_EQ(s.budget, start.budget) << c.params;
  }
}

TEST(Fmbb, ItalianTexts) {
  LangScope it(Lang::it);
  struct Case {
    json params;
    const char* step;
  };
  // The same four kinds of change with 10 each, here for the wording and the decimal comma; the
  // records themselves are covered by the first test.
  const Case cases[] = {
      {budget(10), "Stanziamento iniziale: +10,00 su FC-ADM/GODIMENTO"},
      {budget(10, {{"typ", "SUPL"}}), "Incremento (supplemento): +10,00 su FC-ADM/GODIMENTO"},
      {budget(10, {{"typ", "RETN"}}), "Diminuzione (restituzione): −10,00 su FC-ADM/GODIMENTO"},
      {budget(10, {{"typ", "TRAN"}, {"to_ci", "SERVIZI"}}),
       "Storno (variazione compensativa): −10,00 da FC-ADM/GODIMENTO e +10,00 a FC-ADM/SERVIZI: il "
       "totale del bilancio non cambia"},
  };
  for (const Case& c : cases) {
    State s = with_budget();
    Result<TxResult> r = run(s, "FMBB", c.params);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->message, "Documento di budget 50000002 registrato");
    EXPECT_EQ(r->calc.at(0), c.step);
    // rfind with position 0 tests for a prefix, so the figure at the end of the line, which
    // differs by case, is not compared here.
    EXPECT_EQ(r->calc.at(1).rfind("Disponibile dopo la registrazione = budget − impegni aperti − "
                                  "consuntivo = ",
                                  0),
              0u);
  }
  // One state serves all the refusals below, as none of them posts a record: the 500,00 stays
  // available for both 600 attempts.
  State s = with_budget();
  EXPECT_EQ(run(s, "FMBB", budget(600, {{"typ", "RETN"}})).error(),
            "Diminuzione 600,00 superiore al disponibile 500,00");
  EXPECT_EQ(run(s, "FMBB", budget(600, {{"typ", "TRAN"}, {"to_ci", "SERVIZI"}})).error(),
            "Storno 600,00 superiore al disponibile 500,00");
  EXPECT_EQ(run(s, "FMBB", budget(10, {{"fc", "X"}})).error(), "Centro fondi X non esiste");
  EXPECT_EQ(run(s, "FMBB", budget(0)).error(), "Importo mancante");
  EXPECT_EQ(run(s, "FMBB", budget(1, {{"typ", "X"}})).error(),
            "Tipo: ORIG (stanziamento), SUPL (incremento), RETN (diminuzione), TRAN (storno)");
}

}  // namespace
