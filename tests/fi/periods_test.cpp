/*
 * Runs transaction OB52 against in-memory client states and checks how it replaces a company's
 * posting periods. Successful runs are compared by range list, message type, text and result
 * table, while refused runs must leave the whole state equal to its starting copy. A further test
 * posts with FB50 to show that the stored ranges decide which dates are accepted. Expected texts
 * depend on the language, so a LangScope is set up before the runs whose messages are compared.
 */
#include "fi/periods.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::run;
using nlohmann::json;

// The client's ranges as "company from-to", in list order.
std::vector<std::string> ranges(const State& s) {
  std::vector<std::string> out;
  for (const PeriodCtl& p : s.periods) {
    out.push_back(p.company + " " + std::to_string(p.from) + "-" + std::to_string(p.to));
  }
  return out;
}

// Company 1010 holds two ranges, 1710 one between them.
State two_ranges() {
  State s = fi_client::seeded();
  // Assigning the list drops the seeded periods, so the expected lists depend on these three
  // ranges alone. With 1710 in the middle, the order also shows where a replacement lands.
  s.periods = {{"1010", 202401, 202412}, {"1710", 202401, 202512}, {"1010", 202501, 202503}};
  return s;
}

// The message says what happened: a change, or that nothing changed and why.
TEST(Ob52, ReplacesTheCompanysRangesWithOne) {
  LangScope en(Lang::en);
  const char* const updated = "Posting periods updated";
  const char* const one_end = "Posting periods unchanged: enter both 'from' and 'to' to open them";
  struct Case {
    json params;
    std::vector<std::string> after;
    std::string message;
    // Cases that omit it expect 'S', which covers a change, a repeat of the existing range and a
    // plain display.
    char type = 'S';
  };
  const std::vector<std::string> unchanged{"1010 202401-202412", "1710 202401-202512",
                                           "1010 202501-202503"};
  // A new range goes to the end of the list: opening 202502 to 202512 for 1010 removes both its
  // ranges, leaves 1710 first and appends "1010 202502-202512". Ends may be numbers, digit strings
  // or whole doubles such as 202601.0; zero or a negative number counts as an end not entered.
  const Case cases[] = {
      {{{"company", "1010"}, {"from", 202502}, {"to", 202512}},
       {"1710 202401-202512", "1010 202502-202512"},
       updated},
      {{{"company", "1010"}, {"from", "202506"}, {"to", "202506"}},
       {"1710 202401-202512", "1010 202506-202506"},
       updated},
      {{{"company", "1710"}, {"from", 202601.0}, {"to", "202612"}},
       {"1010 202401-202412", "1010 202501-202503", "1710 202601-202612"},
       updated},
      // Two ranges made one is a change, even when the one was among them.
      {{{"company", "1010"}, {"from", 202501}, {"to", 202503}},
       {"1710 202401-202512", "1010 202501-202503"},
       updated},
      {{{"company", "1710"}, {"from", 202401}, {"to", 202512}},
       unchanged,
       "Posting periods unchanged: company code 1710 already has periods 202401 to 202512 open"},
      // Without both ends the transaction only shows what is open.
      {{{"company", "1010"}}, unchanged, "Open posting periods of company code 1010"},
      {{{"company", "1010"}, {"from", 202502}}, unchanged, one_end, 'W'},
      {{{"company", "1010"}, {"from", 0}, {"to", 202512}}, unchanged, one_end, 'W'},
      {{{"company", "1010"}, {"from", -202501}, {"to", 202512}}, unchanged, one_end, 'W'},
  };
  for (const Case& c : cases) {
    // A fresh state per case keeps one replacement from altering the next case's starting ranges.
    State s = two_ranges();
    Result<TxResult> r = run(s, "OB52", c.params);
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->type, c.type) << c.params;
    EXPECT_EQ(r->message, c.message) << c.params;
    EXPECT_EQ(ranges(s), c.after) << c.params;
    // The table lists the named company's ranges as they now stand.
    std::vector<std::string> shown;
    // The cells must be JSON strings, since get<std::string> throws on a number.
    for (const json& row : r->main->rows) {
      shown.push_back(row["company"].get<std::string>() + " " + row["from"].get<std::string>() +
                      "-" + row["to"].get<std::string>());
    }
    std::vector<std::string> own;
    for (const std::string& x : c.after) {
      // A prefix match is enough here because neither 1010 nor 1710 begins the other.
      if (x.starts_with(c.params["company"].get<std::string>())) own.push_back(x);
    }
    EXPECT_EQ(shown, own) << c.params;
    EXPECT_EQ(r->main->title, "OB52");
  }
}

TEST(Ob52, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* en;
    const char* it;
  };
  const Case cases[] = {
      {{{"from", 202501}, {"to", 202512}},
       "Fill in required entry field 'Company code'",
       "Inserire un valore nel campo obbligatorio 'Società'"},
      {{{"company", "9999"}, {"from", 202501}, {"to", 202512}},
       "Company code 9999 does not exist",
       "Società 9999 non esiste"},
      {{{"company", "1010"}, {"from", 202501}, {"to", 202412}},
       "'From' period after 'to' period",
       "Periodo 'da' successivo al periodo 'a'"},
      {{{"company", "1010"}, {"from", "gennaio"}, {"to", 202512}},
       "Invalid whole number in field 'From (YYYYPP)': gennaio",
       "Numero intero non valido nel campo 'Da (AAAAPP)': gennaio"},
      {{{"company", "1010"}, {"from", 202501}, {"to", 202512.5}},
       "Invalid whole number in field 'To (YYYYPP)': 202512.5",
       "Numero intero non valido nel campo 'A (AAAAPP)': 202512.5"},
  };
  const State start = two_ranges();
  for (const Case& c : cases) {
    // Both language runs share this copy, so the final comparison covers the two refusals
    // together.
    State s = start;
    {
      // The inner block ends the English scope before the Italian one starts.
      LangScope en(Lang::en);
      EXPECT_EQ(run(s, "OB52", c.params).error(), c.en);
    }
    LangScope it(Lang::it);
    EXPECT_EQ(run(s, "OB52", c.params).error(), c.it);
    EXPECT_EQ(s, start);
  }
}

// What OB52 closes, the posting engine refuses.
TEST(Ob52, ClosedPeriodRefusesPostings) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "OB52", {{"company", "1010"}, {"from", 202504}, {"to", 202512}}));
  // Equal amounts on the S and H lines keep the entry balanced, leaving the period as the reason
  // for refusal.
  const json lines = json::array({{{"gl", "11000000"}, {"amt", 5}, {"dc", "S"}},
                                  {{"gl", "11001000"}, {"amt", 5}, {"dc", "H"}}});
  EXPECT_EQ(run(s, "FB50", {{"pdate", "2025-03-31"}, {"lines", lines}}).error(),
            "Posting period 3/2025 is not open for company code 1010 (see OB52)");
  // April 1 is the first day of 202504, the lower end of the opened range, so the bound is
  // inclusive.
  EXPECT_TRUE(run(s, "FB50", {{"pdate", "2025-04-01"}, {"lines", lines}}));
  // March stays open for 1710 because OB52 was run for 1010 only.
  EXPECT_TRUE(run(s, "FB50", {{"company", "1710"}, {"pdate", "2025-03-31"}, {"lines", lines}}));
}

TEST(Ob52, ItalianMessage) {
  LangScope it(Lang::it);
  State s = fi_client::seeded();
  EXPECT_EQ(run(s, "OB52", {{"company", "1010"}, {"from", 202504}, {"to", 202512}})->message,
            "Periodi contabili aggiornati");
  EXPECT_EQ(run(s, "OB52", {{"company", "1010"}})->message,
            "Periodi contabili aperti della società 1010");
}

}  // namespace
