#include "hr/employees.h"

#include <gtest/gtest.h>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::expect_refusals;
using fi_client::run;
using nlohmann::json;

json hire(json extra = json::object()) {
  json p = {{"name", "Anna Rossi"}, {"orgunit", "AMM"}, {"position", "Contabile"},
            {"cc", "10101101"},     {"gross", 3000},    {"start", "2025-01-01"}};
  p.update(extra);
  return p;
}

TEST(Pa30, HiresUnderTheNextPersonnelNumber) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  Result<TxResult> r = run(s, "PA30", hire());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Hiring saved: personnel number 50000001");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Main infotypes: 0000 Actions, 0001 Org. assignment (cost center), 0002 "
                         "Personal data, 0008 Basic pay"}));
  EXPECT_EQ(s.employees, (std::vector<Employee>{{"50000001", "Anna Rossi", "AMM", "Contabile",
                                                 "10101101", "1010", 3000, "2025-01-01", true}}));

  // A number nobody has hires under the range's next number; the company is the cost center's.
  ASSERT_TRUE(run(s, "PA30",
                  {{"pernr", "77"}, {"name", "Bo"}, {"cc", "17101201"}, {"gross", "1.234,567"}}));
  EXPECT_EQ(s.employees.back(), (Employee{"50000002", "Bo", "", "", "17101201", "1710", 1234.57,
                                          fi_client::kToday, true}));
  // A start typed without leading zeros is that day, kept as YYYY-MM-DD.
  ASSERT_TRUE(run(s, "PA30", hire({{"start", "2025-2-3"}})));
  EXPECT_EQ(s.employees.back().pernr, "50000003");
  EXPECT_EQ(s.employees.back().start, "2025-02-03");

  LangScope it(Lang::it);
  EXPECT_EQ(run(s, "PA30", hire())->message, "Assunzione registrata: matricola 50000004");
}

TEST(Pa30, RefusesAHireWithoutCostCenterNameOrValidStart) {
  LangScope en(Lang::en);
  expect_refusals(fi_client::seeded(),
                  {{"PA30", hire({{"cc", ""}}), "Fill in required entry field 'Cost center'"},
                   {"PA30", hire({{"cc", "99"}}), "Cost center 99 does not exist"},
                   {"PA30", hire({{"cc", "99"}, {"name", ""}}), "Cost center 99 does not exist"},
                   {"PA30", hire({{"gross", -1000}}),
                    "Gross pay -1,000.00 is not valid: enter an amount of 0 or more"}});
  // A change is checked as a hire is, and keeps the employee in the company that pays it: a cost
  // center of another company would carry 1010's salaries into 1710's books.
  State hired = fi_client::seeded();
  ASSERT_TRUE(run(hired, "PA30", hire()));
  expect_refusals(
      hired, {{"PA30",
               {{"pernr", "50000001"}, {"cc", "NONE"}, {"gross", 10}},
               "Cost center NONE does not exist"},
              {"PA30",
               {{"pernr", "50000001"}, {"cc", "17101201"}},
               "Cost center 17101201 belongs to company code 1710, not to company code 1010"}});
  // These come after the number is drawn, which only the runner's discarded copy gives back.
  for (const auto& [params, error] :
       {std::pair{hire({{"name", nullptr}}), "Fill in required entry field 'Name'"},
        std::pair{hire({{"start", "1.1.2025"}}), "Invalid date '1.1.2025' (format YYYY-MM-DD)"},
        std::pair{hire({{"start", "2025-02-30"}}), "Invalid date '2025-02-30'"}}) {
    State s = fi_client::seeded();
    Result<TxResult> r = run(s, "PA30", params);
    ASSERT_FALSE(r) << params;
    EXPECT_EQ(r.error(), error);
    EXPECT_TRUE(s.employees.empty());
  }
}

TEST(Pa30, ChangesPayCostCenterAndPositionAndDeactivatesForGood) {
  LangScope en(Lang::en);
  struct Case {
    json change;
    double gross;
    const char* cc;
    const char* position;
    bool active;
  };
  const Case cases[] = {
      {{{"gross", 0}}, 3000, "10101101", "Contabile", true},
      {{{"gross", -10}}, 3000, "10101101", "Contabile", true},
      {{{"gross", true}}, 3000, "10101101", "Contabile", true},
      {{{"gross", "2.500,50"}}, 2500.5, "10101101", "Contabile", true},
      {{{"gross", 3100.456}}, 3100.46, "10101101", "Contabile", true},
      {{{"cc", "10101102"}, {"position", ""}}, 3000, "10101102", "Contabile", true},
      {{{"position", "Capo contabile"}, {"name", "X"}, {"start", "2030-01-01"}},
       3000,
       "10101101",
       "Capo contabile",
       true},
      {{{"leave", "X"}}, 3000, "10101101", "Contabile", false},
  };
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    ASSERT_TRUE(run(s, "PA30", hire()));
    json p = c.change;
    p["pernr"] = "50000001";
    Result<TxResult> r = run(s, "PA30", p);
    ASSERT_TRUE(r) << c.change << ": " << r.error();
    EXPECT_EQ(r->message, "Employee 50000001 updated");
    EXPECT_TRUE(r->calc.empty());
    EXPECT_EQ(s.employees, (std::vector<Employee>{{"50000001", "Anna Rossi", "AMM", c.position,
                                                   c.cc, "1010", c.gross, "2025-01-01", c.active}}))
        << c.change;
  }

  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "PA30", hire()));
  ASSERT_TRUE(run(s, "PA30", {{"pernr", "50000001"}, {"leave", true}}));
  ASSERT_TRUE(run(s, "PA30", {{"pernr", "50000001"}, {"leave", false}, {"gross", 10}}));
  EXPECT_FALSE(s.employees.back().active);
  EXPECT_EQ(s.employees.back().gross, 10);
}

TEST(Pa20, ListsEveryEmployeeInHiringOrder) {
  State s = fi_client::seeded();
  ASSERT_TRUE(run(s, "PA30", hire()));
  ASSERT_TRUE(run(s, "PA30", hire({{"name", "Bruno Neri"}, {"gross", 2500}})));
  ASSERT_TRUE(run(s, "PA30", {{"pernr", "50000001"}, {"leave", true}}));
  LangScope en(Lang::en);
  Result<TxResult> r = run(s, "PA20", json::object());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "2 rows selected");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->title, "Employees");
  ASSERT_EQ(r->main->rows.size(), 2u);
  EXPECT_EQ(r->main->rows[0], (json{{"pernr", "50000001"},
                                    {"name", "Anna Rossi"},
                                    {"orgunit", "AMM"},
                                    {"position", "Contabile"},
                                    {"cc", "10101101"},
                                    {"gross", 3000},
                                    {"start", "2025-01-01"},
                                    {"active", "—"}}));
  EXPECT_EQ(r->main->rows[1]["active"], "✔");
  EXPECT_EQ(r->main->cols.at(5).label, "Lordo mensile/Monthly gross");

  LangScope it(Lang::it);
  r = run(s, "PA20", json::object());
  EXPECT_EQ(r->main->title, "Dipendenti");
  EXPECT_EQ(r->message, "2 righe selezionate");
}

}  // namespace
