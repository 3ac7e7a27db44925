/*
 * Calls the read functions directly, without paths, logon or tokens, and checks the replies in
 * both protocol versions. A test takes a client state, fills ReadOptions by hand, reads a
 * collection, an entity or a navigation, and parses the body: V2 wraps its data in "d", V4 puts a
 * collection under "value" beside "@odata" members. The paging tests build long partner lists of
 * their own. One test works out its expected answer by filtering the full entities with
 * eval_filter.
 */
#include "odata/read.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "odata/entities.h"
#include "odata/query.h"
#include "support/odata_fixture.h"

namespace {

using nlohmann::json;
using odata_fixture::body;

// The name has to be one that find_entity_set knows, because the result is dereferenced unchecked.
const EntitySetDef& set(std::string_view name) { return *find_entity_set(name); }

// "R/" is the service root that next links start with. The last argument picks the reply: false
// for the collection, true for the bare count as plain text.
Response v4_collection(const State& s, std::string_view name, ReadOptions o) {
  return read_collection(s, set(name), o, ODataVersion::v4, "R/", false);
}

std::vector<std::string> v4_ids(const Response& r, const char* key) {
  std::vector<std::string> ids;
  // The parsed body is kept in a local because the loop walks a reference into it.
  json b = body(r);
  // Each entity must hold the key as text: a const json does not create a missing member, and get
  // would throw on another type.
  for (const json& e : b["value"]) ids.push_back(e[key].get<std::string>());
  return ids;
}

// Every set reads in both versions with the count of what the client holds.
TEST(ODataRead, EverySetReadsWithItsCount) {
  const State s = odata_fixture::client();
  for (const odata_fixture::SetCount& c : odata_fixture::kSetCounts) {
    ReadOptions o;
    // One set of options serves both versions: V4 answers count with a number in "@odata.count",
    // V2 answers inlinecount with text in "__count". That is why the V2 comparison goes through
    // to_string.
    o.count = "true";
    o.inlinecount = "allpages";
    json v4 = body(read_collection(s, set(c.set), o, ODataVersion::v4, "R/", false));
    EXPECT_EQ(v4["@odata.count"], c.count) << c.set;
    EXPECT_EQ(v4["value"].size(), c.count) << c.set;
    EXPECT_EQ(v4["@odata.context"], std::string("$metadata#") + c.set);
    json v2 = body(read_collection(s, set(c.set), o, ODataVersion::v2, "R/", false));
    EXPECT_EQ(v2["d"]["__count"], std::to_string(c.count)) << c.set;
    EXPECT_EQ(v2["d"]["results"].size(), c.count) << c.set;
    Response bare = read_collection(s, set(c.set), o, ODataVersion::v2, "R/", true);
    EXPECT_EQ(bare.headers, (HeaderList{{"content-type", "text/plain"}}));
    EXPECT_EQ(bare.body, std::to_string(c.count));
  }
}

TEST(ODataRead, CountsAreTakenAfterTheFilterAndBeforeTheWindow) {
  const State s = odata_fixture::client();
  struct Case {
    const char* filter;
    const char* orderby;
    const char* skip;
    const char* top;
    uint64_t count;
    std::vector<std::string> ids;
  };
  // A $skip past the end gives an empty page, not an error, and "-1" or "abc" act as if the option
  // were absent. In the last row the Italian partners 1000001 and 1000004 tie on Country, so the
  // descending name puts 1000004 first.
  const Case cases[] = {
      {"", "", "1", "2", 4, {"1000002", "1000003"}},
      {"", "", "", "0", 4, {}},
      {"", "", "9", "", 4, {}},
      {"", "", "-1", "abc", 4, {"1000001", "1000002", "1000003", "1000004"}},
      {"Country eq 'IT'", "", "", "", 2, {"1000001", "1000004"}},
      {"Country eq 'IT'", "BusinessPartnerFullName", "", "1", 2, {"1000001"}},
      {"", "BusinessPartnerFullName desc", "1", "2", 4, {"1000004", "1000001"}},
      {"",
       "Country,BusinessPartnerFullName desc",
       "",
       "",
       4,
       {"1000002", "1000004", "1000001", "1000003"}},
  };
  for (const Case& c : cases) {
    // The values are positional, and the neighbouring fields are texts too, so a field added to
    // ReadOptions ahead of count would shift them without a compile error.
    ReadOptions o{c.filter, c.orderby, c.skip, c.top, "true", "", {}, {}};
    Response r = v4_collection(s, "A_BusinessPartner", o);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(body(r)["@odata.count"], c.count) << c.filter << c.orderby;
    EXPECT_EQ(v4_ids(r, "BusinessPartner"), c.ids) << c.filter << c.orderby;
    // Even with $top at 1, the bare count stays that of the filtered set, as in the row with two
    // Italian partners.
    o.top = "1";
    EXPECT_EQ(read_collection(s, set("A_BusinessPartner"), o, ODataVersion::v4, "R/", true).body,
              std::to_string(c.count));
  }
}

TEST(ODataRead, AsksForCountsOnlyInTheExactSpelling) {
  const State s = odata_fixture::client();
  for (const char* count : {"TRUE", "True", "1", ""}) {
    ReadOptions o;
    o.count = count;
    EXPECT_FALSE(body(v4_collection(s, "A_Customer", o)).contains("@odata.count")) << count;
  }
  // The value with a trailing blank shows that the option is compared as it stands, without
  // trimming.
  for (const char* inline_count : {"AllPages", "allpages ", "none"}) {
    ReadOptions o;
    o.inlinecount = inline_count;
    json v2 = body(read_collection(s, set("A_Customer"), o, ODataVersion::v2, "R/", false));
    EXPECT_FALSE(v2["d"].contains("__count")) << inline_count;
  }
}

TEST(ODataRead, ReturnsAtMostAThousandUnlessAskedForMore) {
  State s;
  for (int i = 0; i < 1200; ++i) s.bps.push_back({.id = std::to_string(i)});
  EXPECT_EQ(body(v4_collection(s, "A_BusinessPartner", {}))["value"].size(), 1000u);
  // A thousand is the default page size and not a ceiling: an explicit $top of 1100 is met in
  // full.
  ReadOptions o;
  o.top = "1100";
  EXPECT_EQ(body(v4_collection(s, "A_BusinessPartner", o))["value"].size(), 1100u);
}

// A page the server cut links the rest by the same read moved on by $skip, options as sent; a
// page the caller bounded with $top, or the last one, links nothing.
TEST(ODataRead, APageTheServerCutLinksTheNextOne) {
  State s;
  // 2100 partners make pages of 1000, 1000 and 100, so a read from $skip=1000 still has a rest to
  // link, while one from 1500 has 600 left and is complete.
  for (int i = 0; i < 2100; ++i) s.bps.push_back({.id = std::to_string(i), .country = "IT"});
  struct Case {
    std::string query;
    const char* next;  // "" for none
  };
  // The old $skip is taken out and the new one put at the end: $skip=1000 in the middle becomes
  // $skip=2000 last. An unreadable $top bounds nothing, so the page is still linked, with the text
  // carried along. $top=1000 gives a page of the same length as the default, but the caller asked
  // for that, so no link follows.
  const Case cases[] = {
      {"", "R/A_BusinessPartner?$skip=1000"},
      {"$filter=Country%20eq%20'IT'&$skip=1000&$inlinecount=allpages",
       "R/A_BusinessPartner?$filter=Country%20eq%20'IT'&$inlinecount=allpages&$skip=2000"},
      {"$skip=1500", ""},
      {"$top=abc", "R/A_BusinessPartner?$top=abc&$skip=1000"},
      {"$top=1000", ""},
      {"$top=5", ""},
  };
  for (const Case& c : cases) {
    ReadOptions o;
    // The raw query is what the link is made from, so its percent-encoding survives. The fields
    // filled below hold the decoded values that do the selecting.
    o.query = c.query;
    o.filter = query_param(c.query, "$filter");
    o.skip = query_param(c.query, "$skip");
    o.top = query_param(c.query, "$top");
    // Set in the options but absent from the query text, and so absent from the expected links as
    // well.
    o.select = {"BusinessPartner"};
    json v2 = body(read_collection(s, set("A_BusinessPartner"), o, ODataVersion::v2, "R/", false));
    json v4 = body(v4_collection(s, "A_BusinessPartner", o));
    if (*c.next == '\0') {
      EXPECT_FALSE(v2["d"].contains("__next")) << c.query;
      EXPECT_FALSE(v4.contains("@odata.nextLink")) << c.query;
    } else {
      EXPECT_EQ(v2["d"]["__next"], c.next) << c.query;
      EXPECT_EQ(v4["@odata.nextLink"], c.next) << c.query;
    }
  }
}

TEST(ODataRead, AFaultyFilterIsABadRequest) {
  const State s = odata_fixture::client();
  ReadOptions o;
  o.filter = "Country xx 'IT'";
  // The bare count must not hide the fault: it gives the same 400 with a JSON body instead of a
  // number.
  for (bool count_only : {false, true}) {
    Response r =
        read_collection(s, set("A_BusinessPartner"), o, ODataVersion::v4, "R/", count_only);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(
        body(r),
        (json{{"error",
               {{"code", "/IWBEP/CM_MGW_RT/004"}, {"message", "Unsupported operator 'xx'"}}}}));
  }
}

TEST(ODataRead, ASingleEntityByItsKey) {
  const State s = odata_fixture::client();
  Response v4 = read_entity(s, set("A_BusinessPartner"), "('1000002')", {}, ODataVersion::v4, "R/");
  ASSERT_EQ(v4.status, 200);
  EXPECT_EQ(body(v4)["@odata.context"], "$metadata#A_BusinessPartner/$entity");
  EXPECT_EQ(body(v4)["BusinessPartnerFullName"], "Alpha Srl");
  Response v2 = read_entity(s, set("A_SalesOrderItem"), "(SalesOrder='1',SalesOrderItem='20')", {},
                            ODataVersion::v2, "R/");
  EXPECT_EQ(body(v2)["d"]["Material"], "FG200");
  // The key the V2 id carries selects the same entity again, a quote in it included.
  Response quoted = read_entity(s, set("A_Supplier"), "('1000003')", {}, ODataVersion::v2, "R/");
  EXPECT_EQ(body(quoted)["d"]["SupplierName"], "O'Neil, Inc");

  // An unquoted number does not match the partner with that id, and an empty key names nothing.
  // Both end as 404 like an unknown id, unlike the incomplete keys below, which get 400.
  for (const char* key : {"(1000001)", "()", "('9')"}) {
    Response r = read_entity(s, set("A_BusinessPartner"), key, {}, ODataVersion::v2, "R/");
    EXPECT_EQ(r.status, 404) << key;
    EXPECT_EQ(body(r)["error"]["code"], "/IWBEP/CM_MGW_RT/021") << key;
    EXPECT_EQ(body(r)["error"]["message"]["value"], "Resource not found") << key;
  }
}

// A key that leaves out a key property would name whichever of several entities came first: a
// document number of two years, an item of an order, the first line of a company.
TEST(ODataRead, AnIncompleteKeyIsRefusedNamingWhatItLacks) {
  const State s = odata_fixture::client();
  struct Case {
    const char* set;
    const char* key;
    const char* missing;
  };
  // A value without a name stands for the key only where the key is a single property, so ('2') on
  // an order item fills neither of its two. The message lists what is missing in the set's key
  // order, and a property outside the key, such as CityName, makes up for nothing.
  const Case cases[] = {
      {"A_SalesOrderItem", "('2')", "SalesOrder, SalesOrderItem"},
      {"A_SalesOrderItem", "(SalesOrder='1')", "SalesOrderItem"},
      {"A_JournalEntryItemBasic", "(CompanyCode='1010',AccountingDocument='100000001')",
       "FiscalYear, LedgerGLLineItem"},
      {"A_JournalEntryItemBasic", "('1010')",
       "CompanyCode, FiscalYear, AccountingDocument, LedgerGLLineItem"},
      {"A_BusinessPartner", "(CityName='Roma')", "BusinessPartner"},
      {"A_MatlStkInAcctMod", "(StockValue=30.0)", "Material, Plant, StorageLocation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + c.key);
    const std::string message =
        std::string("Incomplete key predicate for entity set ") + c.set + ": missing " + c.missing;
    Response v2 = read_entity(s, set(c.set), c.key, {}, ODataVersion::v2, "R/");
    EXPECT_EQ(v2.status, 400);
    EXPECT_EQ(body(v2)["error"]["code"], "KEY");
    EXPECT_EQ(body(v2)["error"]["message"]["value"], message);
    // A navigation has to judge the key just as the single read does, before it follows anything.
    Response v4 = read_navigation(s, set(c.set), c.key, "to_Item", {}, ODataVersion::v4, "R/");
    EXPECT_EQ(v4.status, 400);
    EXPECT_EQ(body(v4)["error"]["message"], message);
  }
}

// A filter or a key reads only the members it names, and selects what testing the whole entities
// selects: on sets whose members come from looked-up records, and on names of navigations and of
// nothing at all.
TEST(ODataRead, FiltersAndKeysSelectAsOnTheWholeEntities) {
  const State s = odata_fixture::client();
  struct Case {
    const char* set;
    const char* filter;
  };
  const Case cases[] = {
      {"A_JournalEntryItemBasic", "Customer eq '1000002' or Supplier ne ''"},
      {"A_JournalEntryItemBasic",
       "not (GLAccountName eq 'Crediti') and AmountInCompanyCodeCurrency lt -50"},
      {"A_MatlStkInAcctMod", "StockValue gt 0 and endswith(MaterialBaseUnit,'g')"},
      {"A_SalesOrder", "to_Item eq null or TotalNetAmount ge 50"},
      {"A_SalesOrder", "to_Item ne null and OverallSDProcessStatus eq 'B'"},
      {"A_Customer", "startswith(PaymentTerms,'N00') and Nowhere eq null"},
      {"A_SalesOrderItem", "substringof('200',Material) or (SalesOrder eq '2' and Nowhere eq 1)"},
  };
  for (const Case& c : cases) {
    // The reference answer: build every entity in full, filter those, then render what is left.
    // The read under test must give the same entities in the same order.
    std::vector<json> all = odata_entities(s, c.set);
    Result<std::vector<json>> kept = eval_filter(all, c.filter);
    ASSERT_TRUE(kept) << c.filter;
    // The filter must keep some entities but not all of them, otherwise a read that ignored it, or
    // one that returned nothing, could still match.
    ASSERT_GT(kept->size(), 0u) << c.filter;
    ASSERT_LT(kept->size(), all.size()) << c.filter;
    json expected = json::array();
    for (const json& e : *kept)
      expected.push_back(odata_entity_json(set(c.set), e, ODataVersion::v4, "R/", {}, {}));
    ReadOptions o;
    o.filter = c.filter;
    EXPECT_EQ(body(v4_collection(s, c.set, o))["value"], expected) << c.filter;
  }

  // The key names four members, yet Supplier must be in the reply: narrowing what is read for
  // matching must not narrow the entity returned.
  Response line =
      read_entity(s, set("A_JournalEntryItemBasic"),
                  "(CompanyCode='1010',FiscalYear='2024',AccountingDocument='100000001',"
                  "LedgerGLLineItem='000003')",
                  {}, ODataVersion::v4, "R/");
  EXPECT_EQ(body(line)["Supplier"], "1000003");
  // Names beyond the full key are allowed and act as further conditions, here an unquoted number
  // and in the next read a navigation.
  EXPECT_EQ(body(read_entity(s, set("A_MatlStkInAcctMod"),
                             "(Material='RM200',Plant='1010',StorageLocation='0001',"
                             "StockValue=30.0)",
                             {}, ODataVersion::v4, "R/"))["Material"],
            "RM200");
  EXPECT_EQ(body(read_entity(s, set("A_SalesOrder"), "(SalesOrder='3',to_Item='[]')", {},
                             ODataVersion::v4, "R/"))["SalesOrder"],
            "3");
}

TEST(ODataRead, TheItemsBehindANavigation) {
  const State s = odata_fixture::client();
  ReadOptions o;
  o.select = {"Material"};
  o.top = "1";  // only $select applies here
  Response v4 =
      read_navigation(s, set("A_SalesOrder"), "('1')", "to_Item", o, ODataVersion::v4, "R/");
  ASSERT_EQ(v4.status, 200);
  // Three items come back although $top is 1, each cut down to the selected property.
  EXPECT_EQ(body(v4),
            (json{{"@odata.context", "$metadata#A_SalesOrderItem"},
                  {"value",
                   {{{"Material", "FG100"}}, {{"Material", "FG200"}}, {{"Material", "FG300"}}}}}));
  Response v2 = read_navigation(s, set("A_PurchaseOrder"), "('4500000001')", "to_PurchaseOrderItem",
                                {}, ODataVersion::v2, "R/");
  EXPECT_EQ(body(v2)["d"]["results"].size(), 2u);
  EXPECT_FALSE(body(v2)["d"].contains("__count"));

  struct Case {
    const char* set;
    const char* key;
    const char* nav;
    const char* code;
  };
  // Navigation names are matched by exact case, and "to_Item/x" is taken as one name. The entity
  // is looked up first, so an unknown order asked for an unknown navigation reports the missing
  // entity and not NAV.
  const Case failures[] = {
      {"A_SalesOrder", "('1')", "to_item", "NAV"},
      {"A_SalesOrder", "('1')", "to_Item/x", "NAV"},
      {"A_BusinessPartner", "('1000001')", "$count", "NAV"},
      {"A_SalesOrder", "('99')", "to_Item", "/IWBEP/CM_MGW_RT/021"},
      {"A_SalesOrder", "('99')", "nothing", "/IWBEP/CM_MGW_RT/021"},
  };
  for (const Case& c : failures) {
    Response r = read_navigation(s, set(c.set), c.key, c.nav, {}, ODataVersion::v4, "R/");
    EXPECT_EQ(r.status, 404) << c.nav;
    EXPECT_EQ(body(r)["error"]["code"], c.code) << c.nav;
  }
  EXPECT_EQ(body(read_navigation(s, set("A_SalesOrder"), "('1')", "to_item", {}, ODataVersion::v4,
                                 "R/"))["error"]["message"],
            "Navigation property 'to_item' not found");
}

}  // namespace
