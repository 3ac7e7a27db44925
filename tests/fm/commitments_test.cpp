#include "fm/commitments.h"

#include <gtest/gtest.h>

#include "engine/funds.h"
#include "fm/funds_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"
#include "util/format.h"

namespace {

using fi_client::run;
using funds_client::budget;
using funds_client::kCi;
using funds_client::kFc;
using nlohmann::json;

double available(const State& s, const char* fc = kFc, const char* ci = kCi, int32_t year = 2025) {
  return budget_available(s, fc, ci, year);
}

// 1,150.00 of budget and an earmark of 1,000.00 on it: 150.00 is available.
State with_earmark() {
  State s = fi_client::seeded();
  EXPECT_TRUE(run(s, "FMBB", budget(1150)));
  EXPECT_TRUE(run(s, "FMX1", budget(1000, {{"text", "Lavori"}})));
  EXPECT_EQ(available(s), 150);
  return s;
}

TEST(Fmx1, EarmarkReservesTheAvailableBudget) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FMBB", budget(1000)));
  Result<TxResult> r = run(s, "FMX1", budget(300, {{"text", "Office move"}, {"bp", "10300001"}}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Earmarked funds 6000000001 posted");
  EXPECT_EQ(r->calc, (std::vector<std::string>{"Remaining available FC-ADM/GODIMENTO = 700.00"}));
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(s.commits.back(), (FmCommit{"6000000001", "PREN", kFc, kCi, 2025, 300, 0, "Office move",
                                        "10300001", fi_client::kToday, "", false}));

  // Exactly what is left is accepted; a cent more is not.
  ASSERT_TRUE(run(s, "FMX1", budget(700)));
  EXPECT_EQ(available(s), 0);
  EXPECT_EQ(run(s, "FMX1", budget(0.01)).error(), "AVC: available 0.00 insufficient for 0.01");
  // A funds center or commitment item that does not exist is named as such, not as a pair with
  // nothing available.
  EXPECT_EQ(run(s, "FMX1", budget(1, {{"ci", "NONE"}})).error(),
            "Commitment item NONE does not exist");
  EXPECT_EQ(run(s, "FMX1", budget(1, {{"fc", "FC-NONE"}})).error(),
            "Funds center FC-NONE does not exist");
}

// A commitment against an earmark takes the earmark's funds center and commitment item and uses
// what the earmark still holds, so only the rest must be available.
TEST(Fmz1, ConsumesTheEarmarkItRefersTo) {
  LangScope en(Lang::en);
  State s = with_earmark();
  const std::string earmark = s.commits.back().id;
  const State before = s;
  Result<TxResult> over = run(s, "FMZ1", {{"ref_doc", earmark}, {"amount", 1200}});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "AVC: available 1,150.00 insufficient for 1,200.00");
  EXPECT_EQ(s, before);

  Result<TxResult> r = run(s, "FMZ1",
                           {{"ref_doc", earmark},
                            {"fc", "FC-IT"},
                            {"ci", "OTHER"},
                            {"amount", "1.150,00"},
                            {"bp", "10300001"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Funds commitment 6100000001 posted");
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "The commitment consumes earmarked funds 6000000001 by 1,000.00",
                         "Remaining available FC-ADM/GODIMENTO = 0.00"}));
  const FmCommit& c = s.commits.back();
  EXPECT_EQ(c.typ, "IMP");
  EXPECT_EQ(c.fc, kFc);
  EXPECT_EQ(c.ci, kCi);
  EXPECT_EQ(c.amt, 1150);
  EXPECT_EQ(c.ref_doc, earmark);
  EXPECT_EQ(s.commits[0].consumed, 1000);
  EXPECT_FALSE(s.commits[0].closed) << "a used-up earmark stays open";

  // Nothing of the earmark is left to use: the next commitment needs budget of its own.
  EXPECT_EQ(run(s, "FMZ1", {{"ref_doc", earmark}, {"amount", 1}}).error(),
            "AVC: available 0.00 insufficient for 1.00");
}

// What an earmark gives up frees budget where the earmark is: a commitment of another pair or
// year cannot count it as available for itself.
TEST(Fmx1, AnEarmarkOfAnotherPairOrYearFreesNothingHere) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "FMBB", budget(100, {{"ci", "SERVIZI"}})));
  ASSERT_TRUE(run(s, "FMBB", budget(500)));
  ASSERT_TRUE(run(s, "FMX1", budget(500)));
  const std::string earmark = s.commits.back().id;
  EXPECT_EQ(available(s, kFc, "SERVIZI"), 100);

  State refused = s;
  EXPECT_EQ(run(refused, "FMX1", budget(400, {{"ci", "SERVIZI"}, {"ref_doc", earmark}})).error(),
            "AVC: available 100.00 insufficient for 400.00");
  EXPECT_EQ(refused, s);

  Result<TxResult> r = run(s, "FMX1", budget(80, {{"ci", "SERVIZI"}, {"ref_doc", earmark}}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc.at(0), "The commitment consumes earmarked funds 6000000001 by 80.00");
  EXPECT_EQ(available(s, kFc, "SERVIZI"), 20);
  EXPECT_EQ(available(s), 80) << "the earmark's own pair gets back what it gave up";

  // An earmark of last year, of the same pair, frees last year's budget.
  State years = fi_client::seeded();
  ASSERT_TRUE(run(years, "FMBB", budget(100)));
  ASSERT_TRUE(run(years, "FMBB", budget(500, {{"year", 2024}})));
  ASSERT_TRUE(run(years, "FMX1", budget(500), "2024-12-01"));
  const std::string old = years.commits.back().id;
  EXPECT_EQ(run(years, "FMZ1", {{"ref_doc", old}, {"amount", 300}}).error(),
            "AVC: available 100.00 insufficient for 300.00");
  ASSERT_TRUE(run(years, "FMZ1", {{"ref_doc", old}, {"amount", 100}}));
  EXPECT_EQ(available(years, kFc, kCi, 2024), 100);
  EXPECT_EQ(available(years), 0);
}

TEST(Fmz1, ReferencesThatGiveNothing) {
  LangScope en(Lang::en);
  State s = with_earmark();
  ASSERT_TRUE(run(s, "FMZ1", budget(50)));
  const std::string commitment = s.commits.back().id;
  EXPECT_EQ(run(s, "FMZ1", {{"ref_doc", commitment}, {"amount", 1}}).error(),
            "Earmarked funds 6100000001 not found");
  EXPECT_EQ(run(s, "FMZ1", {{"ref_doc", "6000000099"}, {"amount", 1}}).error(),
            "Earmarked funds 6000000099 not found");
  // A closed earmark holds nothing, but still names the pair.
  s.commits.mut(0).closed = true;
  Result<TxResult> r = run(s, "FMZ1", {{"ref_doc", s.commits[0].id}, {"amount", 1000}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->calc.at(0), "The commitment consumes earmarked funds 6000000001 by 0.00");
  EXPECT_EQ(s.commits.back().fc, kFc);
  EXPECT_EQ(s.commits[0].consumed, 0);
}

// An invoice that names a commitment is checked for what the commitment does not cover: at most
// what it still holds, however many lines name it, and only on lines of its own funds center,
// commitment item and year; any other line is checked against its own budget and consumes
// nothing. No posting the check lets through leaves a budget below 0.
TEST(Fb60, ACommitmentCoversWhatItHoldsOfItsOwnPairAndYear) {
  LangScope en(Lang::en);
  struct Step {
    const char* code;
    json params;
    const char* today = fi_client::kToday;
  };
  struct Case {
    const char* what;
    std::vector<Step> setup;  // the last commitment it makes is the one the invoice names
    std::vector<double> lines;
    std::string refused;  // empty: posted
    double available;     // of FC-ADM / GODIMENTO in 2025 after the invoice
    double consumed;      // of the commitment named
  };
  auto over = [](const char* requested, const char* available) {
    return fill(
        "Availability control: budget exceeded for funds center FC-ADM / commitment item "
        "GODIMENTO: requested {}, available {}",
        requested, available);
  };
  const json adm = budget(1000);
  const json it = budget(1000, {{"fc", "FC-IT"}});
  const json it_commitment = budget(500, {{"fc", "FC-IT"}});
  const Case cases[] = {
      {"no commitment, the whole budget", {{"FMBB", adm}}, {1000}, "", 0, 0},
      {"no commitment, a cent more",
       {{"FMBB", adm}},
       {1000.01},
       over("1,000.01", "1,000.00"),
       0,
       0},
      {"a commitment named on two lines",
       {{"FMBB", adm}, {"FMZ1", budget(600)}},
       {600, 600},
       over("600.00", "400.00"),
       0,
       0},
      {"a commitment and the rest of the budget",
       {{"FMBB", adm}, {"FMZ1", budget(600)}},
       {600, 400},
       "",
       0,
       1000},
      {"another funds center's commitment",
       {{"FMBB", adm}, {"FMBB", it}, {"FMZ1", it_commitment}},
       {1500},
       over("1,500.00", "1,000.00"),
       0,
       0},
      {"another funds center's commitment, the budget enough",
       {{"FMBB", adm}, {"FMBB", it}, {"FMZ1", it_commitment}},
       {1000},
       "",
       0,
       0},
      {"next year's commitment",
       {{"FMBB", adm},
        {"FMBB", budget(1000, {{"year", 2026}})},
        {"FMZ1", budget(500), "2026-01-10"}},
       {1500},
       over("1,500.00", "1,000.00"),
       0,
       0},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    for (const Step& step : c.setup) {
      Result<TxResult> r = runner_client::run(s, step.code, step.params, step.today);
      ASSERT_TRUE(r) << c.what << ", " << step.code << ": " << r.error();
    }
    json lines = json::array();
    for (double amt : c.lines)
      lines.push_back({{"gl", "63000000"}, {"amt", amt}, {"cc", "10101101"}});
    const json fb60 = {{"bp", fi_client::kSupplier},
                       {"tax", "V0"},
                       {"commit", s.commits.empty() ? "" : s.commits.back().id},
                       {"lines", lines}};
    const State before = s;
    Result<TxResult> r = runner_client::run(s, "FB60", fb60);
    if (!c.refused.empty()) {
      ASSERT_FALSE(r) << c.what;
      EXPECT_EQ(r.error(), c.refused) << c.what;
      EXPECT_EQ(s, before) << c.what;
      continue;
    }
    ASSERT_TRUE(r) << c.what << ": " << r.error();
    EXPECT_EQ(available(s), c.available) << c.what;
    if (!s.commits.empty()) {
      EXPECT_EQ(s.commits.back().consumed, c.consumed) << c.what;
    }
    for (int32_t year : {2025, 2026}) {
      for (const auto& [pair, figures] : budget_figures(s, year)) {
        EXPECT_GE(figures.available, 0) << c.what << ": " << pair.first << "/" << pair.second;
      }
    }
  }
}

TEST(Fmx1, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  json no_fc = budget(10);
  no_fc.erase("fc");
  json no_ci = budget(10);
  no_ci.erase("ci");
  fi_client::expect_refusals(
      with_earmark(),
      {
          {"FMX1", no_fc, "Fill in required entry field 'Funds center'"},
          {"FMZ1", no_fc, "Fill in required entry field 'Funds center'"},
          {"FMX1", no_ci, "Fill in required entry field 'Commitment item'"},
          {"FMX1", budget(0), "Amount missing"},
          {"FMZ1", budget(10, {{"amount", "0.004"}}), "Amount missing"},
          {"FMX1", budget(150.01), "AVC: available 150.00 insufficient for 150.01"},
          // Not "AVC: available 0.00": the item itself does not exist.
          {"FMX1", budget(1, {{"ci", "SERVICES"}}), "Commitment item SERVICES does not exist"},
          {"FMZ1", budget(1, {{"ci", "PERSONNEL"}}), "Commitment item PERSONNEL does not exist"},
      });
}

TEST(Fmx1, ItalianTexts) {
  LangScope it(Lang::it);
  State s = with_earmark();
  Result<TxResult> x = run(s, "FMX1", budget(50));
  ASSERT_TRUE(x) << x.error();
  EXPECT_EQ(x->message, "Prenotazione fondi 6000000002 registrata");
  EXPECT_EQ(x->calc.at(0), "Disponibile residuo FC-ADM/GODIMENTO = 100,00");
  Result<TxResult> z = run(s, "FMZ1", {{"ref_doc", "6000000002"}, {"amount", 50}});
  ASSERT_TRUE(z) << z.error();
  EXPECT_EQ(z->message, "Impegno 6100000001 registrato");
  EXPECT_EQ(z->calc.at(0), "L'impegno consuma la prenotazione 6000000002 per 50,00");
  EXPECT_EQ(run(s, "FMZ1", {{"ref_doc", "X"}, {"amount", 1}}).error(),
            "Prenotazione X non trovata");
  EXPECT_EQ(run(s, "FMX1", budget(1000)).error(),
            "AVC: disponibile 100,00 insufficiente per 1.000,00");
  EXPECT_EQ(run(s, "FMX1", budget(0)).error(), "Importo mancante");
}

}  // namespace
