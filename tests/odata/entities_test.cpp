/*
 * Projects a small fixed State into OData entities and compares the JSON with expected values, set
 * by set. Some tests walk the whole entity set table to check which members an entity holds; the
 * others pin derived values such as statuses, stock values and partner names. A test that needs
 * other records edits its own State through mut() and projects again, since nth and column read
 * the set afresh on each call. Expected values depend on the fixture's contents and on the order
 * in which entities are listed, so a change to either shows up here.
 */
#include "odata/entities.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "odata/entity_sets.h"
#include "support/odata_fixture.h"

namespace {

using nlohmann::json;

// Returns a copy because the projected list ends with the call. at() throws when the set has n
// entities or fewer, so a shrunken fixture fails the test instead of reading past the end.
json nth(const State& s, std::string_view set, size_t n) { return odata_entities(s, set).at(n); }

std::vector<std::string> column(const State& s, std::string_view set, const char* property) {
  std::vector<std::string> out;
  // The entity is const, so operator[] cannot add a missing member: property has to be one the set
  // defines. It must also hold text, because get throws on numbers, booleans and null.
  for (const json& e : odata_entities(s, set)) out.push_back(e[property].get<std::string>());
  return out;
}

// Every entity holds exactly its set's properties (and its navigations), whatever its records.
TEST(ODataProjection, EveryEntityHoldsItsSetsProperties) {
  const State s = odata_fixture::client();
  for (const EntitySetDef& def : entity_set_table()) {
    std::vector<json> list = odata_entities(s, def.entity_set);
    // The fixture needs at least one record for every set in the table; without it the loop below
    // would pass having checked nothing. A set added to the table needs a record there too.
    ASSERT_FALSE(list.empty()) << def.entity_set;
    for (const json& e : list) {
      size_t members = def.properties.size() + def.navigations.size();
      // The count and the names work together: the count alone would miss a misnamed member, the
      // names alone an extra one.
      EXPECT_EQ(e.size(), members) << def.entity_set;
      for (const EdmProperty& p : def.properties) EXPECT_TRUE(e.contains(p.name)) << p.name;
      for (const NavProperty& n : def.navigations) EXPECT_TRUE(e[n.name].is_array()) << n.name;
    }
    // References and entities must come in the same order, because the last reference is projected
    // by itself and compared with the last entity of the list.
    std::vector<EntityRef> refs = entity_refs(s, def.entity_set);
    ASSERT_EQ(refs.size(), list.size());
    EXPECT_EQ(project_entity(s, def.entity_set, refs.back()), list.back());
  }
  // Set names are compared by case, and an unknown name gives an empty list, not an error.
  EXPECT_TRUE(odata_entities(s, "a_businesspartner").empty());
  EXPECT_TRUE(entity_refs(s, "A_Nothing").empty());
}

// A filter or a key lookup reads an entity narrowed to the members it tests: each one as the whole
// entity holds it, navigations included, and a name the set does not have absent.
TEST(ODataProjection, ANarrowedEntityHoldsWhatTheWholeOneHolds) {
  const State s = odata_fixture::client();
  for (const EntitySetDef& def : entity_set_table()) {
    std::vector<EntityRef> refs = entity_refs(s, def.entity_set);
    ASSERT_FALSE(refs.empty()) << def.entity_set;
    const json whole = project_entity(s, def.entity_set, refs.front());
    // Nowhere stands in the list beside the real names, so the comparison with the whole entity
    // also proves that an unknown name is left out and not served as null.
    MemberNames every = {"Nowhere"};
    for (const auto& [name, value] : whole.items()) {
      // Asking for one name must give an object with that single member, so a projection that
      // returns extra members fails here even if the value is right.
      EXPECT_EQ(project_members(s, def.entity_set, refs.front(), {name}), (json{{name, value}}))
          << def.entity_set << "." << name;
      every.push_back(name);
    }
    EXPECT_EQ(project_members(s, def.entity_set, refs.front(), every), whole) << def.entity_set;
    // An empty list of names selects no member; it does not mean the whole entity.
    EXPECT_EQ(project_members(s, def.entity_set, refs.front(), {}), json::object());
  }
  EXPECT_EQ(project_members(s, "A_Nothing", {}, {"Country"}), json::object());
}

TEST(ODataProjection, PartnersAppearInTheRoleSetsOfTheirFlags) {
  const State s = odata_fixture::client();
  // The three lists together show the roles: 1000001 is both customer and supplier, 1000002 and
  // 1000003 have one role each, and 1000004 appears only as a partner.
  EXPECT_EQ(column(s, "A_BusinessPartner", "BusinessPartner"),
            (std::vector<std::string>{"1000001", "1000002", "1000003", "1000004"}));
  EXPECT_EQ(column(s, "A_Customer", "Customer"), (std::vector<std::string>{"1000001", "1000002"}));
  EXPECT_EQ(column(s, "A_Supplier", "Supplier"), (std::vector<std::string>{"1000001", "1000003"}));
  json bp = nth(s, "A_BusinessPartner", 0);
  EXPECT_EQ(bp["OrganizationBPName1"], "Delta Impianti");
  EXPECT_EQ(bp["BusinessPartnerCategory"], "2");
  EXPECT_EQ(bp["PaymentTermsDays"], 5);
  EXPECT_TRUE(bp["PaymentTermsDays"].is_number_integer());
  // Terms are written as N and at least three digits, so the 5 days checked above become N005.
  EXPECT_EQ(column(s, "A_Customer", "PaymentTerms"), (std::vector<std::string>{"N005", "N030"}));
  EXPECT_EQ(nth(s, "A_Customer", 1)["DunningLevel"], 2);
  EXPECT_EQ(nth(s, "A_Supplier", 1)["PaymentIsBlockedForSupplier"], true);

  // Three digits are a minimum width, not a limit: 1000 days give N1000 uncut. The edit goes to a
  // copy, which leaves s as it was.
  State many = s;
  many.bps.mut(0).terms = 1000;
  EXPECT_EQ(nth(many, "A_Customer", 0)["PaymentTerms"], "N1000");
}

TEST(ODataProjection, StockIsValuedAtTheMaterialsControllingPrice) {
  const State s = odata_fixture::client();
  std::vector<json> stock = odata_entities(s, "A_MatlStkInAcctMod");
  EXPECT_EQ(stock[0]["StockValue"], 25.0);
  EXPECT_EQ(stock[0]["MaterialBaseUnit"], "KG");
  EXPECT_EQ(stock[1]["StockValue"], 30.0);
  // A stock row without a unit still yields an entity, with a value of 0.0 and an empty text where
  // a null might be expected.
  EXPECT_EQ(stock[2]["StockValue"], 0.0);
  EXPECT_EQ(stock[2]["MaterialBaseUnit"], "");
  EXPECT_EQ(stock[2]["InventoryStockType"], "01");
}

TEST(ODataProjection, SalesOrderStatusFollowsBlockDeliveryAndBilling) {
  State s = odata_fixture::client();
  json blocked = nth(s, "A_SalesOrder", 0);
  EXPECT_EQ(blocked["OverallSDProcessStatus"], "A");
  EXPECT_EQ(blocked["TotalCreditCheckStatus"], "B");
  // The comparison is exact, so leftover binary error in a total would fail it: in doubles, 0.1 +
  // 0.2 + 0.3 gives 0.6000000000000001.
  EXPECT_EQ(blocked["TotalNetAmount"], 0.6);
  EXPECT_EQ(blocked["to_Item"].size(), 3u);
  // Items nested in an order must equal the rows of the item set. Index 1 fits both because the
  // item set starts with the first order's items.
  EXPECT_EQ(blocked["to_Item"][1], nth(s, "A_SalesOrderItem", 1));

  struct Case {
    double delivered, billed;
    const char* status;
  };
  // Quantities delivered and billed on the order's only item. Delivering 10 but billing 4 is still
  // B, 10 and 10 give C, and 12 and 12 stay C, so going past the completing quantity does not
  // reopen the order.
  const Case cases[] = {{0, 0, "A"}, {4, 0, "B"}, {10, 4, "B"}, {10, 10, "C"}, {12, 12, "C"}};
  for (const Case& c : cases) {
    s.sos.mut(1).items[0].dlv_qty = c.delivered;
    s.sos.mut(1).items[0].bill_qty = c.billed;
    EXPECT_EQ(nth(s, "A_SalesOrder", 1)["OverallSDProcessStatus"], c.status) << c.delivered;
  }
  // With no items, a test that every item is complete would hold trivially and give C; the
  // expected B rules that out.
  EXPECT_EQ(nth(s, "A_SalesOrder", 2)["OverallSDProcessStatus"], "B");  // no items
  EXPECT_EQ(nth(s, "A_SalesOrder", 2)["TotalCreditCheckStatus"], "A");
}

TEST(ODataProjection, ItemSetsListEveryOrdersItemsInOrder) {
  const State s = odata_fixture::client();
  EXPECT_EQ(column(s, "A_PurchaseOrderItem", "PurchaseOrderItem"),
            (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(nth(s, "A_PurchaseOrder", 0)["to_PurchaseOrderItem"][1],
            nth(s, "A_PurchaseOrderItem", 1));
  // empty() is also true for null, so it is EveryEntityHoldsItsSetsProperties that proves the
  // navigation is an array.
  EXPECT_TRUE(nth(s, "A_PurchaseOrder", 1)["to_PurchaseOrderItem"].empty());
  EXPECT_EQ(nth(s, "A_PurchaseOrder", 0)["PurchaseOrderType"], "NB");
  EXPECT_EQ(column(s, "A_SalesOrderItem", "SalesOrder"),
            (std::vector<std::string>{"1", "1", "1", "2"}));
}

TEST(ODataProjection, JournalLinesNameTheirPartnerByTheAccountsKind) {
  State s = odata_fixture::client();
  std::vector<json> lines = odata_entities(s, "A_JournalEntryItemBasic");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["Customer"], "1000001");  // receivables account: the line's partner
  EXPECT_EQ(lines[0]["Supplier"], "");
  EXPECT_EQ(lines[0]["DebitCreditCode"], "S");
  EXPECT_EQ(lines[0]["GLAccountName"], "Crediti");
  EXPECT_EQ(lines[0]["CompanyCodeCurrency"], "EUR");
  EXPECT_EQ(lines[0]["FiscalYear"], "2024");
  EXPECT_EQ(lines[0]["Ledger"], "0L");
  EXPECT_EQ(lines[1]["Customer"], "1000002");  // other accounts: the customer field
  EXPECT_EQ(lines[1]["DebitCreditCode"], "H");
  EXPECT_EQ(lines[2]["Supplier"], "1000003");
  EXPECT_EQ(lines[2]["Customer"], "");
  EXPECT_EQ(lines[2]["LedgerGLLineItem"], "000003");

  s.journal.mut(0).ledger = "2L";
  // Growing from 3 to 10 lines adds default ones, so index 9 has a zero amount. Its number counts
  // from 1 and is padded to six digits: 000010.
  s.journal.mut(0).lines.resize(10);
  s.journal.mut(0).lines[9].gl = "NOWHERE";
  // Without companies there is no currency to look up, and the lines must still be projected, with
  // an empty text in its place.
  s.companies.clear();
  lines = odata_entities(s, "A_JournalEntryItemBasic");
  EXPECT_EQ(lines[9]["LedgerGLLineItem"], "000010");
  EXPECT_EQ(lines[9]["DebitCreditCode"], "S");  // 0.00 is a debit
  EXPECT_EQ(lines[9]["GLAccountName"], "");
  EXPECT_EQ(lines[9]["CompanyCodeCurrency"], "");
  EXPECT_EQ(lines[9]["Ledger"], "2L");
}

TEST(ODataProjection, DocumentsAndAssetsShowTheirDerivedValues) {
  const State s = odata_fixture::client();
  json dlv = nth(s, "A_OutbDeliveryHeader", 0);
  EXPECT_EQ(dlv["OverallGoodsMovementStatus"], "C");
  EXPECT_EQ(dlv["OverallBillingStatus"], "A");
  EXPECT_EQ(nth(s, "A_BillingDocument", 0)["AccountingDocument"], "100000002");
  EXPECT_EQ(nth(s, "A_BillingDocument", 1)["AccountingDocument"], "");
  EXPECT_EQ(nth(s, "A_BillingDocument", 1)["BillingDocumentIsCancelled"], true);
  json asset = nth(s, "A_FixedAsset", 0);
  // Depreciation is served with a minus sign, while the net book value stays a positive remainder.
  EXPECT_EQ(asset["AccumulatedDepreciation"], -250.0);
  EXPECT_EQ(asset["NetBookValue"], 750.0);
  EXPECT_EQ(asset["FixedAsset"], "0");
  EXPECT_EQ(column(s, "A_ProductionOrder_2", "ManufacturingOrder"),
            std::vector<std::string>{"100001"});
  json account = nth(s, "A_GLAccountInChartOfAccounts", 3);
  EXPECT_EQ(account["GLAccountType"], "S");
  EXPECT_EQ(account["IsBlockedForPosting"], true);
  EXPECT_EQ(column(s, "A_GLAccountInChartOfAccounts", "GLAccountType"),
            (std::vector<std::string>{"X", "X", "P", "S"}));
  EXPECT_EQ(nth(s, "A_CostCenter", 0)["ValidityEndDate"], "9999-12-31");
  EXPECT_EQ(nth(s, "A_CompanyCode", 0)["FiscalYearVariant"], "K4");
}

TEST(ODataProjection, NumbersThatAreNotFiniteBecomeNull) {
  // JSON has no form for infinity or NaN. The projection itself has to replace them: a json value
  // holding NaN is still a number, so is_null() would be false even though the library writes it
  // as null.
  State s = odata_fixture::client();
  s.bps.mut(0).credit_limit = std::numeric_limits<double>::infinity();
  s.assets.mut(0).accum = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(nth(s, "A_BusinessPartner", 0)["CreditLimitAmount"].is_null());
  // Only accum was changed, so the null shows that the net book value is computed from it and
  // checked after the calculation.
  EXPECT_TRUE(nth(s, "A_FixedAsset", 0)["NetBookValue"].is_null());
}

}  // namespace
