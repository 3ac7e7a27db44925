/*
 * Checks the state that seed_base_client builds for a new client. The seed helper calls it with a
 * fixed client number and date and takes the year before that date as the first year, so
 * year-dependent values can be written out as constants. The tests then read the result by
 * position as well as by id, which makes the order of the seeded lists part of what is checked.
 * The last tests call new_csrf_token and new_cost_center directly.
 */
#include "seed/base_seed.h"

#include <gtest/gtest.h>

#include <set>

#include "model/format.h"
#include "tx/roles.h"
#include "util/dates.h"
#include "util/password.h"

namespace {

// Sets just the code, the name and the funds management flag; the other fields keep their
// defaults. The same helper builds both the input and the expected value, so an equality check
// also shows that seeding leaves the company unchanged.
Company company(const std::string& code, bool fm_active) {
  Company c;
  c.code = code;
  c.name = "Test " + code;
  c.fm_active = fm_active;
  return c;
}

// The default date gives 2024 as the first year, since the year passed on is the year of today
// minus one; 2031-02-01 gives 2030.
State seed(const std::vector<Company>& companies, Lang lang = Lang::it,
           const std::string& today = "2025-06-15") {
  Result<State> s =
      seed_base_client("300", "Zelbo 300", companies, lang, today, year_of_date(today) - 1);
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After a
  // failure the caller gets an empty State, and its own checks go on from there.
  EXPECT_TRUE(s) << s.error();
  return s ? *s : State{};
}

// Keeps the record order, so comparing the result with a list checks the sequence as well as the
// membership.
template <class R>
std::vector<std::string> ids(const RecordList<R>& records) {
  std::vector<std::string> out;
  for (const R& r : records) out.push_back(r.id);
  return out;
}

TEST(SeedBase, HoldsIdentityAndNothingButTheOrganisation) {
  const State s = seed({company("1010", true)});
  EXPECT_EQ(s.version, kFileFormat);
  EXPECT_EQ(s.client, "300");
  EXPECT_EQ(s.client_name, "Zelbo 300");
  EXPECT_EQ(s.created, "2025-06-15");
  EXPECT_EQ(s.modules,
            (std::vector<std::string>{"FI", "CO", "MM", "SD", "PP", "PSM", "HCM", "GR"}));
  EXPECT_EQ(s.companies, (std::vector<Company>{company("1010", true)}));
  EXPECT_EQ(s.gl.size(), 61u);
  EXPECT_EQ(ids(s.pcs), (std::vector<std::string>{"YB110", "YB120", "YB600", "YB900"}));
  EXPECT_EQ(ids(s.acts), (std::vector<std::string>{"LAB", "MAC", "MNT"}));
  for (const ActType& a : s.acts) EXPECT_EQ(a.uom, "H");
  EXPECT_EQ(ids(s.asset_classes), (std::vector<std::string>{"3000", "3100", "3200"}));
  // Position 1 is class 3100 and position 2 is 3200, as the id list just checked shows.
  EXPECT_EQ(s.asset_classes[1].gl_acq, "16100000");
  EXPECT_EQ(s.asset_classes[1].gl_dep, "16110000");
  EXPECT_EQ(s.asset_classes[2].life_m, 60);

  // Everything a later step or a student creates starts empty, the number ranges included, so
  // the first document of each range gets that range's start value.
  EXPECT_TRUE(s.bps.empty() && s.materials.empty() && s.stock.empty() && s.orders.empty());
  EXPECT_TRUE(s.plan.empty() && s.assets.empty() && s.journal.empty() && s.prs.empty());
  EXPECT_TRUE(s.pos.empty() && s.matdocs.empty() && s.sos.empty() && s.dlvs.empty());
  EXPECT_TRUE(s.bills.empty() && s.boms.empty() && s.routings.empty() && s.budget.empty());
  EXPECT_TRUE(s.commits.empty() && s.employees.empty() && s.payrolls.empty());
  EXPECT_TRUE(s.dunning.empty() && s.numbers.empty() && s.log.empty());
}

// The user list is compared in order first, because the checks at the end pick users by position.
TEST(SeedBase, UsersHoldEveryRoleAndTheInitialPassword) {
  const State s = seed({company("1010", true)});
  EXPECT_EQ(ids(s.users),
            (std::vector<std::string>{"STUDENT", "ADMIN", "GL_ACC", "AP_ACC", "AR_ACC", "ASSET_ACC",
                                      "CONTROLLER", "BUYER", "WAREHOUSE", "SALES", "PLANNER",
                                      "BUDGET", "HR", "CFO", "API_USER"}));
  // Collects the union of the roles over the users. Comparing it with the role table works both
  // ways: it finds a role that nobody holds as well as one the table does not know.
  std::set<std::string> held;
  for (const User& u : s.users) {
    EXPECT_EQ(u.pwd, kInitialPassword) << u.id;
    for (const std::string& r : u.roles) {
      // The lookup gives null for an unknown role. Checking it here names the user at fault, which
      // the set comparison below could not do.
      EXPECT_NE(find_role_def(r), nullptr) << u.id << " holds unknown role " << r;
      held.insert(r);
    }
  }
  std::set<std::string> all;
  for (const RoleDef& r : role_table()) all.insert(std::string(r.id));
  EXPECT_EQ(held, all);
  // Position 0 is STUDENT. The first and last roles are checked besides the count, so a reordering
  // that moves either end shows up too.
  EXPECT_EQ(s.users[0].roles.size(), 13u);
  EXPECT_EQ(s.users[0].roles.front(), "SAP_BR_GL_ACCOUNTANT");
  EXPECT_EQ(s.users[0].roles.back(), "SAP_BR_CFO");
  // Position 6 is CONTROLLER, the user here with exactly two roles to compare in full.
  EXPECT_EQ(s.users[6].roles,
            (std::vector<std::string>{"SAP_BR_OVERHEAD_ACCOUNTANT", "SAP_BR_PRODUCT_COST_CTRL"}));
}

// Seeds the same company twice with just the language changed, then compares texts at equal
// positions in the two states.
TEST(SeedBase, TextsFollowTheLanguageChoiceAndNamesDoNot) {
  const State it = seed({company("1010", true)}, Lang::it);
  const State en = seed({company("1010", true)}, Lang::en);
  struct Case {
    std::string got_it, got_en, want_it, want_en;
  };
  // Each row holds the two seeded texts and then the two expected ones, Italian before English. A
  // person's name, as for user 2, is expected to be equal in both languages.
  const Case cases[] = {
      {it.ccs[1].name, en.ccs[1].name, "Sistemi informativi", "IT"},
      {it.ccs[5].name, en.ccs[5].name, "Produzione / centro di lavoro", "Production / work center"},
      {it.users[7].desc, en.users[7].desc, "Buyer", "Purchaser"},
      {it.users[13].desc, en.users[13].desc, "CFO – sola visualizzazione report",
       "CFO – display reports only"},
      {it.users[2].name, en.users[2].name, "Ottavia Pallastri", "Ottavia Pallastri"},
      {it.pcs[3].name, en.pcs[3].name, "Profit center fittizio", "Dummy profit center"},
      {it.acts[0].name, en.acts[0].name, "Ore manodopera", "Labor hours"},
      {it.asset_classes[0].text, en.asset_classes[0].text, "Impianti e macchinari",
       "Machinery and equipment"},
      {it.fcs[2].name, en.fcs[2].name, "Commerciale e marketing", "Sales and marketing"},
      {it.cycles[0].text, en.cycles[0].text, "Ripartizione servizi generali",
       "Facility assessment"},
      {it.gl[0].text, en.gl[0].text, "Cassa", "Petty cash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got_it, c.want_it);
    EXPECT_EQ(c.got_en, c.want_en);
  }
  // Ids must not depend on the language, since other records refer to cost centers by id.
  EXPECT_EQ(ids(it.ccs), ids(en.ccs));
}

TEST(SeedBase, EachCompanyGetsItsOrganisationAndOnlyFundsCompaniesGetFundsCenters) {
  const State s = seed({company("1010", true), company("1710", false)});
  // Eight cost centers per company, with the companies in the order given. The fatal check
  // protects the indexed reads further down.
  ASSERT_EQ(s.ccs.size(), 16u);
  EXPECT_EQ(ids(s.ccs), (std::vector<std::string>{"10101101", "10101102", "10101201", "10101202",
                                                  "10101301", "1010PROD", "10101402", "10101501",
                                                  "17101101", "17101102", "17101201", "17101202",
                                                  "17101301", "1710PROD", "17101402", "17101501"}));
  std::vector<std::string> funded;
  for (const CostCenter& cc : s.ccs) {
    // The first four characters of the id are the company code, also for ids that end in letters:
    // 1710PROD belongs to 1710.
    EXPECT_EQ(cc.company, cc.id.substr(0, 4));
    EXPECT_TRUE(cc.resp.empty());
    // Collects id and funds center as one string, so a single comparison shows which cost centers
    // have one and which one it is. Company 1710 must add nothing, as its flag is off.
    if (!cc.fc.empty()) funded.push_back(cc.id + ":" + cc.fc);
  }
  EXPECT_EQ(funded,
            (std::vector<std::string>{"10101101:FC-ADM", "10101102:FC-IT", "10101202:FC-COMM"}));
  EXPECT_EQ(s.ccs[5].pc, "YB110");
  EXPECT_EQ(s.ccs[3].cat, "3");

  // Two companies times two years times three activity rates make 12. The company varies slowest
  // and the activity fastest, so index 4 is company 0, second year, second activity: 0 * 6 + 1 * 3
  // + 1.
  ASSERT_EQ(s.rates.size(), 12u);
  EXPECT_EQ(s.rates[0], (ActRate{"1010PROD", "LAB", 2024, 45.0}));
  EXPECT_EQ(s.rates[2], (ActRate{"10101402", "MNT", 2024, 55.0}));
  EXPECT_EQ(s.rates[4], (ActRate{"1010PROD", "MAC", 2025, 80.0}));
  EXPECT_EQ(s.rates[6], (ActRate{"1710PROD", "LAB", 2024, 45.0}));

  ASSERT_EQ(s.cycles.size(), 2u);
  EXPECT_EQ(s.cycles[0].id, "FAC1010");
  EXPECT_EQ(s.cycles[1].id, "FAC1710");
  EXPECT_EQ(s.cycles[1].sender, "17101501");
  // The receivers belong to the same company as the sender, and their shares add up to 100.
  EXPECT_EQ(s.cycles[1].receivers,
            (std::vector<std::pair<std::string, double>>{
                {"1710PROD", 50}, {"17101201", 20}, {"17101101", 15}, {"17101102", 15}}));

  // Periods are written as year * 100 + month, so the open range runs from January of the first
  // year to December of the current one.
  EXPECT_EQ(s.periods,
            (std::vector<PeriodCtl>{{"1010", 202401, 202512}, {"1710", 202401, 202512}}));
  for (const FundsCenter& fc : s.fcs) EXPECT_EQ(fc.company, "1010");
}

// With no company under funds management the funds centers are still created and go to the one
// company there is, while its cost centers carry no reference to them.
TEST(SeedBase, SingleCompanyWithoutFundsManagementStillOwnsTheFundsCenters) {
  const State s = seed({company("2000", false)});
  ASSERT_EQ(s.ccs.size(), 8u);
  for (const CostCenter& cc : s.ccs) {
    EXPECT_EQ(cc.id.substr(0, 4), "2000");
    EXPECT_TRUE(cc.fc.empty()) << cc.id;
  }
  EXPECT_EQ(s.rates.size(), 6u);
  ASSERT_EQ(s.cycles.size(), 1u);
  EXPECT_EQ(s.cycles[0].id, "FAC2000");
  EXPECT_EQ(s.periods.size(), 1u);
  EXPECT_EQ(ids(s.fcs), (std::vector<std::string>{"FC-ADM", "FC-IT", "FC-COMM"}));
  for (const FundsCenter& fc : s.fcs) EXPECT_EQ(fc.company, "2000");
  // The default cost center must follow the company code: 2000 followed by 1101. A fixed id would
  // point to a cost center that this client does not have.
  for (const GlAccount& a : s.gl) {
    if (a.id == "67000000") {
      EXPECT_EQ(a.def_cc, "20001101");
    }
  }
}

// 24 months times three currencies make 72 rates, ordered by month and then by USD, GBP, CHF.
// Index 33 is therefore 11 * 3 + 0, the dollar rate of the twelfth month.
TEST(SeedBase, ExchangeRatesCoverTwoYearsFromTheirFormulas) {
  const State s = seed({company("1010", true)});
  ASSERT_EQ(s.fx.size(), 72u);
  struct Case {
    size_t index;
    Fx want;
  };
  const Case cases[] = {
      {0, {"EUR", "USD", 1.066, "2024-01-01"}},  {1, {"EUR", "GBP", 0.851, "2024-01-01"}},
      {2, {"EUR", "CHF", 0.941, "2024-01-01"}},  {33, {"EUR", "USD", 1.132, "2024-12-01"}},
      {34, {"EUR", "GBP", 0.85, "2024-12-01"}},  {35, {"EUR", "CHF", 0.939, "2024-12-01"}},
      {36, {"EUR", "USD", 1.127, "2025-01-01"}}, {69, {"EUR", "USD", 1.194, "2025-12-01"}},
      {70, {"EUR", "GBP", 0.848, "2025-12-01"}}, {71, {"EUR", "CHF", 0.938, "2025-12-01"}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.fx[c.index], c.want) << c.index;

  // The rates depend on the month's position alone; only the dates follow the creation year.
  const State later = seed({company("1010", true)}, Lang::it, "2031-02-01");
  ASSERT_EQ(later.fx.size(), 72u);
  EXPECT_EQ(later.fx[0].date, "2030-01-01");
  EXPECT_EQ(later.fx[71].date, "2031-12-01");
  for (size_t i = 0; i < s.fx.size(); ++i) EXPECT_EQ(later.fx[i].rate, s.fx[i].rate) << i;
  EXPECT_EQ(later.periods[0].from, 203001);
  EXPECT_EQ(later.rates[0].year, 2030);
}

// The token is the one field expected to differ. Copying it across lets the comparison of the
// whole states reveal any other difference.
TEST(SeedBase, SameInputsGiveTheSameSeedButANewToken) {
  const std::vector<Company> cos = {company("1010", true), company("1710", false)};
  State a = seed(cos);
  State b = seed(cos);
  ASSERT_NE(a.csrf, b.csrf);
  b.csrf = a.csrf;
  EXPECT_EQ(a, b);
}

TEST(SeedBase, CsrfTokenIsSixteenLowerCaseHexDigits) {
  // The token changes from call to call, so a wrong character might turn up in just some of them;
  // several draws make that easier to notice.
  for (int i = 0; i < 20; ++i) {
    Result<std::string> t = new_csrf_token();
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->size(), 16u);
    for (char c : *t) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << *t;
  }
}

// The id is the company code followed by the suffix, 3000 and 1101 giving 30001101. The funds
// center is passed in both calls and dropped when the flag is off, so callers need not test the
// flag themselves.
TEST(SeedBase, NewCostCenterTakesTheFundsCenterOnlyUnderFundsManagement) {
  EXPECT_EQ(new_cost_center(company("3000", true), "1101", "N", "YB600", "4", "FC-ADM"),
            (CostCenter{"30001101", "N", "3000", "YB600", "4", "", "FC-ADM"}));
  EXPECT_EQ(new_cost_center(company("3000", false), "1101", "N", "YB600", "4", "FC-ADM").fc, "");
}

}  // namespace
