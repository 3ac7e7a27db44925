/*
 * Checks which transaction codes a list of role ids opens, by asking tx_allowed() about single
 * pairs and then about the whole catalog for each role. The decision combines the role table with
 * the catalog rows, so a change to either can move the results. Two roles have no fixed list here:
 * the expectations for SAP_BR_CFO and SAP_ALL are built from the catalog itself, the first from
 * its reports and the second from all its rows. The others are literals and must be extended by
 * hand when a new row falls under a role.
 */
#include "tx/roles.h"

#include <gtest/gtest.h>

#include "registry/run.h"

namespace {

TEST(TxAllowed, RolesAgainstCodes) {
  struct Case {
    std::vector<std::string> roles;
    const char* code;
    bool allowed;
  };
  // Even SAP_ALL opens only codes the catalog holds, so "XX01" and "fb50" are refused. Role ids
  // match exactly, and an unknown one such as "NOBODY" adds nothing but does not spoil the roles
  // beside it.
  const Case cases[] = {
      {{"SAP_ALL"}, "FB50", true},
      {{"SAP_ALL"}, "SU01", true},
      {{"SAP_ALL"}, "XX01", false},
      {{"SAP_ALL"}, "fb50", false},
      {{}, "FB03", false},
      {{"sap_all"}, "FB03", false},
      {{"SAP_ALL "}, "FB03", false},
      {{"SAP_BR_CFO"}, "FB03", true},
      {{"SAP_BR_CFO"}, "PFCG", true},
      {{"SAP_BR_CFO"}, "SM20", true},
      {{"SAP_BR_CFO"}, "FB50", false},
      {{"SAP_BR_CFO"}, "SU01", false},
      {{"SAP_COM_API"}, "FB50", false},
      {{"SAP_COM_API"}, "FB03", false},
      {{"SAP_BR_GL_ACCOUNTANT"}, "CXE", true},   // module GR
      {{"SAP_BR_GL_ACCOUNTANT"}, "AR02", true},  // extra list
      {{"SAP_BR_GL_ACCOUNTANT"}, "FB60", false},
      {{"SAP_BR_GL_ACCOUNTANT"}, "SU01", false},
      {{"SAP_BR_PURCHASER"}, "ME21N", true},
      {{"SAP_BR_PURCHASER"}, "MIGO", false},
      {{"SAP_BR_WAREHOUSE_CLERK"}, "PA30", false},
      {{"SAP_BR_WAREHOUSE_CLERK", "SAP_BR_HR_ADMIN"}, "PA30", true},
      {{"NOBODY", "SAP_BR_HR_ADMIN"}, "PC00", true},
      {{"SAP_BR_INTERNAL_SALES_REP"}, "VF11", true},
      {{"SAP_BR_INTERNAL_SALES_REP"}, "UKM_BP", true},
      {{"SAP_BR_BUDGET_MANAGER"}, "FMZ1", true},
      {{"SAP_BR_BUDGET_MANAGER"}, "FB70", false},
  };
  for (const Case& c : cases) {
    std::string who;
    // Only labels a failing case; it has no part in the check.
    for (const auto& r : c.roles) who += r + ";";
    EXPECT_EQ(tx_allowed(c.roles, c.code), c.allowed) << who << " " << c.code;
  }
}

// What each role alone grants, in catalog order: the role table and the catalog's modules must
// agree for these lists to come out right.
TEST(TxAllowed, GrantsOfEachRole) {
  std::string reports, all;
  for (const TxDef& d : transaction_table()) {
    // The separator goes in front of every code but the first, so the string has no blank at
    // either end and can be compared as a whole.
    if (d.kind == "report") reports += (reports.empty() ? "" : " ") + std::string(d.code);
    all += (all.empty() ? "" : " ") + std::string(d.code);
  }
  const std::pair<const char*, std::string> want[] = {
      {"SAP_BR_GL_ACCOUNTANT",
       "FS00 FB50 FB50L FBS1 F.81 FB08 FB03 FBL3N FAGLB03 F.01 FBL1N FBL5N FF67 FF7A AR02 OB52 "
       "FAGL_FCV FAGLGVTR CXE"},
      {"SAP_BR_AP_ACCOUNTANT", "FB03 FBL3N BP BPCH FB60 F-53 F110 FBL1N FF7A ME2N MIRO MRBR"},
      {"SAP_BR_AR_ACCOUNTANT", "FB03 BP BPCH FB70 F-28 F150 FBL5N UKM_BP FF67 FF7A VA05 VKM1"},
      {"SAP_BR_ASSET_ACCOUNTANT", "FB03 FBL3N AS01 F-90 ABZON AFAB ABAON ABAVN AW01N AR02"},
      {"SAP_BR_OVERHEAD_ACCOUNTANT",
       "FB03 F.01 KS01 KL01 KP26 KP06 KB21N KSU1 KSU5 KSB1 S_ALR_87013611 KO01 KO88 KOB1 KE30 "
       "KE5Z"},
      {"SAP_BR_PRODUCT_COST_CTRL", "KP26 KO88 KOB1 CK11N KE30 MMBE CS01 CA01 COOIS"},
      {"SAP_BR_PURCHASER", "BP BPCH MM01 ME51N ME21N ME2N MMBE MB51"},
      {"SAP_BR_WAREHOUSE_CLERK", "ME2N MIGO MBST MMBE MB51 VL02N"},
      {"SAP_BR_INTERNAL_SALES_REP", "BP BPCH UKM_BP MMBE VA01 VA05 VKM1 VL01N VL02N VF01 VF11"},
      {"SAP_BR_PRODN_PLANNER", "CK11N MM01 MMBE MB51 CS01 CA01 CO01 CO11N COOIS"},
      {"SAP_BR_BUDGET_MANAGER", "FB03 FB60 FBL1N FMBB FMX1 FMZ1 FMRP"},
      {"SAP_BR_HR_ADMIN", "FB03 PA30 PC00 PA20"},
      {"SAP_BR_CFO", reports},
      {"SAP_ALL", all},
      {"SAP_COM_API", ""},
  };
  for (const auto& [role, codes] : want) {
    std::string got;
    for (const TxDef& d : transaction_table()) {
      // Walking the catalog puts the codes in table order. Moving a row therefore breaks these
      // lists even when the grants stay the same.
      if (tx_allowed({role}, d.code)) got += (got.empty() ? "" : " ") + std::string(d.code);
    }
    EXPECT_EQ(got, codes) << role;
  }
  // Anchors the computed list to known codes: if no row had the kind "report", the expectation for
  // SAP_BR_CFO would be empty and could match a role that grants nothing.
  EXPECT_TRUE(reports.starts_with("FB03 ")) << reports;
  EXPECT_TRUE(reports.ends_with(" SM20")) << reports;
}

TEST(TxAllowed, AdminCodesOnlyThroughWildcards) {
  for (const RoleDef& r : role_table()) {
    std::vector<std::string> one{std::string(r.id)};
    EXPECT_EQ(tx_allowed(one, "SU01"), r.id == "SAP_ALL") << r.id;
    // PFCG and SM20 are reports, so the display role opens them too; SU01 is not, which leaves it
    // to SAP_ALL.
    bool reports = r.id == "SAP_ALL" || r.id == "SAP_BR_CFO";
    EXPECT_EQ(tx_allowed(one, "PFCG"), reports) << r.id;
    EXPECT_EQ(tx_allowed(one, "SM20"), reports) << r.id;
  }
}

TEST(TxAllowed, UnionOfRolesIsTheUnionOfGrants) {
  std::vector<std::string> a{"SAP_BR_WAREHOUSE_CLERK"}, b{"SAP_BR_HR_ADMIN"};
  std::vector<std::string> both{"SAP_BR_WAREHOUSE_CLERK", "SAP_BR_HR_ADMIN"};
  // Roles only add up, and none takes away what another grants. PA30, for instance, is refused to
  // the warehouse clerk alone but open to both roles together.
  for (const TxDef& d : transaction_table())
    EXPECT_EQ(tx_allowed(both, d.code), tx_allowed(a, d.code) || tx_allowed(b, d.code)) << d.code;
}

TEST(RoleTable, FindsRolesExactly) {
  // Stops the test before the pointer is followed on the next line.
  ASSERT_NE(find_role_def("SAP_BR_CFO"), nullptr);
  EXPECT_EQ(find_role_def("SAP_BR_CFO")->title_en, "CFO / analyst (display only)");
  EXPECT_EQ(find_role_def("sap_br_cfo"), nullptr);
  EXPECT_EQ(find_role_def(""), nullptr);
  EXPECT_EQ(role_table().front().id, "SAP_BR_GL_ACCOUNTANT");
  EXPECT_EQ(role_table().back().id, "SAP_COM_API");
}

}  // namespace
