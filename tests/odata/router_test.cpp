// The OData router in-process: how a path names its version, service and resource, the order of
// its checks (service, logon, token), the methods each resource takes, and the headers every
// reply carries.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "odata/odata.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/odata_fixture.h"
#include "util/password.h"

namespace {

using nlohmann::json;
using odata_fixture::header;

// Must equal the token in the fixture's state: the fetch rows expect it back, and the change rows
// are let past the token check by sending it.
const std::string kToken = "0123456789abcdef";

// The defaults describe a GET with a valid logon, so a test names just what differs. Giving
// headers replaces the whole list, logon included; use with() to keep it.
struct Call {
  std::string method = "GET";
  std::string path;
  std::string query;
  HeaderList headers = {{"authorization", credentials::basic("STUDENT", kInitialPassword)}};
};

Response call(State& s, const Call& c) {
  Request req;
  req.method = c.method;
  req.path = c.path;
  req.query = c.query;
  req.headers = c.headers;
  // A fixed day keeps the replies independent of the clock.
  req.today = "2025-03-14";
  return odata_fixture::odata_call(s, std::move(req));
}

// Builds a new state for each call, so nothing carries over from one to the next. Tests that alter
// the state use the overload above.
Response call(const Call& c) {
  State s = odata_fixture::with_created_users();
  return call(s, c);
}

std::string error_code(const Response& r) {
  // With exceptions turned off, a body that is not JSON parses to a discarded value, which is no
  // object, so the result is "" instead of a throw.
  json b = json::parse(r.body, nullptr, false);
  return b.is_object() && b.contains("error") ? b["error"]["code"].get<std::string>() : "";
}

// Appends to the default logon and keeps repeated names, which lets a test send the same header
// twice.
HeaderList with(HeaderList extra) {
  HeaderList h = Call{}.headers;
  h.insert(h.end(), extra.begin(), extra.end());
  return h;
}

TEST(ODataRouter, PathsNameVersionServiceAndResource) {
  struct Case {
    const char* path;
    const char* version;
    const char* first_set;  // of the service document, or a member of the entity read
  };
  // The service name is matched without regard to case, a ";v=" suffix does not change which
  // service is found, and a repeated path prefix is accepted. For V4 the segments after the
  // service name may be cut short or hold other names, as "a/b/c" does.
  const Case cases[] = {
      {"/sap/opu/odata/sap/api_business_partner", "2.0", "A_BusinessPartner"},
      {"/sap/opu/odata/sap/API_BUSINESS_PARTNER;v=0002", "2.0", "A_BusinessPartner"},
      {"/sap/opu/odata/sap//sap/opu/odata/sap/API_PRODUCT_SRV", "2.0", "A_Product"},
      {"/sap/opu/odata4/sap/api_product_srv/srvd_a2x/sap/api_product_srv/0001", "4.0", "A_Product"},
      {"/sap/opu/odata4/sap/api_product_srv", "4.0", "A_Product"},
      {"/sap/opu/odata4/sap/API_COMPANYCODE_SRV/a/b/c", "4.0", "A_CompanyCode"},
  };
  for (const Case& c : cases) {
    Response r = call({.path = c.path});
    ASSERT_EQ(r.status, 200) << c.path << r.body;
    EXPECT_EQ(header(r, "dataserviceversion"), c.version);
    json b = json::parse(r.body);
    // The V2 service document lists plain set names, while V4 lists objects that carry a name.
    json first = std::string(c.version) == "2.0" ? b["d"]["EntitySets"][0] : b["value"][0]["name"];
    EXPECT_EQ(first, c.first_set) << c.path;
  }
  // Four segments after the service name are passed over whatever they say, and the fifth is the
  // resource: a, b, c, d, then A_Product.
  Response read = call({.path = "/sap/opu/odata4/sap/api_product_srv/a/b/c/d/A_Product"});
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(json::parse(read.body)["value"][0]["Product"], "RM100");
  // Asked for in lower case, the service must appear in capitals in the entity's own link.
  Response v2 =
      call({.path = "/sap/opu/odata/sap/api_business_partner/A_BusinessPartner('1000001')"});
  EXPECT_EQ(json::parse(v2.body)["d"]["__metadata"]["uri"],
            "http://localhost:4300/sap/opu/odata/sap/API_BUSINESS_PARTNER/"
            "A_BusinessPartner('1000001')");
}

TEST(ODataRouter, LooksTheServiceUpBeforeTheLogon) {
  // No logon is sent, so a 404 instead of a 401 shows which check runs first. The message names
  // version '0001' although the path gives none.
  Response unknown = call({.path = "/sap/opu/odata/sap/API_NOTHING/A_X", .headers = {}});
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(error_code(unknown), "/IWFND/MED/170");
  EXPECT_EQ(json::parse(unknown.body)["error"]["message"]["value"],
            "No service found for namespace '', name 'API_NOTHING', version '0001'");
  EXPECT_EQ(header(unknown, "dataserviceversion"), "(none)");

  // A missing logon and a wrong password must look alike to the client. Like the unknown service,
  // these replies end before a version header is added.
  for (const HeaderList& h :
       {HeaderList{}, HeaderList{{"authorization", credentials::basic("STUDENT", "wrong")}}}) {
    Response r = call({.path = "/sap/opu/odata/sap/API_PRODUCT_SRV", .headers = h});
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(header(r, "www-authenticate"), "Basic realm=\"Zelbo\"");
    EXPECT_EQ(header(r, "dataserviceversion"), "(none)");
  }
}

TEST(ODataRouter, HandsTheTokenOutOnFetchAndDemandsItForChanges) {
  const std::string root = "/sap/opu/odata/sap/API_BUSINESS_PARTNER";
  struct Case {
    const char* method;
    const char* path_tail;
    HeaderList token;
    int status;
    const char* token_header;  // the reply's x-csrf-token, "(none)" for none
  };
  // "Fetch" is read in any case, but the token itself must match exactly, so its upper-case form
  // is refused. Fetching works on GET and HEAD, even when the resource turns out to be unknown; on
  // POST it counts as a wrong token. With two token headers the first decides, so "wrong" followed
  // by the right one is still 403. A DELETE with the right token gets 405, which shows that the
  // token is checked before the method.
  const Case cases[] = {
      {"GET", "", {{"x-csrf-token", "Fetch"}}, 200, "0123456789abcdef"},
      {"HEAD", "", {{"x-csrf-token", "FETCH"}}, 200, "0123456789abcdef"},
      {"GET", "/A_Nothing", {{"x-csrf-token", "fetch"}}, 404, "0123456789abcdef"},
      {"GET", "", {}, 200, "(none)"},
      {"POST", "", {{"x-csrf-token", "fetch"}}, 403, "Required"},
      {"DELETE", "/A_BusinessPartner('1000001')", {}, 403, "Required"},
      {"DELETE",
       "/A_BusinessPartner('1000001')",
       {{"x-csrf-token", "0123456789ABCDEF"}},
       403,
       "Required"},
      {"DELETE", "/A_BusinessPartner('1000001')", {{"x-csrf-token", kToken}}, 405, "(none)"},
      {"DELETE",
       "/A_BusinessPartner('1000001')",
       {{"x-csrf-token", "wrong"}, {"x-csrf-token", kToken}},
       403,
       "Required"},
      {"POST", "", {{"x-csrf-token", kToken}}, 200, "(none)"},
  };
  for (const Case& c : cases) {
    Response r = call({.method = c.method, .path = root + c.path_tail, .headers = with(c.token)});
    EXPECT_EQ(r.status, c.status) << c.method << c.path_tail;
    EXPECT_EQ(header(r, "x-csrf-token"), c.token_header) << c.method << c.path_tail;
    EXPECT_FALSE(r.changed);
    // A refusal for the token carries no version header, whereas a 404 or 405 from the resource
    // does.
    if (c.status == 403) {
      EXPECT_EQ(error_code(r), "CSRF");
      EXPECT_EQ(header(r, "dataserviceversion"), "(none)");
    } else {
      EXPECT_EQ(header(r, "dataserviceversion"), "2.0");
    }
  }
}

// A client file without a token must not let every write through.
TEST(ODataRouter, AClientWithoutATokenTakesNoChange) {
  State s = odata_fixture::with_created_users();
  // The second request sends an empty token, which equals the cleared one, so a plain comparison
  // would accept it.
  s.csrf.clear();
  for (const HeaderList& token : {HeaderList{}, HeaderList{{"x-csrf-token", ""}}}) {
    Response r = call(s, {.method = "DELETE",
                          .path = "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_Customer('1')",
                          .headers = with(token)});
    EXPECT_EQ(r.status, 403);
  }
}

TEST(ODataRouter, EachResourceTakesItsMethods) {
  const std::string bp = "/sap/opu/odata/sap/API_BUSINESS_PARTNER/";
  // Sent with every row so that POST, PUT and PATCH get past the token check and the status comes
  // from the resource itself.
  const HeaderList token = with({{"x-csrf-token", kToken}});
  struct Case {
    const char* method;
    std::string path;
    int status;
    const char* code;
    const char* message;
  };
  // Segment names are case-sensitive, so "$Metadata" is unknown, and a set is found only through
  // its own service. The slash in ('10/20') is inside quotes and belongs to the key: the reply is
  // a missing entity, not a missing navigation. PostGoodsIssue exists, so a GET on it is 405 and
  // not 404.
  const Case cases[] = {
      {"HEAD", bp + "A_BusinessPartner", 405, "METHOD", "Method not allowed"},
      {"POST", bp + "A_BusinessPartner('1')", 405, "METHOD", "POST on entity not allowed"},
      {"PATCH", bp + "A_Customer('1000001')", 405, "METHOD",
       "Update not supported on this entity set"},
      {"PUT", bp + "A_BusinessPartner", 405, "METHOD", "Update not supported on this entity set"},
      {"GET", bp + "$Metadata", 404, "/IWBEP/CM_MGW_RT/020",
       "Resource not found for segment '$Metadata'"},
      {"POST", bp + "$batch", 404, "/IWBEP/CM_MGW_RT/020",
       "Resource not found for segment '$batch'"},
      {"GET", "/sap/opu/odata/sap/API_PRODUCT_SRV/A_BusinessPartner", 404, "/IWBEP/CM_MGW_RT/020",
       "Resource not found for segment 'A_BusinessPartner'"},
      {"GET", bp + "A_BusinessPartner('10/20')", 404, "/IWBEP/CM_MGW_RT/021", "Resource not found"},
      {"GET", bp + "A_BusinessPartner('1000001')/$count", 404, "NAV",
       "Navigation property '$count' not found"},
      {"GET", "/sap/opu/odata/sap/API_OUTBOUND_DELIVERY_SRV/PostGoodsIssue", 405, "METHOD",
       "Method not allowed"},
  };
  for (const Case& c : cases) {
    Response r = call({.method = c.method, .path = c.path, .headers = token});
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(error_code(r), c.code) << c.path;
    EXPECT_EQ(json::parse(r.body)["error"]["message"]["value"], c.message) << c.path;
    EXPECT_EQ(header(r, "dataserviceversion"), "2.0") << c.path;
  }
}

TEST(ODataRouter, ReadsCollectionsCountsAndNavigationsWithTheirOptions) {
  const std::string bp = "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner";
  // The count takes in both Italian partners: $top=1 does not reduce it.
  Response count = call({.path = bp + "/$count", .query = "$filter=Country%20eq%20'IT'&$top=1"});
  EXPECT_EQ(count.status, 200);
  EXPECT_EQ(count.body, "2");
  EXPECT_EQ(header(count, "content-type"), "text/plain");

  // Blanks are written as "+" here and as "%20" above, and both must decode. The two partners left
  // share the country IT, so the second sort key, ascending by default, puts 1000001 before
  // 1000004.
  Response page =
      call({.path = bp,
            .query = "$filter=(Country+eq+'IT'+or+Country+eq+'DE')+and+CityName+ne+'Roma'"
                     "&$orderby=Country+desc,BusinessPartner&$select=BusinessPartner"
                     "&$inlinecount=allpages"});
  ASSERT_EQ(page.status, 200) << page.body;
  json results = json::parse(page.body)["d"]["results"];
  ASSERT_EQ(results.size(), 2u) << page.body;
  EXPECT_EQ(results[0]["BusinessPartner"], "1000001");
  EXPECT_EQ(results[1]["BusinessPartner"], "1000004");
  EXPECT_EQ(json::parse(page.body)["d"]["__count"], "2");

  // The filter's parse error has to come through the router as a 400 with its own code.
  Response bad = call({.path = bp, .query = "$filter=Country%20is%20'IT'"});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(error_code(bad), "/IWBEP/CM_MGW_RT/004");

  Response items = call({.path = "/sap/opu/odata4/sap/api_sales_order_srv/srvd_a2x/sap/"
                                 "api_sales_order_srv/0001/A_SalesOrder('1')/to_Item",
                         .query = "$select=SalesOrderItem"});
  EXPECT_EQ(
      json::parse(items.body),
      (json{
          {"@odata.context", "$metadata#A_SalesOrderItem"},
          {"value",
           {{{"SalesOrderItem", "10"}}, {{"SalesOrderItem", "20"}}, {{"SalesOrderItem", "30"}}}}}));

  // V2 nests the expanded items in a "results" list inside the entity, the same shape a collection
  // has.
  Response expanded = call({.path = "/sap/opu/odata/sap/API_SALES_ORDER_SRV/A_SalesOrder('2')",
                            .query = "$expand=to_Item"});
  EXPECT_EQ(json::parse(expanded.body)["d"]["to_Item"]["results"].size(), 1u);
}

TEST(ODataRouter, V4RepliesNameTheirVersionBothWays) {
  const std::string v4 = "/sap/opu/odata4/sap/api_product_srv/srvd_a2x/sap/api_product_srv/0001";
  // The last two paths end in errors, an unknown product and an unknown set, and those replies
  // must name the version as well.
  for (const std::string& path : {v4, v4 + "/A_Product", v4 + "/A_Product('X')", v4 + "/A_None"}) {
    Response r = call({.path = path});
    EXPECT_EQ(header(r, "dataserviceversion"), "4.0") << path;
    EXPECT_EQ(header(r, "OData-Version"), "4.0") << path;
  }
  Response v2 = call({.path = "/sap/opu/odata/sap/API_PRODUCT_SRV"});
  EXPECT_EQ(header(v2, "OData-Version"), "(none)");
  Response fetched = call({.path = v4, .headers = with({{"x-csrf-token", "fetch"}})});
  // The whole list is compared, so an extra header or a changed order fails too.
  EXPECT_EQ(fetched.headers, (HeaderList{{"content-type", "application/json; charset=utf-8"},
                                         {"x-csrf-token", kToken},
                                         {"dataserviceversion", "4.0"},
                                         {"OData-Version", "4.0"}}));
}

TEST(ODataRouter, MetadataIsXmlOfTheAddressedVersionWhateverTheMethod) {
  const std::string v4 =
      "/sap/opu/odata4/sap/api_product_srv/srvd_a2x/sap/api_product_srv/0001/$metadata";
  struct Case {
    const char* method;
    std::string path;
    const char* version;
    const char* edmx;
  };
  // The Version in the edmx element is not the protocol version: a V2 document says 1.0 there
  // while the reply header says 2.0. The ";v=0002" suffix alters neither.
  const Case cases[] = {
      {"GET", "/sap/opu/odata/sap/API_PRODUCT_SRV/$metadata", "2.0", "<edmx:Edmx Version=\"1.0\""},
      {"GET", "/sap/opu/odata/sap/api_product_srv;v=0002/$metadata", "2.0",
       "<edmx:Edmx Version=\"1.0\""},
      {"GET", v4, "4.0", "<edmx:Edmx Version=\"4.0\""},
      {"POST", v4, "4.0", "<edmx:Edmx Version=\"4.0\""},
  };
  for (const Case& c : cases) {
    Response r =
        call({.method = c.method, .path = c.path, .headers = with({{"x-csrf-token", kToken}})});
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(header(r, "content-type"), "application/xml; charset=utf-8") << c.path;
    EXPECT_EQ(header(r, "dataserviceversion"), c.version) << c.path;
    EXPECT_NE(r.body.find(c.edmx), std::string::npos) << c.path;
    EXPECT_NE(r.body.find("A_ProductType"), std::string::npos) << c.path;
    EXPECT_FALSE(r.changed);
  }
}

TEST(ODataRouter, ErrorsNameTheRequestLanguageButStayEnglish) {
  // Made first: creating it sets the language of its own.
  State s = odata_fixture::with_created_users();
  LangScope en(Lang::en);
  Response r = call(s, {.path = "/sap/opu/odata/sap/API_PRODUCT_SRV/A_Product('none')"});
  EXPECT_EQ(json::parse(r.body)["error"]["message"],
            (json{{"lang", "en"}, {"value", "Resource not found"}}));
  // The same state is used again, so the new "lang" can come only from the language in force when
  // the reply is made.
  set_lang(Lang::it);
  r = call(s, {.path = "/sap/opu/odata/sap/API_PRODUCT_SRV/A_Product('none')"});
  EXPECT_EQ(json::parse(r.body)["error"]["message"]["lang"], "it");
}

}  // namespace
