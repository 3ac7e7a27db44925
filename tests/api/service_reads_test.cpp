// What the integration services' reads answer against what the client holds: every row of every
// entity set reached through the pages the server cuts, the stock query beside the sales
// order's own availability check, and the assets' net book values beside their accounts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api.h"
#include "model/lookups.h"
#include "odata/entity_sets.h"
#include "registry/run.h"
#include "seed/client.h"
#include "soap/xml.h"
#include "support/asset_client.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "support/sd_client.h"
#include "util/format.h"
#include "util/password.h"
#include "util/text.h"

// Named, not unnamed: the folder's tests compile as one unit.
namespace service_reads {

using nlohmann::json;

// Sends requests straight into dispatch_api through call and compares the answers with a second
// source taken from the same State. The paging test builds its expected keys from the JSON export
// with export_keys and the actual ones with read_all and entity_key, so both sides must give a key
// the same text form. The availability test sets a SOAP reply beside the calculation lines of a
// VA01 run on a copy. The asset test sums an OData read and the journal lines, before and after a
// retirement.
constexpr const char* kBase = "http://localhost:4300";

// Splits the target at the first "?": the path is decoded, while the query goes on as written, so
// a filter's "%20" reaches the dispatcher still encoded. The user must still have the initial
// password, and the token is read from the same State that is called.
Response call(State& s, const std::string& method, const std::string& target, const char* user,
              std::string body = "") {
  Request req;
  req.method = method;
  size_t q = target.find('?');
  req.path = url_decode(target.substr(0, q));
  if (q != std::string::npos) req.query = target.substr(q + 1);
  req.headers = {{"authorization", credentials::basic(user, kInitialPassword)},
                 {"x-csrf-token", s.csrf},
                 {"x-zb-lang", "en"}};
  req.body = std::move(body);
  // A fixed day and time keep the answers independent of the clock; the availability test runs its
  // VA01 with the same two values.
  req.today = sd_test::kToday;
  req.now = "2025-03-15T10:00:00";
  req.base_url = kBase;
  return dispatch_api(s, req);
}

// One row's key as the export holds it, its fields joined by "|".
using Keys = std::vector<std::string>;
using ExportKeys = std::function<Keys(const json& client)>;

// The separator depends on what has been collected so far, not on the position, so an empty first
// part leaves no "|" behind it. entity_key joins by the same rule, which keeps the two forms
// comparable.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "|") + p;
  return out;
}

// Keeps the export's order. The list must be present, since indexing a const json by a missing key
// is undefined, and the id must be text, or get throws.
Keys records(const json& client, const char* list, const char* id,
             const std::function<bool(const json&)>& keep = nullptr) {
  Keys out;
  for (const json& r : client[list])
    if (!keep || keep(r)) out.push_back(r[id].get<std::string>());
  return out;
}

Keys items(const json& client, const char* list) {
  Keys out;
  for (const json& order : client[list])
    for (const json& it : order["items"])
      out.push_back(joined({order["id"].get<std::string>(), it["item"].get<std::string>()}));
  return out;
}

// The rows of each set in the export, in the export's order.
const std::map<std::string, ExportKeys>& export_keys() {
  // Built once; the functions capture nothing and take the client on each call. The paging test
  // looks sets up with at(), which throws for a missing name, so a set added to entity_set_table
  // needs an entry here.
  static const std::map<std::string, ExportKeys> keys = {
      {"A_BusinessPartner", [](const json& c) { return records(c, "bps", "id"); }},
      {"A_Customer",
       [](const json& c) {
         return records(c, "bps", "id", [](const json& b) { return b["cust"]; });
       }},
      {"A_Supplier",
       [](const json& c) {
         return records(c, "bps", "id", [](const json& b) { return b["supp"]; });
       }},
      {"A_Product", [](const json& c) { return records(c, "materials", "id"); }},
      {"A_MatlStkInAcctMod",
       [](const json& c) {
         Keys out;
         for (const json& st : c["stock"])
           out.push_back(joined({st["mat"], st["plant"], st["sloc"]}));
         return out;
       }},
      {"A_PurchaseOrder", [](const json& c) { return records(c, "pos", "id"); }},
      {"A_PurchaseOrderItem", [](const json& c) { return items(c, "pos"); }},
      {"A_SalesOrder", [](const json& c) { return records(c, "sos", "id"); }},
      {"A_SalesOrderItem", [](const json& c) { return items(c, "sos"); }},
      {"A_OutbDeliveryHeader", [](const json& c) { return records(c, "dlvs", "id"); }},
      {"A_BillingDocument", [](const json& c) { return records(c, "bills", "id"); }},
      {"A_JournalEntryItemBasic",
       [](const json& c) {
         Keys out;
         for (const json& d : c["journal"]) {
           // The line number comes from the position, counted from 1 and padded to six digits: the
           // twelfth line ends in "|000012". Reordering the lines of a document would therefore
           // change their keys.
           for (size_t n = 1; n <= d["lines"].size(); ++n) {
             std::string line = std::to_string(n);
             out.push_back(joined({d["company"], std::to_string(d["year"].get<int>()), d["doc"],
                                   std::string(6 - line.size(), '0') + line}));
           }
         }
         return out;
       }},
      {"A_GLAccountInChartOfAccounts",
       [](const json& c) {
         Keys out;
         // The first key part is the same for every account, so the id 63000000 becomes
         // "YCOA|63000000".
         for (const std::string& id : records(c, "gl", "id")) out.push_back(joined({"YCOA", id}));
         return out;
       }},
      {"A_CostCenter",
       [](const json& c) {
         Keys out;
         for (const std::string& id : records(c, "ccs", "id")) out.push_back(joined({"A000", id}));
         return out;
       }},
      {"A_FixedAsset",
       [](const json& c) {
         Keys out;
         for (const json& a : c["assets"]) out.push_back(joined({a["company"], a["id"], "0"}));
         return out;
       }},
      {"A_ProductionOrder_2",
       [](const json& c) {
         return records(c, "orders", "id", [](const json& o) { return o["otype"] == "PP"; });
       }},
      {"A_CompanyCode", [](const json& c) { return records(c, "companies", "code"); }},
  };
  return keys;
}

// The entity's key in the export's form: its text keys, a date key (the cost center's validity)
// left out.
std::string entity_key(const EntitySetDef& def, const json& e) {
  // Follows the order of def.keys, which must match the order of the parts in export_keys. Each
  // key needs a declared property, because the lookup's result is used unchecked.
  std::string out;
  for (std::string_view k : def.keys) {
    if (find_property(def, k)->edm_type == "Edm.DateTime") continue;
    out += (out.empty() ? "" : "|") + e[std::string(k)].get<std::string>();
  }
  return out;
}

// Every entity of a set, read page after page as long as the reply links a next one; `pages`
// counts the replies.
Keys read_all(State& s, const EntitySetDef& def, bool v4, size_t& pages) {
  // The V4 path holds the service name twice and in lower case, the V2 path once and as the table
  // spells it.
  const std::string service = v4 ? utf8_lower(def.service) : std::string(def.service);
  std::string target = v4 ? "/sap/opu/odata4/sap/" + service + "/srvd_a2x/sap/" + service + "/0001/"
                          : "/sap/opu/odata/sap/" + service + "/";
  target += std::string(def.entity_set);
  Keys out;
  // The limit ends the loop if the links never stop. The loop's own increment counts a reply that
  // has a next link; the last reply leaves by break, which skips that increment, so it is counted
  // by hand. Three replies give 1, 2 and then 3.
  for (pages = 0; pages < 100; ++pages) {
    Response r = call(s, "GET", target, "STUDENT");
    EXPECT_EQ(r.status, 200) << target << " " << r.body.substr(0, 300);
    // EXPECT_EQ only records the failure, so the loop has to be left before an error body is
    // parsed as a page.
    if (r.status != 200) break;
    json b = json::parse(r.body);
    const json& page = v4 ? b["value"] : b["d"]["results"];
    for (const json& e : page) out.push_back(entity_key(def, e));
    const json& holder = v4 ? b : b["d"];
    const char* link = v4 ? "@odata.nextLink" : "__next";
    if (!holder.contains(link)) {
      ++pages;
      break;
    }
    const std::string next = holder[link].get<std::string>();
    EXPECT_TRUE(next.starts_with(kBase)) << next;
    // The link is absolute but call takes a path with its query, so the base is cut off.
    target = next.substr(std::string(kBase).size());
  }
  return out;
}

TEST(ServiceReads, FollowingTheNextLinksReadsEveryRowOfTheClientOnce) {
  LangScope it(Lang::it);
  // The shortest history whose journal holds more lines than one page: three months at the
  // largest volume.
  Result<State> made = create_client(
      {{"client", "100"}, {"mode", "sim"}, {"months", 3}, {"volume", "L"}}, sd_test::kToday);
  ASSERT_TRUE(made) << made.error();
  State s = std::move(*made);
  Response exported = call(s, "GET", "/api/export", "ADMIN");
  ASSERT_EQ(exported.status, 200);
  const json client = json::parse(exported.body);

  size_t cut = 0;
  for (const EntitySetDef& def : entity_set_table()) {
    SCOPED_TRACE(std::string(def.entity_set));
    // Keys are compared as ordered lists, so a missing, repeated or misplaced row fails.
    const Keys expected = export_keys().at(std::string(def.entity_set))(client);
    for (bool v4 : {false, true}) {
      size_t pages = 0;
      EXPECT_EQ(read_all(s, def, v4, pages), expected) << (v4 ? "V4" : "V2");
      // With pages of 1000 rows, 2500 rows expect 3 replies and an empty set expects 1. Exactly
      // 1000 rows expect 2.
      EXPECT_EQ(pages, expected.size() / 1000 + 1) << (v4 ? "V4" : "V2");
      if (pages > 1) ++cut;
    }
  }
  // Without this the test could pass with no set ever needing a second page.
  EXPECT_GT(cut, 0u);
}

// The stock query answers per plant what the sales order's check finds available there.
TEST(ServiceReads, TheStockQueryAndTheSalesOrderAgreeOnAvailabilityPerPlant) {
  LangScope en(Lang::en);
  State s = sd_test::client();
  sd_test::put_stock(s, "FG102", 25, "0001", "1710");
  sd_test::must(s, "VA01",
                {{"cust", sd_test::kCustomer}, {"items", {{{"mat", "FG102"}, {"qty", 3}}}}});
  // The two orders differ in quantity, 3 and 7, and only this one names company 1710, so figures
  // mixed up between plants would show.
  sd_test::must(s, "VA01",
                {{"cust", sd_test::kCustomer},
                 {"company", "1710"},
                 {"items", {{{"mat", "FG102"}, {"qty", 7}}}}});
  const User* student = find<User>(std::as_const(s), "STUDENT");
  ASSERT_NE(student, nullptr);
  for (const char* company : {"1010", "1710"}) {
    SCOPED_TRACE(company);
    Response r =
        call(s, "POST", "/sap/bc/srt/scs_ext/sap/materialstockquery", "STUDENT",
             "<Q><Material>FG102</Material><Plant>" + std::string(company) + "</Plant></Q>");
    Result<XmlNode> reply = read_xml(r.body);
    ASSERT_TRUE(reply) << r.body;
    // An order larger than anything on hand makes the check show what it counted.
    State trial = s;
    // The order is posted on a copy made for each company, so its 1000 pieces cannot lower what
    // the next pass finds available.
    Result<TxRun> order = run_transaction(trial, *student, "VA01",
                                          {{"cust", sd_test::kCustomer},
                                           {"company", company},
                                           {"items", {{{"mat", "FG102"}, {"qty", 1000}}}}},
                                          sd_test::kToday, "2025-03-15T10:00:00");
    ASSERT_TRUE(order) << order.error();
    std::string available;
    for (const std::string& line : order->result.calc) {
      // The marker is English text, so the search depends on the language scope set at the top of
      // the test. The figure runs from the marker to the next space, or to the end of the line if
      // there is none.
      const std::string_view marker = "Availability check (ATP): available ";
      if (line.starts_with(marker))
        available = line.substr(marker.size(), line.find(' ', marker.size()) - marker.size());
    }
    // An empty figure could otherwise equal the empty text of an absent element.
    EXPECT_FALSE(available.empty());
    EXPECT_EQ(element_text(*reply, "AvailableToPromiseQuantity"), available) << r.body;
  }
}

// The net book values of the assets add up to what their accounts hold, a retired asset's too.
TEST(ServiceReads, NetBookValuesAddUpToTheAssetAccountsBeforeAndAfterARetirement) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  for (double amount : {1200.0, 4800.0}) {
    const std::string id = asset_client::create(s);
    asset_client::acquire(s, id, amount, "2025-01-10");
  }
  ASSERT_TRUE(asset_client::depreciate(s, 1));
  // Adds signed amounts, so an acquisition of 1200 and a depreciation of -20 leave 1180. A line is
  // added once for each class that matches its account, so the sum relies on classes not sharing
  // these accounts.
  auto account_balance = [](const State& st) {
    double sum = 0;
    for (const JDoc& d : st.journal) {
      if (d.company != "1010") continue;
      for (const Line& l : d.lines) {
        for (const AssetClass& c : st.asset_classes)
          if (l.gl == c.gl_acq || l.gl == c.gl_dep) sum += l.amt;
      }
    }
    // Both sums are rounded to cents because doubles added in a different order can differ in
    // their last digits, and the test compares them exactly.
    return round_cents(sum);
  };
  // Reads one reply and follows no next link, so the company's assets must fit on one page. The
  // filter matches the company that account_balance keeps.
  auto book_values = [](State& st) {
    Response r = call(st, "GET",
                      "/sap/opu/odata4/sap/api_fixedasset_srv/srvd_a2x/sap/api_fixedasset_srv/"
                      "0001/A_FixedAsset?$filter=CompanyCode%20eq%20'1010'",
                      "STUDENT");
    EXPECT_EQ(r.status, 200) << r.body;
    const json assets = json::parse(r.body)["value"];
    double sum = 0;
    for (const json& a : assets) sum += a["NetBookValue"].get<double>();
    return round_cents(sum);
  };
  const double before = account_balance(s);
  EXPECT_GT(before, 0);
  EXPECT_EQ(book_values(s), before);
  fi_client::must(s, "ABAVN", {{"company", "1010"}, {"asset", s.assets.back().id}});
  // Shows that the retirement did reach these accounts; the equality below would also hold if
  // nothing had been posted.
  EXPECT_LT(account_balance(s), before);
  EXPECT_EQ(book_values(s), account_balance(s));
}

}  // namespace service_reads
