/*
 * Checks the JSON that the OData layer sends in its V2 and V4 shapes, from single values up to
 * entities, service documents, error bodies and service root URLs. The first tests feed raw values
 * or a hand-made entity set to the converters. The entity tests build a fixture client, take its
 * rows through odata_entities and pass them with their set definition to odata_entity_json.
 * Expectations are compared either as JSON values or, where the spelling of a number or the order
 * of members counts, as the text written by json_write.
 */
#include "odata/serialize.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "odata/entities.h"
#include "support/lang_scope.h"
#include "support/odata_fixture.h"
#include "util/json_write.h"

namespace {

using nlohmann::json;

// Ends in a slash because the expected URIs append the set name directly. It has the same form as
// the V2 result of service_root.
const std::string kRoot = "http://localhost:4300/sap/opu/odata/sap/API_SALES_ORDER_SRV/";

TEST(ODataValues, V2DatesAreMillisecondsOfMidnight) {
  struct Case {
    json member;
    json v2;
  };
  // 2024-01-15 is day 19737 after 1970-01-01, and 19737 * 86400000 ms gives 1705276800000. Dates
  // before 1970 count down from zero, so one day earlier is -86400000. Whatever is not a real date
  // text becomes JSON null, including the number 20240115, which only looks like a date.
  const Case cases[] = {
      {"2024-01-15", "/Date(1705276800000)/"},
      {"1970-01-01", "/Date(0)/"},
      {"1969-12-31", "/Date(-86400000)/"},
      {"2025-02-30", nullptr},  // no day of the calendar
      {"", nullptr},
      {"2024-13-01", nullptr},
      {"gestern", nullptr},
      {20240115, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(v2_date_json(c.member), c.v2) << c.member.dump();
}

TEST(ODataValues, V2DecimalsAreRoundedPlainTexts) {
  struct Case {
    double x;
    const char* text;
  };
  // At most three decimals are kept and trailing zeros are dropped: 1.23456 gives 1.235, and
  // 0.0005 rounds up to 0.001. A negative value that rounds to zero loses its sign, so -0.0004 is
  // "0", and 1e20 is written out in full without an exponent.
  const Case cases[] = {
      {25, "25"},         {0.6, "0.6"},   {-250, "-250"},    {1234.5678, "1234.568"},
      {1.23456, "1.235"}, {-0.0004, "0"}, {0.0005, "0.001"}, {1e20, "100000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(v2_decimal_text(c.x), c.text) << c.x;
}

TEST(ODataValues, EachEdmTypeConvertsWhateverTheMemberHolds) {
  EntitySetDef def = {"S",
                      "A_T",
                      "A_TType",
                      {"S"},
                      {{"S", "Edm.String"},
                       {"I", "Edm.Int32"},
                       {"B", "Edm.Boolean"},
                       {"D", "Edm.Decimal"},
                       {"T", "Edm.DateTime"}},
                      {},
                      "",
                      "",
                      ""};
  // The expected results are texts because a JSON comparison would treat 50000 and 50000.0 as
  // equal and miss a change in how V4 writes decimals.
  struct Case {
    json entity;
    const char* v2;
    const char* v4;
  };
  // A member of the wrong type falls back to its type's default instead of being parsed: "true"
  // gives false, the text "12" gives decimal 0, and 2.5 as an Edm.Int32 gives 0. Strings go the
  // other way, so 5 becomes "5" and true becomes "true". A missing member gets the same defaults,
  // and a date without a valid text is null.
  const Case cases[] = {
      {{{"S", "x"}, {"I", 30}, {"B", true}, {"D", 50000}, {"T", "2024-01-15"}},
       R"({"B":true,"D":"50000","I":30,"S":"x","T":"/Date(1705276800000)/"})",
       R"({"B":true,"D":50000.0,"I":30,"S":"x","T":"2024-01-15"})"},
      {{{"S", 5}, {"I", 2.5}, {"B", "true"}, {"D", nullptr}, {"T", ""}},
       R"({"B":false,"D":"0","I":0,"S":"5","T":null})",
       R"({"B":false,"D":0.0,"I":0,"S":"5","T":null})"},
      {json::object(), R"({"B":false,"D":"0","I":0,"S":"","T":null})",
       R"({"B":false,"D":0.0,"I":0,"S":"","T":null})"},
      // An Edm.Int32 is served in 32 bits, whatever was stored.
      {{{"S", true}, {"I", 18446744073709551615ULL}, {"D", "12"}, {"T", 3}},
       R"({"B":false,"D":"0","I":2147483647,"S":"true","T":null})",
       R"({"B":false,"D":0.0,"I":2147483647,"S":"true","T":null})"},
      {{{"I", INT64_MAX}},
       R"({"B":false,"D":"0","I":2147483647,"S":"","T":null})",
       R"({"B":false,"D":0.0,"I":2147483647,"S":"","T":null})"},
      {{{"I", -5000000000LL}},
       R"({"B":false,"D":"0","I":-2147483648,"S":"","T":null})",
       R"({"B":false,"D":0.0,"I":-2147483648,"S":"","T":null})"},
  };
  for (const Case& c : cases) {
    json v2 = odata_entity_json(def, c.entity, ODataVersion::v2, "R/", {}, {});
    // The metadata block is removed so that the expected texts hold only the converted properties;
    // V4 output is compared whole.
    v2.erase("__metadata");
    EXPECT_EQ(json_write(v2), c.v2);
    EXPECT_EQ(json_write(odata_entity_json(def, c.entity, ODataVersion::v4, "R/", {}, {})), c.v4);
  }
}

TEST(ODataEntity, V2CarriesMetadataAndDeferredLinks) {
  const State s = odata_fixture::client();
  const EntitySetDef& so = *find_entity_set("A_SalesOrder");
  json e =
      odata_entity_json(so, odata_entities(s, "A_SalesOrder")[0], ODataVersion::v2, kRoot, {}, {});
  std::string self = kRoot + "A_SalesOrder('1')";
  // The extra parentheses keep the preprocessor from splitting the braced initializer at its
  // commas into several macro arguments.
  EXPECT_EQ(e["__metadata"],
            (json{{"id", self}, {"type", "API_SALES_ORDER_SRV.A_SalesOrderType"}, {"uri", self}}));
  // With an empty expand list, V2 still shows the navigation property, as a link made of the
  // entity's own URI plus the property name.
  EXPECT_EQ(e["to_Item"], (json{{"__deferred", {{"uri", self + "/to_Item"}}}}));
  EXPECT_EQ(e["TotalNetAmount"], "0.6");
  EXPECT_EQ(e["CreationDate"], "/Date(1709596800000)/");

  std::vector<std::string> keys;
  const EntitySetDef& bp = *find_entity_set("A_BusinessPartner");
  json partner = odata_entity_json(bp, odata_entities(s, "A_BusinessPartner")[0], ODataVersion::v2,
                                   kRoot, {}, {});
  // The JSON object iterates its keys in byte order, where '_' follows the capital letters. So
  // "__metadata" comes last, after the 17 properties.
  for (const auto& [k, v] : partner.items()) keys.push_back(k);
  ASSERT_EQ(keys.size(), 18u);
  EXPECT_EQ(keys[0], "BusinessPartner");
  EXPECT_EQ(keys[1], "BusinessPartnerCategory");
  EXPECT_EQ(keys[2], "BusinessPartnerFullName");
  EXPECT_EQ(keys[16], "TradingPartner");
  EXPECT_EQ(keys[17], "__metadata");
}

TEST(ODataEntity, ExpandsOneLevelAndSelectsProperties) {
  const State s = odata_fixture::client();
  const EntitySetDef& so = *find_entity_set("A_SalesOrder");
  // An unknown navigation name next to a valid one must not disturb the expansion of to_Item.
  const std::vector<std::string> expand = {"to_Item", "to_Nothing"};
  std::vector<json> orders = odata_entities(s, "A_SalesOrder");

  json v2 = odata_entity_json(so, orders[0], ODataVersion::v2, kRoot, expand, {});
  ASSERT_EQ(v2["to_Item"]["results"].size(), 3u);
  EXPECT_EQ(v2["to_Item"]["results"][0]["__metadata"]["type"],
            "API_SALES_ORDER_SRV.A_SalesOrderItemType");
  // A key of several properties names each part in the URI, while a single key is written as the
  // bare value, as in A_SalesOrder('1').
  EXPECT_EQ(v2["to_Item"]["results"][0]["__metadata"]["uri"],
            kRoot + "A_SalesOrderItem(SalesOrder='1',SalesOrderItem='10')");
  json v4 = odata_entity_json(so, orders[0], ODataVersion::v4, kRoot, expand, {});
  ASSERT_TRUE(v4["to_Item"].is_array());
  EXPECT_EQ(v4["to_Item"][0]["NetAmount"], 0.1);
  // Unlike V2, V4 leaves out a navigation property that was not expanded.
  EXPECT_FALSE(
      odata_entity_json(so, orders[0], ODataVersion::v4, kRoot, {}, {}).contains("to_Item"));
  // The third order has no items. Expanding it still yields an empty collection, wrapped in
  // "results" for V2 and a plain array for V4, not null or a link.
  EXPECT_EQ(odata_entity_json(so, orders[2], ODataVersion::v2, kRoot, expand, {})["to_Item"],
            (json{{"results", json::array()}}));
  EXPECT_EQ(odata_entity_json(so, orders[2], ODataVersion::v4, kRoot, expand, {})["to_Item"],
            json::array());

  const EntitySetDef& cust = *find_entity_set("A_Customer");
  const std::vector<std::string> select = {"CustomerName", "Nothing"};
  json c = odata_entities(s, "A_Customer")[0];
  json c2 = odata_entity_json(cust, c, ODataVersion::v2, "R/", {}, select);
  // V2 keeps "__metadata" whatever was selected, so one known property makes two members and
  // "Nothing" adds none. The URI still carries the key 1000001, although the key property was not
  // selected.
  EXPECT_EQ(c2.size(), 2u);
  EXPECT_EQ(c2["CustomerName"], "Delta Impianti");
  EXPECT_EQ(c2["__metadata"]["uri"], "R/A_Customer('1000001')");
  EXPECT_EQ(json_write(odata_entity_json(cust, c, ODataVersion::v4, "R/", {}, select)),
            R"({"CustomerName":"Delta Impianti"})");
}

// Each service lists exactly its own sets, in table order, in both shapes.
TEST(ODataServiceDocument, ListsTheSetsOfEachService) {
  struct Case {
    const char* service;
    std::vector<std::string> sets;
  };
  // The rows must follow the order of odata_service_names(), since the names gathered from them
  // are compared with it as a list. A new service therefore needs its row at the matching
  // position.
  const Case cases[] = {
      {"API_BUSINESS_PARTNER", {"A_BusinessPartner", "A_Customer", "A_Supplier"}},
      {"API_PRODUCT_SRV", {"A_Product"}},
      {"API_MATERIAL_STOCK_SRV", {"A_MatlStkInAcctMod"}},
      {"API_PURCHASEORDER_PROCESS_SRV", {"A_PurchaseOrder", "A_PurchaseOrderItem"}},
      {"API_SALES_ORDER_SRV", {"A_SalesOrder", "A_SalesOrderItem"}},
      {"API_OUTBOUND_DELIVERY_SRV", {"A_OutbDeliveryHeader"}},
      {"API_BILLING_DOCUMENT_SRV", {"A_BillingDocument"}},
      {"API_JOURNALENTRYITEMBASIC_SRV", {"A_JournalEntryItemBasic"}},
      {"API_GLACCOUNTINCHARTOFACCOUNTS_SRV", {"A_GLAccountInChartOfAccounts"}},
      {"API_COSTCENTER_SRV", {"A_CostCenter"}},
      {"API_FIXEDASSET_SRV", {"A_FixedAsset"}},
      {"API_PRODUCTION_ORDER_2_SRV", {"A_ProductionOrder_2"}},
      {"API_COMPANYCODE_SRV", {"A_CompanyCode"}},
  };
  std::vector<std::string_view> names;
  for (const Case& c : cases) {
    names.push_back(c.service);
    json v2 = service_document_json(c.service, ODataVersion::v2);
    EXPECT_EQ(v2, (json{{"d", {{"EntitySets", c.sets}}}})) << c.service;
    json v4_sets = json::array();
    for (const std::string& set : c.sets) v4_sets.push_back({{"name", set}, {"url", set}});
    EXPECT_EQ(service_document_json(c.service, ODataVersion::v4),
              (json{{"@odata.context", "$metadata"}, {"value", v4_sets}}))
        << c.service;
  }
  EXPECT_EQ(odata_service_names(), names);
}

TEST(ODataErrorBody, V2NamesTheRequestLanguageV4OnlyTheText) {
  {
    // English holds only inside this block. The same call after it reports "it", with the message
    // text passed through untranslated.
    LangScope en(Lang::en);
    EXPECT_EQ(json_write(odata_error_json(ODataVersion::v2, "X/1", "Resource not found")),
              R"({"error":{"code":"X/1","message":{"lang":"en","value":"Resource not found"}}})");
  }
  EXPECT_EQ(json_write(odata_error_json(ODataVersion::v2, "X/1", "Resource not found")),
            R"({"error":{"code":"X/1","message":{"lang":"it","value":"Resource not found"}}})");
  EXPECT_EQ(json_write(odata_error_json(ODataVersion::v4, "X/1", "Resource not found")),
            R"({"error":{"code":"X/1","message":"Resource not found"}})");
}

TEST(ODataServiceRoot, SpellsTheServiceAsEachVersionDoes) {
  // V4 lower-cases the service name and uses it twice in the path. Both forms end in a slash, so a
  // set name can be appended as it is.
  EXPECT_EQ(service_root("http://h", "API_PRODUCT_SRV", ODataVersion::v2),
            "http://h/sap/opu/odata/sap/API_PRODUCT_SRV/");
  EXPECT_EQ(service_root("http://h", "API_PRODUCT_SRV", ODataVersion::v4),
            "http://h/sap/opu/odata4/sap/api_product_srv/srvd_a2x/sap/api_product_srv/0001/");
}

}  // namespace
