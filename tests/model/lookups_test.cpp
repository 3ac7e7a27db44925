#include "model/lookups.h"

#include <gtest/gtest.h>

#include "util/lang_scope.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

TEST(Lookups, NotFoundMessagesNameTheId) {
  State st;
  st.ccs.push_back(CostCenter{.id = "1101"});
  st.orders.push_back(Order{.id = "400001"});
  st.companies.push_back(Company{.code = "1010", .plant = "1010"});
  {
    LangScope it(Lang::it);
    EXPECT_EQ(get_cost_center(st.ccs, "9999").error(), "Centro di costo 9999 non esiste");
    EXPECT_EQ(get_order(st.orders, "1").error(), "Ordine 1 non esiste");
    EXPECT_EQ(get_bp(st.bps, "X").error(), "Business Partner X non esiste");
    EXPECT_EQ(company_of_plant(st.companies, "2010").error(), "Divisione 2010 non esiste");
    EXPECT_EQ(get_material(st, "RM1").error(), "Materiale RM1 non esiste");
    EXPECT_EQ(get_po(st, "45").error(), "OdA 45 non esiste");
  }
  LangScope en(Lang::en);
  EXPECT_EQ(get_cost_center(st.ccs, "9999").error(), "Cost center 9999 does not exist");
  EXPECT_EQ(get_order(st.orders, "1").error(), "Order 1 does not exist");
  EXPECT_EQ(get_bp(st.bps, "X").error(), "Business partner X does not exist");
  EXPECT_EQ(company_of_plant(st.companies, "2010").error(), "Plant 2010 does not exist");
  EXPECT_EQ(*company_of_plant(st.companies, "1010"), "1010");
  EXPECT_EQ(get_material(st, "RM1").error(), "Material RM1 does not exist");
  EXPECT_EQ(get_po(st, "45").error(), "PO 45 does not exist");
}

TEST(Lookups, ReturnTheFirstMatchForChange) {
  State st;
  st.ccs = {CostCenter{.id = "1101", .name = "first"}, CostCenter{.id = "1101", .name = "second"},
            CostCenter{.id = "1102"}};
  auto cc = get_cost_center(st.ccs, "1101");
  ASSERT_TRUE(cc);
  EXPECT_EQ((*cc)->name, "first");
  (*cc)->name = "changed";
  EXPECT_EQ(st.ccs[0].name, "changed");
  EXPECT_FALSE(get_cost_center(st.ccs, "1101 "));  // exact comparison

  st.assets.push_back(Asset{.id = "AS1"});
  st.commits.push_back(FmCommit{.id = "6000000001"});
  EXPECT_EQ(find_asset(st.assets, "AS1"), &st.assets[0]);
  EXPECT_EQ(find_asset(st.assets, "as1"), nullptr);
  EXPECT_EQ(find_commit(st.commits, "6000000001"), &st.commits[0]);
  EXPECT_EQ(find_order(st.orders, "1"), nullptr);

  st.materials = {Material{.id = "RM1", .desc = "first"}, Material{.id = "RM1"}};
  st.pos = {Po{.id = "45"}, Po{.id = "45"}};
  st.prs = {Pr{.id = "10"}};
  st.companies = {Company{.code = "1010"}};
  EXPECT_EQ(*get_material(st, "RM1"), &st.materials[0]);
  EXPECT_EQ(find_material(st, "rm1"), nullptr);
  EXPECT_EQ(*get_po(st, "45"), &st.pos[0]);
  EXPECT_EQ(find_pr(st, "10"), &st.prs[0]);
  EXPECT_EQ(find_company(st, "1010"), &st.companies[0]);
  EXPECT_EQ(find_company(st, "101"), nullptr);
  Order o{.comps = {OrdComp{.mat = "A"}, OrdComp{.mat = "B"}, OrdComp{.mat = "B"}}};
  EXPECT_EQ(find_ord_comp(o, "B"), &o.comps[1]);
  EXPECT_EQ(find_ord_comp(o, "C"), nullptr);
}

TEST(Lookups, PartnerRolesAreTestedBeforeTheBlock) {
  State st;
  st.bps = {Bp{.id = "S1", .supp = true, .blocked = true}, Bp{.id = "C1", .cust = true},
            Bp{.id = "C2", .cust = true, .blocked = true},
            Bp{.id = "S2", .supp = true, .pay_block = true}};
  struct Case {
    const char* id;
    bool customer;
    const char* error;  // "" when the partner may be used
  };
  const Case cases[] = {
      {"S1", true, "BP S1 has no customer role (FLCU01)"},
      {"C1", true, ""},
      {"C2", true, "Customer C2 is blocked"},
      {"NO", true, "Business partner NO does not exist"},
      {"C1", false, "BP C1 has no supplier role (FLVN01)"},
      {"S1", false, "Supplier S1 is blocked"},
      {"S2", false, ""},  // a payment block does not stop its use
  };
  LangScope en(Lang::en);
  for (const auto& c : cases) {
    auto r = c.customer ? customer_bp(st.bps, c.id) : supplier_bp(st.bps, c.id);
    if (*c.error) {
      ASSERT_FALSE(r) << c.id;
      EXPECT_EQ(r.error(), c.error);
    } else {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ((*r)->id, c.id);
    }
  }
  LangScope it(Lang::it);
  EXPECT_EQ(customer_bp(st.bps, "S1").error(), "Il BP S1 non ha il ruolo cliente (FLCU01)");
  EXPECT_EQ(supplier_bp(st.bps, "S1").error(), "Il fornitore S1 è bloccato");
}

TEST(Lookups, FindDocWithYearZeroTakesAnyYear) {
  std::vector<JDoc> journal = {
      JDoc{.company = "2010", .doc = "100000001", .year = 2024},
      JDoc{.company = "1010", .doc = "100000001", .year = 2024},
      JDoc{.company = "1010", .doc = "100000001", .year = 2025},
  };
  EXPECT_EQ(find_doc(journal, "1010", "100000001", 0), &journal[1]);
  EXPECT_EQ(find_doc(journal, "1010", "100000001", 2025), &journal[2]);
  EXPECT_EQ(find_doc(journal, "1010", "100000001", 2023), nullptr);
  EXPECT_EQ(find_doc(journal, "3010", "100000001", 0), nullptr);
}

TEST(Lookups, TaxRateMatchesTheCodeExactly) {
  struct Case {
    const char* code;
    double rate;
  };
  const Case cases[] = {{"A1", 0.22}, {"V1", 0.22}, {"A2", 0.10}, {"V2", 0.10}, {"A3", 0.04},
                        {"V3", 0.04}, {"A0", 0},    {"", 0},      {"a1", 0},    {"V1 ", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(tax_rate(c.code), c.rate) << c.code;
}

TEST(Lookups, ActivityRateFallsBackToTheLatestYear) {
  std::vector<ActRate> rates = {
      {"1101", "LAB", 2024, 40}, {"1101", "LAB", 2026, 50}, {"1101", "LAB", 2026, 55},
      {"1101", "MCH", 2025, 90}, {"1102", "LAB", 2025, 70}, {"1101", "LAB", 2023, 30},
  };
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2024), 40);
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2025), 55);  // 2026, the later record
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1101", "LAB", 2026), 50);  // the first of that year
  EXPECT_DOUBLE_EQ(activity_rate(rates, "1103", "LAB", 2025), 0);
}

TEST(Lookups, CreditExposureCountsOpenReceivablesAndUnbilledOrders) {
  State st;
  st.gl = {GlAccount{.id = "12100000", .recon = "AR"}, GlAccount{.id = "40000000", .typ = "PL"}};
  Line ar{.gl = "12100000", .amt = 1220, .bp = "C1"};
  Line cleared{.gl = "12100000", .amt = 500, .bp = "C1", .clr = "140000001"};
  Line revenue{.gl = "40000000", .amt = -1000, .bp = "C1"};
  Line unknown{.gl = "99999999", .amt = 77, .bp = "C1"};
  Line other{.gl = "12100000", .amt = 300, .bp = "C2"};
  st.journal.push_back(JDoc{.lines = {ar, cleared, revenue, unknown, other}});
  st.sos.push_back(
      So{.cust = "C1",
         .items = {SoItem{.qty = 10, .net = 1000, .tax = 220, .bill_qty = 4},
                   SoItem{.qty = 2, .net = 50, .bill_qty = 3}, SoItem{.qty = 0, .net = 999}}});
  st.sos.push_back(So{.cust = "C2", .items = {SoItem{.qty = 1, .net = 10}}});
  auto e = credit_exposure(st, "C1");
  EXPECT_DOUBLE_EQ(e.open_items, 1220);
  EXPECT_DOUBLE_EQ(e.open_orders, 732);

  // The listing over all customers gives each one the figures it gets alone.
  auto all = credit_exposures(st);
  for (const char* id : {"C1", "C2"}) {
    auto one = credit_exposure(st, id);
    ASSERT_TRUE(all.count(id)) << id;
    EXPECT_EQ(all.at(id).open_items, one.open_items) << id;
    EXPECT_EQ(all.at(id).open_orders, one.open_orders) << id;
  }
}

TEST(Lookups, LineProfitCenterTakesTheFirstRuleThatApplies) {
  State st;
  st.ccs = {CostCenter{.id = "1101", .pc = "YB110"}, CostCenter{.id = "1199"}};
  st.orders = {Order{.id = "400001", .pc = "YB120"}, Order{.id = "400002"}};
  st.materials = {Material{.id = "RM101", .pc = "YB130"}};
  st.assets = {Asset{.id = "AS1", .cc = "1101"}, Asset{.id = "AS2", .cc = "NOPE"}};
  struct Case {
    Line line;
    const char* pc;
  };
  const Case cases[] = {
      {Line{.cc = "1101", .pc = "YB999"}, "YB999"},
      {Line{.cc = "1101", .order = "400001"}, "YB110"},
      {Line{.cc = "1199", .order = "400001"}, ""},  // an existing cost center wins, even empty
      {Line{.cc = "NOPE", .material = "RM101"}, "YB130"},
      {Line{.order = "400002", .material = "RM101"}, "YB130"},
      {Line{.order = "400001"}, "YB120"},
      {Line{.asset = "AS1"}, "YB110"},
      {Line{.asset = "AS2"}, "YB900"},
      {Line{}, "YB900"},
  };
  for (const auto& c : cases) EXPECT_EQ(line_profit_center(st, c.line), c.pc);
}

}  // namespace
