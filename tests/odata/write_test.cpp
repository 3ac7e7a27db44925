// The OData writes over the entry: each create through its transaction and its refusals, the
// update of a business partner, the goods-issue function, and the mapping of payloads to
// transaction parameters. The client is the sales tests' (supplier, customers, materials with a
// sales price and stock), so every create can succeed for real.
#include "odata/write.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/odata_fixture.h"
#include "support/sd_client.h"
#include "util/json_parse.h"
#include "util/json_write.h"
#include "util/password.h"

// Calls and records name only the fields they need; the others keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using nlohmann::json;
using odata_fixture::body;
using odata_fixture::header;

const std::string kV2 = "/sap/opu/odata/sap/";
const std::string kV4Sales =
    "/sap/opu/odata4/sap/api_sales_order_srv/srvd_a2x/sap/api_sales_order_srv/0001/";

struct Change {
  std::string method = "POST";
  std::string path;
  std::string body;
  std::string user = "STUDENT";
  std::string query;
};

Response change(State& s, const Change& c) {
  Request req;
  req.method = c.method;
  req.path = c.path;
  req.query = c.query;
  req.body = c.body;
  req.headers = {{"authorization", credentials::basic(c.user, kInitialPassword)},
                 {"x-csrf-token", s.csrf}};
  req.today = sd_test::kToday;
  return odata_fixture::odata_call(s, std::move(req));
}

TEST(ODataWrite, PayloadsMapToTheTransactionsParameters) {
  struct Case {
    const char* set;
    json payload;
    const char* code;
    json params;
  };
  const json no_items = json::array();
  const Case cases[] = {
      // The organisation name stands in for an empty full name; only true itself sets a role.
      {"A_BusinessPartner",
       {{"BusinessPartnerFullName", ""},
        {"OrganizationBPName1", "Delta Srl"},
        {"IsCustomer", "true"},
        {"IsSupplier", true},
        {"PaymentTermsDays", 30},
        {"CreditLimitAmount", 1500.5},
        {"Unknown", "x"}},
       "BP",
       {{"id", ""},
        {"name", "Delta Srl"},
        {"cust", false},
        {"supp", true},
        {"country", ""},
        {"city", ""},
        {"street", ""},
        {"vat", ""},
        {"email", ""},
        {"iban", ""},
        {"terms", "30"},
        {"credit_limit", 1500.5}}},
      // A null standard price gives way to the moving price. A decimal arrives as the number the
      // protocol writes, whatever the language of the request; other members as texts.
      {"A_Product",
       {{"Product", "p1"}, {"StandardPrice", nullptr}, {"MovingAveragePrice", 12.5}},
       "MM01",
       {{"id", "p1"},
        {"mtype", ""},
        {"desc", ""},
        {"uom", ""},
        {"price_ctrl", ""},
        {"price", 12.5},
        {"sales", ""},
        {"pc", ""}}},
      {"A_CostCenter",
       {{"CostCenter", "cc1"}, {"CostCenterName", "Sales"}, {"CompanyCode", "1010"}},
       "KS01",
       {{"id", "cc1"},
        {"name", "Sales"},
        {"company", "1010"},
        {"pc", ""},
        {"cat", ""},
        {"fc", ""}}},
      // The V2 deep insert wraps its items in "results", V4 sends the array.
      {"A_SalesOrder",
       {{"SoldToParty", "1"},
        {"to_Item", {{"results", {{{"Material", "M"}, {"RequestedQuantity", "2"}}}}}}},
       "VA01",
       {{"cust", "1"},
        {"cref", ""},
        {"sorg", ""},
        {"items", {{{"mat", "M"}, {"qty", 2}, {"price", ""}}}}}},
      {"A_SalesOrder",
       {{"SoldToParty", "1"}, {"to_Item", {{{"Material", "M"}, {"RequestedQuantity", 2}}}}},
       "VA01",
       {{"cust", "1"},
        {"cref", ""},
        {"sorg", ""},
        {"items", {{{"mat", "M"}, {"qty", 2}, {"price", ""}}}}}},
      {"A_SalesOrder",
       {{"to_Item", nullptr}},
       "VA01",
       {{"cust", ""}, {"cref", ""}, {"sorg", ""}, {"items", no_items}}},
      {"A_PurchaseOrder",
       {{"Supplier", "S"}, {"to_PurchaseOrderItem", {{"results", {"not an object"}}}}},
       "ME21N",
       {{"supp", "S"},
        {"company", ""},
        {"porg", ""},
        {"items",
         {{{"mat", ""},
           {"text", ""},
           {"qty", ""},
           {"price", ""},
           {"plant", ""},
           {"sloc", ""},
           {"cc", ""},
           {"gl", ""}}}}}},
      // The goods issue is never part of creating a delivery.
      {"A_OutbDeliveryHeader",
       {{"ReferenceSDDocument", "7"}, {"pgi", true}},
       "VL01N",
       {{"so", "7"}, {"pgi", false}}},
      {"A_BusinessPartner",
       json::array({1, 2}),
       "BP",
       {{"id", ""},
        {"name", ""},
        {"cust", false},
        {"supp", false},
        {"country", ""},
        {"city", ""},
        {"street", ""},
        {"vat", ""},
        {"email", ""},
        {"iban", ""},
        {"terms", ""},
        {"credit_limit", ""}}},
  };
  for (const Case& c : cases) {
    Result<WriteRequest> w = odata_write(c.set, c.payload);
    ASSERT_TRUE(w) << c.set;
    EXPECT_EQ(w->code, c.code);
    EXPECT_EQ(w->params, c.params) << c.set << " " << c.payload;
  }
  Result<WriteRequest> ro = odata_write("A_Customer", json::object());
  ASSERT_FALSE(ro);
  EXPECT_EQ(ro.error(), "Entity set A_Customer is read-only");
}

TEST(ODataWrite, OnlyACommunicationUserActsWithEveryAuthorization) {
  EXPECT_EQ(odata_write_user({.id = "API", .roles = {"X", "SAP_COM_API"}}).roles,
            std::vector<std::string>{"SAP_ALL"});
  EXPECT_EQ(odata_write_user({.id = "S", .roles = {"sap_com_api", "R"}}).roles,
            (std::vector<std::string>{"sap_com_api", "R"}));
}

// Every create runs its transaction and answers the entity as the changed client holds it.
TEST(ODataWrite, CreatesRunTheirTransactionAndAnswerTheNewEntity) {
  struct Case {
    std::string path;
    json payload;
    const char* key;  // the key property of the answer
  };
  const Case cases[] = {
      {kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner",
       {{"BusinessPartnerFullName", "Nuovo Cliente"}, {"IsCustomer", true}, {"CityName", "Pavia"}},
       "BusinessPartner"},
      {kV2 + "API_PRODUCT_SRV/A_Product",
       {{"ProductType", "HAWA"}, {"ProductDescription", "Bolt"}, {"StandardPrice", 2.5}},
       "Product"},
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
       {{"Supplier", sd_test::kSupplier},
        {"CompanyCode", "1010"},
        {"to_PurchaseOrderItem",
         {{"results",
           {{{"Material", "RM101"}, {"OrderQuantity", "4"}, {"NetPriceAmount", "10"}}}}}}},
       "PurchaseOrder"},
      {kV4Sales + "A_SalesOrder",
       {{"SoldToParty", sd_test::kCustomer},
        {"to_Item", {{{"Material", "FG102"}, {"RequestedQuantity", 2}}}}},
       "SalesOrder"},
  };
  for (const Case& c : cases) {
    State s = sd_test::client();
    Response r = change(s, {.path = c.path, .body = json_write(c.payload)});
    ASSERT_EQ(r.status, 201) << c.path << " " << r.body;
    EXPECT_TRUE(r.changed);
    json e = body(r);
    if (c.path.find("odata4") == std::string::npos) e = e["d"];
    std::string id = e[c.key].get<std::string>();
    EXPECT_FALSE(id.empty()) << r.body;
    json msg = json::parse(header(r, "sap-message"));
    EXPECT_EQ(msg["severity"], "success");
    EXPECT_NE(msg["message"].get<std::string>().find(id), std::string::npos) << msg;
    // The same entity, read back from the changed client.
    Response read = change(s, {.method = "GET", .path = c.path + "('" + id + "')"});
    EXPECT_EQ(read.status, 200) << c.path;
  }
}

// OData writes a decimal one way, so an Italian request's "1.500" is one and a half, not the
// thousand and a half the same text typed on an Italian screen would be.
TEST(ODataWrite, ADecimalReadsAsTheProtocolWritesItWhateverTheLanguage) {
  LangScope it(Lang::it);
  State s = sd_test::client();
  Response created = change(s, {.path = kV2 + "API_PRODUCT_SRV/A_Product",
                                .body = json_write(json{{"ProductType", "HAWA"},
                                                        {"ProductDescription", "Bolt"},
                                                        {"StandardPrice", "1.500"}})});
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(s.materials.back().std, 1.5);
  const std::string partner =
      kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner('" + s.bps.back().id + "')";
  Response updated =
      change(s, {.method = "PATCH", .path = partner, .body = "{\"CreditLimitAmount\": \"2.500\"}"});
  ASSERT_EQ(updated.status, 204) << updated.body;
  EXPECT_EQ(s.bps.back().credit_limit, 2.5);
}

// A cost center has no number of its own: the answer is the one the payload named, upper-cased as
// the transaction stores it.
TEST(ODataWrite, ACreatedCostCenterIsFoundByItsUpperCasedId) {
  State s = sd_test::client();
  json payload = {{"CostCenter", "sales9"},
                  {"CostCenterName", "Vendite Nord"},
                  {"CompanyCode", "1010"},
                  {"ProfitCenter", "YB110"}};
  Response r =
      change(s, {.path = kV2 + "API_COSTCENTER_SRV/A_CostCenter", .body = json_write(payload)});
  ASSERT_EQ(r.status, 201) << r.body;
  json d = body(r)["d"];
  EXPECT_EQ(d["CostCenter"], "SALES9");
  EXPECT_EQ(d["CostCenterName"], "Vendite Nord");
  EXPECT_EQ(json::parse(header(r, "sap-message"))["code"], "KS01");
  EXPECT_EQ(s.log.back().tx, "KS01");
}

TEST(ODataWrite, ACreatedSalesOrderComesBackWithItsItems) {
  State s = sd_test::client();
  json payload = {{"SoldToParty", sd_test::kCustomer},
                  {"PurchaseOrderByCustomer", "PO-77"},
                  {"to_Item",
                   {{"results",
                     {{{"Material", "FG102"}, {"RequestedQuantity", "1"}},
                      {{"Material", "TG102"}, {"RequestedQuantity", "3"}}}}}}};
  Response r =
      change(s, {.path = kV2 + "API_SALES_ORDER_SRV/A_SalesOrder", .body = json_write(payload)});
  ASSERT_EQ(r.status, 201) << r.body;
  json d = body(r)["d"];
  EXPECT_EQ(d["PurchaseOrderByCustomer"], "PO-77");
  ASSERT_EQ(d["to_Item"]["results"].size(), 2u);
  EXPECT_EQ(d["to_Item"]["results"][1]["Material"], "TG102");
  EXPECT_EQ(d["to_Item"]["results"][1]["__metadata"]["type"],
            "API_SALES_ORDER_SRV.A_SalesOrderItemType");
  EXPECT_EQ(s.sos.back().cref, "PO-77");
  EXPECT_EQ(s.log.back().tx, "VA01");
}

// An order over the customer's credit limit is still created, blocked: a client must be able to
// tell that from a plain success.
TEST(ODataWrite, ACreditBlockedOrderIsCreatedWithAWarning) {
  State s = sd_test::client();
  json payload = {{"SoldToParty", sd_test::kLimited},
                  {"to_Item", {{{"Material", "FG102"}, {"RequestedQuantity", "20"}}}}};
  Response r = change(s, {.path = kV4Sales + "A_SalesOrder", .body = json_write(payload)});
  ASSERT_EQ(r.status, 201) << r.body;
  json msg = json::parse(header(r, "sap-message"));
  EXPECT_EQ(msg["severity"], "warning") << msg;
  EXPECT_EQ(msg["code"], "VA01");
  EXPECT_TRUE(s.sos.back().credit_block);
}

TEST(ODataWrite, ADeliveryIsCreatedWithoutItsGoodsIssueWhichPostsOnce) {
  State s = sd_test::client();
  std::string so = sd_test::order(s, sd_test::kCustomer, {{{"mat", "FG102"}, {"qty", 2}}});
  const std::string svc = kV2 + "API_OUTBOUND_DELIVERY_SRV/";
  Response created = change(s, {.path = svc + "A_OutbDeliveryHeader",
                                .body = json_write(json{{"ReferenceSDDocument", so}})});
  ASSERT_EQ(created.status, 201) << created.body;
  json d = body(created)["d"];
  EXPECT_EQ(d["ReferenceSDDocument"], so);
  EXPECT_EQ(d["OverallGoodsMovementStatus"], "A");
  std::string dlv = d["DeliveryDocument"];

  Response issued =
      change(s, {.path = svc + "PostGoodsIssue", .query = "DeliveryDocument='" + dlv + "'"});
  ASSERT_EQ(issued.status, 200) << issued.body;
  EXPECT_TRUE(issued.changed);
  EXPECT_EQ(body(issued)["d"]["OverallGoodsMovementStatus"], "C");
  EXPECT_FALSE(body(issued)["d"]["MaterialDocument"].get<std::string>().empty());

  // The bare number names the same delivery, and V4 wraps the answer in "d" as well.
  Response again = change(s, {.path = "/sap/opu/odata4/sap/api_outbound_delivery_srv/srvd_a2x/sap/"
                                      "api_outbound_delivery_srv/0001/PostGoodsIssue()",
                              .query = "DeliveryDocument=" + dlv});
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(body(again)["error"]["code"], "VL/PGI");
  EXPECT_FALSE(again.changed);
}

// A refused create answers the transaction's own message under its code and changes nothing.
TEST(ODataWrite, EachCreatesRefusalsChangeNothing) {
  LangScope en(Lang::en);
  struct Case {
    std::string path;
    std::string body;
    const char* user;
    int status;
    const char* code;
    std::string message;  // "" when the text is the reader's own
  };
  const std::string bp = kV2 + "API_BUSINESS_PARTNER/";
  const Case cases[] = {
      {bp + "A_BusinessPartner", "{\"CityName\": \"Pavia\"}", "STUDENT", 400, "BP",
       "Fill in required entry field 'Name'"},
      {bp + "A_BusinessPartner", "{\"BusinessPartnerFullName\": \"X\"", "STUDENT", 400,
       "/IWBEP/CM_MGW_RT/002", ""},
      {bp + "A_BusinessPartner", "", "STUDENT", 400, "/IWBEP/CM_MGW_RT/002", ""},
      // Who may not create partners on the screens may not through OData either.
      {bp + "A_BusinessPartner", "{\"BusinessPartnerFullName\": \"X\"}", "CFO", 400, "BP",
       "You are not authorized to use transaction BP"},
      // The body is read before the set is found read-only.
      {bp + "A_Customer", "{}", "STUDENT", 405, "READONLY", "Entity set A_Customer is read-only"},
      {bp + "A_Customer", "[", "STUDENT", 400, "/IWBEP/CM_MGW_RT/002", ""},
      {kV2 + "API_PRODUCT_SRV/A_Product", "{\"ProductType\": \"HAWA\"}", "STUDENT", 400, "MM01",
       "Fill in required entry field"},
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder", "{\"Supplier\": \"99999999\"}",
       "STUDENT", 400, "ME21N", "99999999"},
      // Amounts that no rounding keeps finite would make the client file unreadable.
      {kV2 + "API_PRODUCT_SRV/A_Product",
       "{\"ProductType\": \"HAWA\", \"ProductDescription\": \"X\", \"MovingAveragePrice\": "
       "\"1e308\"}",
       "STUDENT", 400, "MM01", "Invalid value for MovingAveragePrice (Edm.Decimal): \"1e308\""},
      // A decimal is written the protocol's one way, not as a language writes it.
      {kV2 + "API_PRODUCT_SRV/A_Product",
       "{\"ProductType\": \"HAWA\", \"ProductDescription\": \"X\", \"MovingAveragePrice\": "
       "\"1,5\"}",
       "STUDENT", 400, "MM01", "Invalid value for MovingAveragePrice (Edm.Decimal): \"1,5\""},
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
       "{\"Supplier\": \"" + std::string(sd_test::kSupplier) +
           "\", \"to_PurchaseOrderItem\": {\"results\": [{\"Material\": \"TG101\", "
           "\"OrderQuantity\": \"1\", \"NetPriceAmount\": \"1e308\"}]}}",
       "STUDENT", 400, "ME21N", "Invalid value for NetPriceAmount (Edm.Decimal): \"1e308\""},
      // A quantity and a price each finite, whose value is not, as the sales order refuses them.
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
       "{\"Supplier\": \"" + std::string(sd_test::kSupplier) +
           "\", \"to_PurchaseOrderItem\": {\"results\": [{\"Material\": \"TG101\", "
           "\"OrderQuantity\": 1e200, \"NetPriceAmount\": 1e200}]}}",
       "STUDENT", 400, "ME21N", "Invalid amount or quantity in line item 1"},
      {kV2 + "API_SALES_ORDER_SRV/A_SalesOrder", "{\"SoldToParty\": \"99999999\"}", "STUDENT", 400,
       "VA01", "99999999"},
      // A text that XML cannot carry would make every later XML reply holding it unreadable.
      {bp + "A_BusinessPartner", "{\"BusinessPartnerFullName\": \"Repro\\u0001 S.r.l.\"}",
       "STUDENT", 400, "BP", "Invalid value for BusinessPartnerFullName: \"Repro\\u0001 S.r.l.\""},
      {kV2 + "API_SALES_ORDER_SRV/A_SalesOrder",
       "{\"SoldToParty\": \"" + std::string(sd_test::kCustomer) +
           "\", \"to_Item\": {\"results\": [{\"Material\": \"TG101\", "
           "\"SalesOrderItemText\": \"\\uffff\"}]}}",
       "STUDENT", 400, "VA01", "Invalid value for to_Item.results[1].SalesOrderItemText"},
      // An organisation stands for its company: one the client lacks, or one of another company
      // than the one named, is refused before the transaction runs.
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
       "{\"Supplier\": \"" + std::string(sd_test::kSupplier) +
           "\", \"PurchasingOrganization\": \"9999\"}",
       "STUDENT", 400, "ME21N", "Purchasing organization 9999 does not exist"},
      {kV2 + "API_PURCHASEORDER_PROCESS_SRV/A_PurchaseOrder",
       "{\"Supplier\": \"" + std::string(sd_test::kSupplier) +
           "\", \"CompanyCode\": \"1010\", \"PurchasingOrganization\": \"1710\"}",
       "STUDENT", 400, "ME21N", "Organization 1710 belongs to company code 1710, not 1010"},
      {kV2 + "API_OUTBOUND_DELIVERY_SRV/A_OutbDeliveryHeader", "{\"ReferenceSDDocument\": \"404\"}",
       "STUDENT", 400, "VL01N", "404"},
      {kV2 + "API_COSTCENTER_SRV/A_CostCenter",
       "{\"CostCenter\": \"C9\", \"CostCenterName\": \"X\"}", "STUDENT", 400, "KS01",
       "Profit center"},
      {kV2 + "API_COSTCENTER_SRV/A_CostCenter",
       "{\"CostCenter\": \"10101101\", \"CostCenterName\": \"X\", \"ProfitCenter\": \"YB110\"}",
       "STUDENT", 400, "KS01", "10101101"},
  };
  for (const Case& c : cases) {
    const State start = sd_test::client();
    State s = start;
    Response r = change(s, {.path = c.path, .body = c.body, .user = c.user});
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    json b = body(r);
    EXPECT_EQ(b["error"]["code"], c.code) << c.path << " " << c.body << " " << r.body;
    EXPECT_NE(b["error"]["message"]["value"].get<std::string>().find(c.message), std::string::npos)
        << r.body;
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(s, start) << c.path << " " << c.body;
  }
}

// Students read a refusal in their own language, and V2 says which one it is.
TEST(ODataWrite, ARefusalIsInTheRequestsLanguage) {
  LangScope it(Lang::it);
  State s = sd_test::client();
  Response r = change(s, {.path = kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner", .body = "{}"});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(body(r)["error"]["message"],
            (json{{"lang", "it"}, {"value", "Inserire un valore nel campo obbligatorio 'Nome'"}}));
}

// A payload too large or too deep to be built safely is refused before anything of it is, by a
// create and by an update alike; the update otherwise reads a body that is not JSON as no change.
TEST(ODataWrite, PayloadsPastTheReadersBoundsAreRefused) {
  LangScope en(Lang::en);
  std::string many = "[0";
  for (size_t i = 0; i < kMaxJsonValues; ++i) many += ",0";
  many += "]";
  const std::string deep =
      std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  const std::string bp = kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner";
  const std::string partner = bp + "('" + std::string(sd_test::kCustomer) + "')";
  struct Case {
    std::string method, path, body;
    int status;
    const char* message;
  } cases[] = {
      {"POST", bp, many, 413, "JSON text holding more than 200000 values"},
      {"PATCH", partner, many, 413, "JSON text holding more than 200000 values"},
      {"POST", bp, deep, 400, "JSON text nested deeper than 64 levels"},
      {"MERGE", partner, deep, 400, "JSON text nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    const State start = sd_test::client();
    State s = start;
    Response r = change(s, {.method = c.method, .path = c.path, .body = c.body});
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.message;
    EXPECT_EQ(body(r)["error"]["code"], "/IWBEP/CM_MGW_RT/002") << r.body.substr(0, 300);
    EXPECT_NE(body(r)["error"]["message"]["value"].get<std::string>().find(c.message),
              std::string::npos)
        << r.body.substr(0, 300);
    EXPECT_EQ(s, start) << c.method << " " << c.message;
  }
}

TEST(ODataWrite, APartnerUpdatePassesOnlyTheFieldsGiven) {
  State s = sd_test::client();
  const Bp before = s.bps.back();
  const std::string path = kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner('" + before.id + "')";
  Response r = change(s, {.method = "PATCH", .path = path, .body = "{\"CityName\": \"Lodi\"}"});
  EXPECT_EQ(r.status, 204) << r.body;
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(r.headers, (HeaderList{{"dataserviceversion", "2.0"}}));
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(s.bps.back().city, "Lodi");
  EXPECT_EQ(s.bps.back().name, before.name);
  EXPECT_EQ(s.bps.back().credit_limit, before.credit_limit);

  // A body that is not JSON still runs the change, with the partner alone.
  for (const char* method : {"MERGE", "PUT"}) {
    Response bare = change(s, {.method = method, .path = path, .body = "city=Como"});
    EXPECT_EQ(bare.status, 204) << method << " " << bare.body;
    EXPECT_EQ(s.bps.back().city, "Lodi");
  }
  Response typed =
      change(s, {.method = "PATCH",
                 .path = path,
                 .body = "{\"BusinessPartnerIsBlocked\": true, \"PaymentTermsDays\": 45}"});
  EXPECT_EQ(typed.status, 204) << typed.body;
  EXPECT_TRUE(s.bps.back().blocked);
  EXPECT_EQ(s.bps.back().terms, 45);
}

TEST(ODataWrite, UpdateRefusalsChangeNothing) {
  LangScope en(Lang::en);
  const std::string set = kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner";
  struct Case {
    std::string path;
    const char* user;
    int status;
    const char* code;
    std::string body = "{\"CityName\": \"X\"}";
  };
  const std::string customer = set + "('" + std::string(sd_test::kCustomer) + "')";
  const Case cases[] = {
      {set + "('99999999')", "STUDENT", 400, "BPCH"},
      {customer, "CFO", 400, "BPCH"},
      // A predicate that does not name the partner's key changes no partner, not the first named.
      {set + "(a,b)", "STUDENT", 400, "KEY"},
      {set + "(CityName='Roma')", "STUDENT", 400, "KEY"},
      // What the member's type cannot hold is refused, not read as nothing or saturated.
      {customer, "STUDENT", 400, "BPCH", "{\"PaymentTermsDays\": \"abc\"}"},
      {customer, "STUDENT", 400, "BPCH", "{\"PaymentTermsDays\": 1e30}"},
      {customer, "STUDENT", 400, "BPCH", "{\"PaymentTermsDays\": 2147483648}"},
      {customer, "STUDENT", 400, "BPCH", "{\"PaymentTermsDays\": 10.5}"},
      {customer, "STUDENT", 400, "BPCH", "{\"BusinessPartnerIsBlocked\": \"yes\"}"},
      {customer, "STUDENT", 400, "BPCH", "{\"CreditLimitAmount\": \"1e308\"}"},
      {customer, "STUDENT", 400, "BPCH", "{\"CreditLimitAmount\": \"5.000 EUR\"}"},
      {customer, "STUDENT", 400, "BPCH", "{\"CityName\": \"Pavia\\u001f\"}"},
  };
  for (const Case& c : cases) {
    const State start = sd_test::client();
    State s = start;
    Response r = change(s, {.method = "PATCH", .path = c.path, .body = c.body, .user = c.user});
    EXPECT_EQ(r.status, c.status) << c.path << " " << c.body;
    EXPECT_EQ(body(r)["error"]["code"], c.code) << c.path << " " << c.body << " " << r.body;
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(s, start) << c.path;
  }
}

TEST(ODataWrite, ACommunicationUserWritesThroughOData) {
  State s = sd_test::client();
  Response r =
      change(s, {.path = kV2 + "API_BUSINESS_PARTNER/A_BusinessPartner",
                 .body = "{\"BusinessPartnerFullName\": \"Via API\", \"IsSupplier\": true}",
                 .user = "API_USER"});
  EXPECT_EQ(r.status, 201) << r.body;
  EXPECT_EQ(s.bps.back().name, "Via API");
  EXPECT_EQ(s.log.back().user, "API_USER");
}

}  // namespace
