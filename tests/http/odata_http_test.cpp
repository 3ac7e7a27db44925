// The OData services on the real program: the CSRF-token handshake as client libraries make it
// (a fetch on the service root by GET or HEAD, with and without a trailing "/"), the token kept
// across a restart, every entity set read with its count in both versions, and nested filters
// with orderings written the way clients encode them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "http/api_server.h"
#include "model/writer.h"
#include "support/odata_fixture.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;

constexpr const char* kV2Root = "/sap/opu/odata/sap/API_BUSINESS_PARTNER";
constexpr const char* kV4Root =
    "/sap/opu/odata4/sap/api_business_partner/srvd_a2x/sap/api_business_partner/0001";
const std::string kV2JournalLines =
    "/sap/opu/odata/sap/API_JOURNALENTRYITEMBASIC_SRV/A_JournalEntryItemBasic";
const std::string kV4JournalLines =
    "/sap/opu/odata4/sap/api_journalentryitembasic_srv/srvd_a2x/sap/"
    "api_journalentryitembasic_srv/0001/A_JournalEntryItemBasic";

// Client 100 with the users creation gives it, holding the OData fixture's records and token.
struct ODataOverHttp : api_server::Running {
  std::string token;

  void SetUp() override {
    std::filesystem::create_directories(dir.path / "data");
    const State& s = odata_fixture::with_created_users();
    token = s.csrf;
    spill((dir.path / "data" / "client-100.json").string(), write_state_json(s));
    start();
  }

  Reply send(const std::string& method, const std::string& target, const std::string& headers) {
    return harness::request(port, method, target, "", login("STUDENT") + headers);
  }
};

TEST_F(ODataOverHttp, TheTokenHandshakeOfClientLibraries) {
  ASSERT_FALSE(token.empty());
  struct Fetch {
    const char* method;
    std::string target;
  };
  const Fetch fetches[] = {
      {"GET", kV2Root},
      {"HEAD", kV2Root},
      {"HEAD", std::string(kV2Root) + "/"},
      {"HEAD", std::string(kV4Root) + "/"},
      {"GET", std::string(kV4Root)},
  };
  for (const Fetch& f : fetches) {
    Reply r = send(f.method, f.target, "X-CSRF-Token: Fetch\r\n");
    EXPECT_EQ(r.status, 200) << f.method << " " << f.target;
    EXPECT_EQ(r.header("x-csrf-token"), token) << f.method << " " << f.target;
    EXPECT_EQ(r.body.empty(), std::string(f.method) == "HEAD") << f.target;
  }

  const std::string entity = std::string(kV2Root) + "/A_BusinessPartner('1000001')";
  Reply missing = send("DELETE", entity, "");
  EXPECT_EQ(missing.status, 403);
  EXPECT_EQ(missing.header("x-csrf-token"), "Required");
  EXPECT_EQ(json::parse(missing.body)["error"]["code"], "CSRF");
  Reply wrong = send("DELETE", entity, "x-csrf-token: " + token.substr(1) + "0\r\n");
  EXPECT_EQ(wrong.status, 403);
  Reply fetch_on_write =
      send("POST", std::string(kV2Root) + "/A_Customer", "x-csrf-token: fetch\r\n");
  EXPECT_EQ(fetch_on_write.status, 403);

  // The token stays the client's across a restart: what a client fetched before still passes.
  restart();
  Reply valid = send("DELETE", entity, "x-csrf-token: " + token + "\r\n");
  EXPECT_EQ(valid.status, 405) << valid.raw;  // past the check: DELETE is no OData method here
  EXPECT_EQ(valid.header("dataserviceversion"), "2.0");
  EXPECT_EQ(send("GET", kV2Root, "x-csrf-token: fetch\r\n").header("x-csrf-token"), token);

  Reply anonymous = harness::request(port, "GET", kV2Root, "", "");
  EXPECT_EQ(anonymous.status, 401);
}

TEST_F(ODataOverHttp, EverySetReadsWithItsCountInBothVersions) {
  for (const odata_fixture::SetCount& c : odata_fixture::kSetCounts) {
    std::string service = c.service;
    std::string lower = service;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string v2 = "/sap/opu/odata/sap/" + service + "/" + c.set;
    std::string v4 = "/sap/opu/odata4/sap/" + lower + "/srvd_a2x/sap/" + lower + "/0001/" + c.set;

    Reply count = send("GET", v2 + "/$count", "");
    EXPECT_EQ(count.status, 200) << c.set;
    EXPECT_EQ(count.body, std::to_string(c.count)) << c.set;
    Reply v2_page = send("GET", v2 + "?$inlinecount=allpages&$top=1", "");
    ASSERT_EQ(v2_page.status, 200) << c.set << v2_page.raw;
    EXPECT_EQ(json::parse(v2_page.body)["d"]["__count"], std::to_string(c.count));
    Reply v4_page = send("GET", v4 + "?$count=true&$top=1&sap-client=100", "");
    ASSERT_EQ(v4_page.status, 200) << c.set << v4_page.raw;
    EXPECT_EQ(json::parse(v4_page.body)["@odata.count"], c.count) << c.set;
    EXPECT_EQ(json::parse(v4_page.body)["value"].size(), 1u) << c.set;
    EXPECT_EQ(v4_page.header("OData-Version"), "4.0");
    EXPECT_EQ(v2_page.header("OData-Version"), "");
  }
}

TEST_F(ODataOverHttp, NestedFiltersAndOrderingsAsClientsEncodeThem) {
  // (Country eq 'IT' or Country eq 'DE') and not startswith(BusinessPartnerFullName,'N') eq true
  Reply r = send("GET",
                 std::string(kV2Root) +
                     "/A_BusinessPartner?$filter=%28Country%20eq%20%27IT%27%20or%20Country%20eq"
                     "%20%27DE%27%29%20and%20not%20startswith%28BusinessPartnerFullName%2C%27N%27"
                     "%29%20eq%20true&$orderby=Country%20desc,BusinessPartner&$select="
                     "BusinessPartner",
                 "");
  ASSERT_EQ(r.status, 200) << r.raw;
  json results = json::parse(r.body)["d"]["results"];
  ASSERT_EQ(results.size(), 2u) << r.body;
  EXPECT_EQ(results[0]["BusinessPartner"], "1000001");
  EXPECT_EQ(results[1]["BusinessPartner"], "1000002");

  // A quote inside a key value is doubled, as the entity ids write it.
  json made = harness::tx(port, "BP", {{"id", "O'Neil"}, {"name", "O'Neil, Inc"}, {"supp", true}},
                          login("STUDENT"));
  ASSERT_EQ(made["type"], "S") << made;
  Reply named = send("GET", std::string(kV2Root) + "/A_BusinessPartner('O''NEIL')", "");
  ASSERT_EQ(named.status, 200) << named.raw;
  EXPECT_EQ(json::parse(named.body)["d"]["BusinessPartnerFullName"], "O'Neil, Inc");
}

// A key names one entity: a predicate that leaves out a key property is refused with the names of
// what it lacks, where it answered with the first of the entities it fitted.
TEST_F(ODataOverHttp, AKeyPredicateNamesEveryKeyProperty) {
  const std::string v2_so = "/sap/opu/odata/sap/API_SALES_ORDER_SRV/A_SalesOrderItem";
  struct Case {
    std::string target;
    int status;
    const char* missing;  // for a 400
  } cases[] = {
      {kV2JournalLines + "(CompanyCode='1010',AccountingDocument='100000001')", 400,
       "FiscalYear, LedgerGLLineItem"},
      {kV4JournalLines + "(CompanyCode='1010',AccountingDocument='100000001')", 400,
       "FiscalYear, LedgerGLLineItem"},
      {kV2JournalLines + "('1010')", 400,
       "CompanyCode, FiscalYear, AccountingDocument, LedgerGLLineItem"},
      {kV2JournalLines + "(CompanyCode='1010',FiscalYear='2024',AccountingDocument='100000001',"
                         "LedgerGLLineItem='000002')",
       200, ""},
      {v2_so + "('1')", 400, "SalesOrder, SalesOrderItem"},
      {v2_so + "(SalesOrder='1')/to_Item", 400, "SalesOrderItem"},
      {v2_so + "(SalesOrder='1',SalesOrderItem='20')", 200, ""},
      {std::string(kV4Root) + "/A_BusinessPartner(CityName='Roma')", 400, "BusinessPartner"},
      {std::string(kV4Root) + "/A_BusinessPartner('1000002')", 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Reply r = send("GET", c.target, "");
    EXPECT_EQ(r.status, c.status) << r.body;
    if (c.status != 400) continue;
    json error = json::parse(r.body)["error"];
    EXPECT_EQ(error["code"], "KEY");
    const json message =
        error["message"].is_object() ? error["message"]["value"] : error["message"];
    EXPECT_NE(message.get<std::string>().find(std::string("missing ") + c.missing),
              std::string::npos)
        << message;
  }
}

// A filter and an order compare what the reply serves: texts by their own characters, so that a
// reader paging by "gt" the last name seen meets every name in the order listed, and a date
// served as null in no comparison but "eq null" and "ne null".
TEST_F(ODataOverHttp, FiltersAndOrdersCompareTheValuesAsServed) {
  for (const char* name : {"Rossi Srl", "Rossi!", "Rossi"}) {
    json made = harness::tx(port, "BP", {{"name", name}, {"cust", true}}, login("STUDENT"));
    ASSERT_EQ(made["type"], "S") << made;
  }
  const std::string rossi = "startswith(BusinessPartnerFullName,'Rossi')";
  struct Case {
    std::string target;
    const char* member;
    std::vector<json> values;
  } cases[] = {
      {"/A_BusinessPartner?$filter=" + rossi + "&$orderby=BusinessPartnerFullName",
       "BusinessPartnerFullName",
       {"Rossi", "Rossi Srl", "Rossi!"}},
      {"/A_BusinessPartner?$filter=" + rossi + "&$orderby=BusinessPartnerFullName desc",
       "BusinessPartnerFullName",
       {"Rossi!", "Rossi Srl", "Rossi"}},
      {"/A_BusinessPartner?$filter=" + rossi +
           " and BusinessPartnerFullName gt 'Rossi'&$orderby=BusinessPartnerFullName",
       "BusinessPartnerFullName",
       {"Rossi Srl", "Rossi!"}},
      {"/A_BusinessPartner?$filter=" + rossi +
           " and BusinessPartnerFullName lt 'Rossi!'&$orderby=BusinessPartnerFullName",
       "BusinessPartnerFullName",
       {"Rossi", "Rossi Srl"}},
      // The fixture's three lines are neither cleared nor due.
      {"?$filter=ClearingDate lt 2025-01-10", "ClearingDate", {}},
      {"?$filter=ClearingDate le 2025-01-10 or NetDueDate ge 1900-01-01", "ClearingDate", {}},
      {"?$filter=ClearingDate eq null", "ClearingDate", {nullptr, nullptr, nullptr}},
      {"?$filter=ClearingDate ne null", "ClearingDate", {}},
      {"?$filter=ClearingDate ne 2025-01-10", "ClearingDate", {nullptr, nullptr, nullptr}},
      {"?$filter=not (NetDueDate lt 2025-01-10)", "NetDueDate", {nullptr, nullptr, nullptr}},
      {"?$filter=PostingDate lt 2024-03-16&$orderby=AmountInCompanyCodeCurrency desc",
       "AmountInCompanyCodeCurrency",
       {122.0, -22.0, -100.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const bool partners = c.target.front() == '/';
    // V2 writes its dates and decimals as texts; the same filter in its V2 literals.
    std::string v2 = c.target;
    for (std::string date : {"2025-01-10", "1900-01-01", "2024-03-16"}) {
      for (size_t at = v2.find(" " + date); at != std::string::npos; at = v2.find(" " + date))
        v2.replace(at, date.size() + 1, " datetime'" + date + "T00:00:00'");
    }
    for (bool v4 : {false, true}) {
      std::string target = partners
                               ? (v4 ? kV4Root : kV2Root) + c.target
                               : (v4 ? kV4JournalLines : kV2JournalLines) + (v4 ? c.target : v2);
      for (size_t at = target.find(' '); at != std::string::npos; at = target.find(' '))
        target.replace(at, 1, "%20");
      Reply r = send("GET", target, "");
      ASSERT_EQ(r.status, 200) << r.raw;
      json rows = v4 ? json::parse(r.body)["value"] : json::parse(r.body)["d"]["results"];
      std::vector<json> values;
      for (const json& row : rows) {
        json v = row[c.member];
        if (!v4 && v.is_string() && c.member[0] == 'A') v = std::stod(v.get<std::string>());
        values.push_back(v);
      }
      EXPECT_EQ(values, c.values) << (v4 ? "V4 " : "V2 ") << r.body;
    }
  }
}

}  // namespace
