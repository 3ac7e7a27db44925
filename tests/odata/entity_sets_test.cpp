/*
 * Checks the table that describes every entity set, then the lookups that search it. The first
 * test walks the rows in table order and compares each with the rows before it and with the
 * targets of its navigations. The second probes the lookups with exact names, names in another
 * case and names that belong elsewhere.
 */
#include "odata/entity_sets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// What the router, the serializer and the metadata rely on of every row.
TEST(ODataEntitySets, RowsKeepTheTablesInvariants) {
  std::set<std::string_view> sets;
  std::set<std::string_view> finished_services;
  std::string_view current;
  const std::set<std::string_view> edm = {"Edm.String", "Edm.Boolean", "Edm.Int32", "Edm.Decimal",
                                          "Edm.DateTime"};
  for (const EntitySetDef& row : entity_set_table()) {
    // Names must be unique across all services, because find_entity_set is given no service to
    // tell two apart.
    EXPECT_TRUE(sets.insert(row.entity_set).second) << row.entity_set;
    EXPECT_EQ(row.entity_type, std::string(row.entity_set) + "Type");
    if (row.service != current) {
      EXPECT_TRUE(finished_services.insert(current).second) << row.service << " split";
      current = row.service;
    }
    // Has to stop the test on failure, since the loop below indexes properties by key position.
    // Keys come first among the properties, in key order.
    ASSERT_GE(row.properties.size(), row.keys.size());
    for (size_t i = 0; i < row.keys.size(); ++i)
      EXPECT_EQ(row.properties[i].name, row.keys[i]) << row.entity_set;
    std::set<std::string_view> names;
    for (const EdmProperty& p : row.properties) {
      EXPECT_TRUE(names.insert(p.name).second) << row.entity_set << "." << p.name;
      EXPECT_TRUE(edm.count(p.edm_type)) << p.edm_type;
    }
    for (const NavProperty& nav : row.navigations) {
      const EntitySetDef* target = find_entity_set(nav.target);
      ASSERT_NE(target, nullptr) << nav.target;
      // A navigation may not leave its service.
      EXPECT_EQ(target->service, row.service);
    }
  }
  // Adding or removing a set means changing this number.
  EXPECT_EQ(sets.size(), 17u);
}

TEST(ODataEntitySets, LookupsCompareExactly) {
  ASSERT_NE(find_entity_set("A_BusinessPartner"), nullptr);
  EXPECT_EQ(find_entity_set("A_BusinessPartner")->create_tx, "BP");
  EXPECT_EQ(find_entity_set("a_businesspartner"), nullptr);
  // The set exists, but under another service, so the lookup must fail.
  EXPECT_EQ(find_entity_set_in_service("API_PRODUCT_SRV", "A_BusinessPartner"), nullptr);
  EXPECT_NE(find_entity_set_in_service("API_BUSINESS_PARTNER", "A_Supplier"), nullptr);
  EXPECT_EQ(find_entity_set_in_service("api_business_partner", "A_Supplier"), nullptr);

  const EntitySetDef& so = *find_entity_set("A_SalesOrder");
  ASSERT_NE(find_navigation(so, "to_Item"), nullptr);
  EXPECT_EQ(find_navigation(so, "to_Item")->target, "A_SalesOrderItem");
  EXPECT_EQ(find_navigation(so, "to_item"), nullptr);
  EXPECT_EQ(find_navigation(*find_entity_set("A_PurchaseOrder"), "to_Item"), nullptr);
  EXPECT_EQ(find_property(*find_entity_set("A_CostCenter"), "ValidityEndDate")->edm_type,
            "Edm.DateTime");

  std::vector<std::string_view> bp;
  for (const EntitySetDef& row : service_rows("API_BUSINESS_PARTNER")) bp.push_back(row.entity_set);
  // The order counts too, not just the members.
  EXPECT_EQ(bp, (std::vector<std::string_view>{"A_BusinessPartner", "A_Customer", "A_Supplier"}));
  EXPECT_TRUE(service_rows("API_NOTHING").empty());
}

}  // namespace
