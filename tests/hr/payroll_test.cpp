#include "hr/payroll.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::expect_refusals;
using fi_client::run;
using nlohmann::json;

void hire(State& s, double gross, const char* cc = "10101101", const char* start = "2025-01-01") {
  Result<TxResult> r = run(s, "PA30",
                           {{"name", "Dip " + std::to_string(s.employees.size() + 1)},
                            {"cc", cc},
                            {"gross", gross},
                            {"start", start}});
  if (!r) ADD_FAILURE() << r.error();
}

// (account, amount, cost center, text) of each line of the last entry.
using PayLine = std::tuple<std::string, double, std::string, std::string>;
std::vector<PayLine> pay_lines(const State& s) {
  std::vector<PayLine> out;
  for (const Line& l : s.journal.back().lines) out.emplace_back(l.gl, l.amt, l.cc, l.text);
  return out;
}

TEST(Pc00, PostsPayAndContributionsAgainstThePayables) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  hire(s, 3000);
  Result<TxResult> r = run(s, "PC00", {{"company", "1010"}, {"year", "2025"}, {"period", 2}});
  ASSERT_TRUE(r) << r.error();
  const JDoc& e = s.journal.back();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Payroll run for 1 employee, posted with document 230000001");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/230000001/2025"}}));
  EXPECT_EQ(e.typ, "HR");
  EXPECT_EQ(e.src, "PC00");
  EXPECT_EQ(e.pdate, "2025-02-28");
  EXPECT_EQ(e.text, "Payroll 2/2025");
  EXPECT_EQ(pay_lines(s), (std::vector<PayLine>{{"61000000", 3000, "10101101", "50000001"},
                                                {"61100000", 900, "10101101", "50000001"},
                                                {"23000000", -2097.71, "", ""},
                                                {"23100000", -626.59, "", ""},
                                                {"23200000", -1175.7, "", ""}}));
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Payroll 2/2025");
  EXPECT_EQ(r->main->rows, (std::vector<json>{{{"pernr", "50000001"},
                                               {"name", "Dip 1"},
                                               {"gross", 3000},
                                               {"ee_ss", 275.7},
                                               {"tax", 626.59},
                                               {"net", 2097.71},
                                               {"er_ss", 900}}}));
  EXPECT_EQ(r->calc.size(), 4u);
  EXPECT_EQ(r->calc[0], "Employee social security = gross × 9.19%");
  EXPECT_EQ(s.payrolls, (std::vector<Payroll>{{"1010", 202502, "230000001", 3000, 1}}));

  // The same month again is refused; the next one runs.
  const State once = s;
  EXPECT_EQ(run(s, "PC00", {{"period", 2}}).error(), "Payroll 2/2025 already run and posted");
  EXPECT_EQ(s, once);
  ASSERT_TRUE(run(s, "PC00", {{"period", 3}}));
  LangScope it(Lang::it);
  EXPECT_EQ(run(s, "PC00", {{"period", 3}}).error(), "Payroll 3/2025 già eseguito e registrato");
}

TEST(Pc00, PaysTheCompanysActiveEmployeesWhoHaveStarted) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  hire(s, 3000);
  hire(s, 2000, "17101101");                // another company
  hire(s, 1000, "10101102", "2025-04-01");  // starts after March
  hire(s, 1500);                            // leaves below
  ASSERT_TRUE(run(s, "PA30", {{"pernr", "50000004"}, {"leave", true}}));
  hire(s, 2500, "10101201", "2025-03-31");
  // With no parameters: the first company and today's month.
  Result<TxResult> r = run(s, "PC00", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Payroll run for 2 employees, posted with document 230000001");
  EXPECT_EQ(s.journal.back().pdate, "2025-03-31");
  EXPECT_EQ(pay_lines(s), (std::vector<PayLine>{{"61000000", 3000, "10101101", "50000001"},
                                                {"61100000", 900, "10101101", "50000001"},
                                                {"61000000", 2500, "10101201", "50000005"},
                                                {"61100000", 750, "10101201", "50000005"},
                                                {"23000000", -3845.8, "", ""},
                                                {"23100000", -1148.75, "", ""},
                                                {"23200000", -2155.45, "", ""}}));
  EXPECT_EQ(s.payrolls.back().heads, 2);
  EXPECT_EQ(s.payrolls.back().gross, 5500);
}

TEST(Pc00, RefusesWhenNobodyIsPaidOrTheMonthCannotBePosted) {
  LangScope en(Lang::en);
  State start = fi_client::seeded();
  hire(start, 3000, "10101101", "2025-06-01");
  expect_refusals(start,
                  {{"PC00", json::object(), "No active employees"},
                   {"PC00", {{"company", "1710"}}, "No active employees"},
                   {"PC00", {{"company", "9999"}}, "Company code 9999 does not exist"},
                   {"PC00", {{"period", 13}}, "Period 13 is not valid: enter a month from 1 to 12"},
                   {"PC00",
                    {{"period", 6}, {"year", 2026}},
                    "Posting period 6/2026 is not open for company code 1010 (see OB52)"}});
}

}  // namespace
