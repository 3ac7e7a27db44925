/*
 * Runs the record lookups on small states built by hand and pins which record they pick, what they
 * say when there is none, and when they copy. The find forms answer with a pointer, null for a
 * miss, while the require forms answer with a result that carries a message in the language of the
 * current LangScope. The _mut forms are the ones that prepare a record for writing. Copied states
 * share their records until a write, so many expectations compare addresses: an equal address
 * means the very same record was reached, not just an equal one.
 */
#include "model/lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/lang_scope.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Cost centers, orders and companies hold one record that doesn't match, while partners, accounts,
// materials and purchase orders have empty lists; both kinds of miss must give the same sort of
// message.
TEST(Lookups, NotFoundMessagesNameTheId) {
  State st;
  st.ccs.push_back(CostCenter{.id = "1101"});
  st.orders.push_back(Order{.id = "400001"});
  st.companies.push_back(Company{.code = "1010", .plant = "1010"});
  {
    // The inner block ends the Italian scope before the English one opens below.
    LangScope it(Lang::it);
    EXPECT_EQ(require<CostCenter>(st, "9999").error(), "Centro di costo 9999 non esiste");
    EXPECT_EQ(require<Order>(st, "1").error(), "Ordine 1 non esiste");
    EXPECT_EQ(require<Bp>(st, "X").error(), "Business Partner X non esiste");
    EXPECT_EQ(company_of_plant(st, "2010").error(), "Divisione 2010 non esiste");
    EXPECT_EQ(require<Company>(st, "2010").error(), "Società 2010 non esiste");
    EXPECT_EQ(require<GlAccount>(st, "1").error(),
              "Conto Co.Ge. 1 non esiste nel piano dei conti YCOA");
    EXPECT_EQ(require<Material>(st, "M").error(), "Materiale M non esiste");
    EXPECT_EQ(require<Po>(st, "45").error(), "OdA 45 non esiste");
  }
  LangScope en(Lang::en);
  EXPECT_EQ(require<CostCenter>(st, "9999").error(), "Cost center 9999 does not exist");
  EXPECT_EQ(require<Order>(st, "1").error(), "Order 1 does not exist");
  EXPECT_EQ(require<Bp>(st, "X").error(), "Business partner X does not exist");
  EXPECT_EQ(company_of_plant(st, "2010").error(), "Plant 2010 does not exist");
  // The one hit among the misses: the result holds the company's code, not a pointer to its
  // record.
  EXPECT_EQ(*company_of_plant(st, "1010"), "1010");
  EXPECT_EQ(require<Company>(st, "2010").error(), "Company code 2010 does not exist");
  EXPECT_EQ(require<GlAccount>(st, "1").error(),
            "G/L account 1 does not exist in chart of accounts YCOA");
  EXPECT_EQ(require<Material>(st, "M").error(), "Material M does not exist");
  EXPECT_EQ(require<Po>(st, "45").error(), "PO 45 does not exist");
}

// Each kind names its own missing record; a sales order is named as any order.
TEST(Lookups, EachKindHasItsNotFoundMessage) {
  // Company 1010 is the only record, so that require_asset can get past the company and fail on
  // the asset. With company NOPE it fails one step earlier and names the company instead.
  const State st = [] {
    State s;
    Company c;
    c.code = "1010";
    s.companies.push_back(std::move(c));
    return s;
  }();
  // The error is a function, not a stored text, because the message has to be made anew under each
  // language. It returns a string by value, since the result it is read from is gone when the
  // lambda ends.
  struct Case {
    std::string (*error)(const State&);
    const char* it;
    const char* en;
  };
  const Case cases[] = {
      {[](const State& s) { return require<So>(s, "7").error(); }, "Ordine 7 non esiste",
       "Order 7 does not exist"},
      {[](const State& s) { return require<Dlv>(s, "8").error(); }, "Consegna 8 non esiste",
       "Delivery 8 does not exist"},
      {[](const State& s) { return require<Bill>(s, "9").error(); }, "Fattura 9 non esiste",
       "Billing document 9 does not exist"},
      {[](const State& s) { return require<ProfitCenter>(s, "P").error(); },
       "Profit center P non esiste", "Profit center P does not exist"},
      {[](const State& s) { return require<ActType>(s, "A").error(); },
       "Tipo attività A non esiste", "Activity type A does not exist"},
      {[](const State& s) { return require<AssetClass>(s, "C").error(); },
       "Classe cespite C non esiste", "Asset class C does not exist"},
      {[](const State& s) { return require_asset(s, "1010", "1").error(); },
       "Cespite 1 non esiste nella società 1010", "Asset 1 does not exist in company code 1010"},
      {[](const State& s) { return require_asset(s, "NOPE", "1").error(); },
       "Società NOPE non esiste", "Company code NOPE does not exist"},
  };
  for (const Case& c : cases) {
    {
      LangScope it(Lang::it);
      EXPECT_EQ(c.error(st), c.it);
    }
    LangScope en(Lang::en);
    EXPECT_EQ(c.error(st), c.en);
  }
}

// A lookup through a State that may change reads the shared record; only the lookup for a change
// takes the record's chunk as the State's own.
TEST(Lookups, OnlyALookupForAChangeCopiesTheRecord) {
  State before;
  // The id equals the position, and 100 records are enough to reach into a second chunk.
  for (int i = 0; i < 100; ++i) before.ccs.push_back(CostCenter{.id = std::to_string(i)});
  State after = clone_state(before);
  const CostCenter* read = find<CostCenter>(after, "70");
  ASSERT_NE(read, nullptr);
  // The same address in both states shows that the lookup left the record shared, although the
  // state passed in was not const.
  EXPECT_EQ(read, &before.ccs[70]);
  EXPECT_TRUE(require<CostCenter>(after, "3"));
  // next_unshared gives the position of the first record from 0 on whose chunk is not shared, or
  // the size of the list when there is none.
  EXPECT_EQ(after.ccs.next_unshared(before.ccs, 0), after.ccs.size());

  CostCenter* changed = find_mut<CostCenter>(after, "70");
  ASSERT_NE(changed, nullptr);
  changed->name = "changed";
  EXPECT_EQ(before.ccs[70].name, "");
  // Record 70 lies in the second chunk, which starts at kChunk; an answer of 0 would mean that the
  // first chunk was copied as well.
  EXPECT_EQ(after.ccs.next_unshared(before.ccs, 0), RecordList<CostCenter>::kChunk);
}

TEST(Lookups, ReturnTheFirstMatchForChange) {
  State st;
  // Two records with the same id tell the first match from a later one by their names.
  st.ccs = {CostCenter{.id = "1101", .name = "first"}, CostCenter{.id = "1101", .name = "second"},
            CostCenter{.id = "1102"}};
  auto cc = require_mut<CostCenter>(st, "1101");
  ASSERT_TRUE(cc);
  EXPECT_EQ((*cc)->name, "first");
  (*cc)->name = "changed";
  // The write went through the pointer into the state's own list, not into a detached record.
  EXPECT_EQ(st.ccs[0].name, "changed");
  EXPECT_FALSE(require<CostCenter>(st, "1101 "));  // exact comparison

  // An asset is found by company and id together. The one of 1710 stands first, so a lookup that
  // went by id alone would return the wrong asset for 1010.
  st.assets.push_back(Asset{.id = "AS1", .company = "1710"});
  st.assets.push_back(Asset{.id = "AS1", .company = "1010"});
  st.commits.push_back(FmCommit{.id = "6000000001"});
  EXPECT_EQ(find_asset(st, "1010", "AS1"), &st.assets[1]);
  EXPECT_EQ(find_asset(st, "1710", "AS1"), &st.assets[0]);
  EXPECT_EQ(find_asset(st, "1010", "as1"), nullptr);
  EXPECT_EQ(find<FmCommit>(st, "6000000001"), &st.commits[0]);
  EXPECT_EQ(find<Order>(st, "1"), nullptr);

  // Every kind takes the first of equal ids, and only an exact one.
  st.companies = {Company{.code = "1010", .name = "a"}, Company{.code = "1010", .name = "b"}};
  st.gl = {GlAccount{.id = "11001000", .text = "a"}, GlAccount{.id = "11001000", .text = "b"}};
  st.users = {User{.id = "ANNA", .name = "a"}, User{.id = "ANNA", .name = "b"}};
  st.materials = {Material{.id = "M1", .desc = "a"}, Material{.id = "M1", .desc = "b"}};
  st.bps = {Bp{.id = "C1", .name = "a"}, Bp{.id = "C1", .name = "b"}};
  // Comparing addresses rather than fields proves that it is the record at position 0.
  EXPECT_EQ(find<Company>(st, "1010"), &st.companies[0]);
  EXPECT_EQ(find<GlAccount>(st, "11001000"), &st.gl[0]);
  EXPECT_EQ(find<User>(st, "ANNA"), &st.users[0]);
  EXPECT_EQ(find<User>(st, "anna"), nullptr);
  EXPECT_EQ(*require<Material>(st, "M1"), &st.materials[0]);
  EXPECT_EQ(find<Bp>(st, "C1"), &st.bps[0]);
  // Through a const State the lookup must reach the same record as through a changeable one.
  const State& view = st;
  EXPECT_EQ(*require<GlAccount>(view, "11001000"), &st.gl[0]);

  st.pos = {Po{.id = "45"}, Po{.id = "45"}};
  st.prs = {Pr{.id = "10"}};
  EXPECT_EQ(*require<Po>(st, "45"), &st.pos[0]);
  EXPECT_EQ(find<Pr>(st, "10"), &st.prs[0]);
  // B stands at positions 1 and 2, so the first match is 1; a component that isn't there gives
  // null rather than an error.
  Order o{.comps = {OrdComp{.mat = "A"}, OrdComp{.mat = "B"}, OrdComp{.mat = "B"}}};
  EXPECT_EQ(find_ord_comp(o, "B"), &o.comps[1]);
  EXPECT_EQ(find_ord_comp(o, "C"), nullptr);
}

TEST(Lookups, AChangeThroughALookupLeavesTheSnapshotAlone) {
  State snapshot;
  snapshot.companies.push_back(Company{.code = "1010", .name = "a"});
  snapshot.employees.push_back(Employee{.pernr = "00000001", .name = "a"});
  snapshot.ccs.push_back(CostCenter{.id = "1101", .name = "a"});
  const State& before = snapshot;
  // The copy shares its records with the snapshot at first, which the address checks below rely
  // on.
  State change = snapshot;

  // A read goes to the shared record itself, copying nothing.
  EXPECT_EQ(find<Company>(std::as_const(change), "1010"), &before.companies[0]);
  EXPECT_EQ(*require<CostCenter>(std::as_const(change), "1101"), &before.ccs[0]);

  // The pointers are used without a test for null because the three records were added above. Each
  // write must first give the change its own copy, or the new name would show in the snapshot too.
  find_mut<Company>(change, "1010")->name = "b";
  find_mut<Employee>(change, "00000001")->name = "b";
  (*require_mut<CostCenter>(change, "1101"))->name = "b";
  EXPECT_EQ(before.companies[0].name, "a");
  EXPECT_EQ(before.employees[0].name, "a");
  EXPECT_EQ(before.ccs[0].name, "a");
  EXPECT_EQ(std::as_const(change).companies[0].name, "b");
  EXPECT_EQ(std::as_const(change).employees[0].name, "b");
  // Both sides are read again, since the snapshot keeping "a" would prove little if the write had
  // been lost.
  EXPECT_EQ(std::as_const(change).ccs[0].name, "b");
}

// S1 is a blocked supplier without the customer role: asked for as a customer it must be refused
// for the role, and as a supplier for the block. A partner that doesn't exist is reported before
// either.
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
    auto r = c.customer ? customer_bp(st, c.id) : supplier_bp(st, c.id);
    // The first character of an empty string is the terminating zero, so this is false exactly for
    // the cases where the partner may be used.
    if (*c.error) {
      ASSERT_FALSE(r) << c.id;
      EXPECT_EQ(r.error(), c.error);
    } else {
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ((*r)->id, c.id);
    }
  }
  // This opens while the English scope is still alive; the innermost scope decides, as the Italian
  // texts below require.
  LangScope it(Lang::it);
  EXPECT_EQ(customer_bp(st, "S1").error(), "Il BP S1 non ha il ruolo cliente (FLCU01)");
  EXPECT_EQ(supplier_bp(st, "S1").error(), "Il fornitore S1 è bloccato");
}

// One number is used by two companies and in two years. Year 0 takes the first entry of the
// company in journal order, so 1010 gets position 1, after the entry of 2010 is passed over.
TEST(Lookups, FindDocWithYearZeroTakesAnyYear) {
  State st;
  st.journal = {
      JDoc{.company = "2010", .doc = "100000001", .year = 2024},
      JDoc{.company = "1010", .doc = "100000001", .year = 2024},
      JDoc{.company = "1010", .doc = "100000001", .year = 2025},
  };
  EXPECT_EQ(find_doc(st, "1010", "100000001", 0), &st.journal[1]);
  EXPECT_EQ(find_doc(st, "1010", "100000001", 2025), &st.journal[2]);
  // A year that is given must match exactly: 2023 falls back neither to 2024 nor to 2025.
  EXPECT_EQ(find_doc(st, "1010", "100000001", 2023), nullptr);
  EXPECT_EQ(find_doc(st, "3010", "100000001", 0), nullptr);
}

}  // namespace
