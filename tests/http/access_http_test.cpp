// Who may read, replace and log on to a client, through the real program: every read of records
// by every single-role seeded user, the overwrite of a client by the wizard, the exact password
// on every road that logs on, and the instance of a client that a tab logged on to.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "http/api_server.h"
#include "util/password.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;

struct AccessOverHttp : api_server::Running {};

// A read of records and the transaction that displays the same records ("" for what every user
// may read), with the status an allowed read has in the fixture: a document that the client does
// not hold is looked for and not found.
struct Read {
  std::string target;
  const char* tx;
  int allowed = 200;
};

std::string odata(const char* service, const char* set) {
  return std::string("/sap/opu/odata/sap/") + service + "/" + set;
}

std::vector<Read> reads(const std::string& posted_entry) {
  return {
      {"/api/table/ACDOCA", "FB03"},
      {"/api/table/BKPF", "FB03"},
      {"/api/table/BUT000", ""},
      {"/api/table/SKA1", ""},
      {"/api/table/MARA", ""},
      {"/api/table/MARD", "MMBE"},
      {"/api/table/EKKO", "ME2N"},
      {"/api/table/EKPO", "ME2N"},
      {"/api/table/MATDOC", "MB51"},
      {"/api/table/VBAK", "VA05"},
      {"/api/table/VBAP", "VA05"},
      {"/api/table/LIKP", "VA05"},
      {"/api/table/VBRK", "VA05"},
      {"/api/table/CSKS", ""},
      {"/api/table/CEPC", ""},
      {"/api/table/AUFK", "COOIS"},
      {"/api/table/ANLA", "AW01N"},
      {"/api/table/STKO", ""},
      {"/api/table/FMBDT", "FMRP"},
      {"/api/table/KBLP", "FMRP"},
      {"/api/table/pa0001", "PA20"},
      {"/api/table/TCURR", ""},
      {"/api/table/T001B", ""},
      {"/api/table/USR02", "PFCG"},
      {"/api/doc/JE/" + posted_entry, "FB03"},
      {"/api/doc/PR/10000001", "ME2N", 404},
      {"/api/doc/PO/4500000001", "ME2N", 404},
      {"/api/doc/MD/5000000001", "MB51", 404},
      {"/api/doc/SO/1", "VA05", 404},
      {"/api/doc/DLV/80000001", "VA05", 404},
      {"/api/doc/BILL/90000001", "VA05", 404},
      {"/api/doc/ORD/1", "COOIS", 404},
      {"/api/doc/AS/1010/1", "AW01N", 404},
      {"/api/doc/MAT/NONE", "", 404},
      {"/api/doc/BP/NONE", "", 404},
      {odata("API_BUSINESS_PARTNER", "A_BusinessPartner"), ""},
      {odata("API_BUSINESS_PARTNER", "A_Customer"), ""},
      {odata("API_BUSINESS_PARTNER", "A_Supplier"), ""},
      {odata("API_PRODUCT_SRV", "A_Product"), ""},
      {odata("API_MATERIAL_STOCK_SRV", "A_MatlStkInAcctMod"), "MMBE"},
      {odata("API_PURCHASEORDER_PROCESS_SRV", "A_PurchaseOrder"), "ME2N"},
      {odata("API_PURCHASEORDER_PROCESS_SRV", "A_PurchaseOrderItem"), "ME2N"},
      {odata("API_SALES_ORDER_SRV", "A_SalesOrder"), "VA05"},
      {odata("API_SALES_ORDER_SRV", "A_SalesOrderItem"), "VA05"},
      {odata("API_OUTBOUND_DELIVERY_SRV", "A_OutbDeliveryHeader"), "VA05"},
      {odata("API_BILLING_DOCUMENT_SRV", "A_BillingDocument"), "VA05"},
      {odata("API_JOURNALENTRYITEMBASIC_SRV", "A_JournalEntryItemBasic"), "FB03"},
      {odata("API_GLACCOUNTINCHARTOFACCOUNTS_SRV", "A_GLAccountInChartOfAccounts"), ""},
      {odata("API_COSTCENTER_SRV", "A_CostCenter"), ""},
      {odata("API_FIXEDASSET_SRV", "A_FixedAsset"), "AW01N"},
      {odata("API_PRODUCTION_ORDER_2_SRV", "A_ProductionOrder_2"), "COOIS"},
      {odata("API_COMPANYCODE_SRV", "A_CompanyCode"), ""},
  };
}

// The message of a refused reply: the web client's {"error"} or the gateway's error body.
std::string refusal_text(const Reply& r) {
  json body = json::parse(r.body, nullptr, false);
  if (!body.is_object() || !body.contains("error")) return r.body;
  const json& e = body["error"];
  if (e.is_string()) return e;
  return e["message"]["value"];
}

TEST_F(AccessOverHttp, ReadsFollowTheDisplayTransactionOfTheirRecords) {
  json posted = tx("FB50", json::parse(data_folder::kSmallPosting), login("ADMIN"));
  ASSERT_EQ(posted["type"], "S") << posted;
  const std::string entry = posted["docs"][0]["id"];
  ASSERT_EQ(tx("SU01", {{"id", "NOROLE"}}, login("ADMIN"))["type"], "S");
  const std::vector<Read> all = reads(entry);

  // The single-role users of a new client, and one without roles. What each may run is what the
  // catalog reply says; a refused read says what the runner says when the display transaction
  // itself is refused.
  for (const char* id : {"GL_ACC", "AP_ACC", "AR_ACC", "ASSET_ACC", "BUYER", "WAREHOUSE", "SALES",
                         "PLANNER", "BUDGET", "HR", "CFO", "ADMIN", "API_USER", "NOROLE"}) {
    SCOPED_TRACE(id);
    std::map<std::string, bool> may_run;
    Reply meta = get("/api/meta", login(id));
    ASSERT_EQ(meta.status, 200) << meta.raw.substr(0, 300);
    const json catalog = json::parse(meta.body);
    for (const json& t : catalog["tx"])
      may_run[t["code"].get<std::string>()] = t["allowed"].get<bool>();
    const bool integration = std::string_view(id) == "API_USER";
    for (const Read& r : all) {
      SCOPED_TRACE(r.target);
      ASSERT_TRUE(*r.tx == '\0' || may_run.count(r.tx)) << "not in the catalog";
      const bool allowed = *r.tx == '\0' || integration || may_run[r.tx];
      Reply got = get(r.target, login(id));
      if (allowed) {
        EXPECT_EQ(got.status, r.allowed) << got.body.substr(0, 300);
        continue;
      }
      ASSERT_EQ(got.status, 403) << got.body.substr(0, 300);
      json run = tx(r.tx, json::object(), login(id));
      EXPECT_EQ(run["type"], "E");
      EXPECT_EQ(refusal_text(got), run["message"]);
      if (r.target.rfind("/sap/", 0) == 0) {
        EXPECT_EQ(json::parse(got.body)["error"]["code"], r.tx);
      }
    }
  }
}

TEST_F(AccessOverHttp, PostingsPayrollAndUsersStayWithTheirDisplayRoles) {
  json posted = tx("FB50", json::parse(data_folder::kSmallPosting), login("ADMIN"));
  const std::string entry = posted["docs"][0]["id"];
  ASSERT_EQ(tx("SU01", {{"id", "NOROLE"}}, login("ADMIN"))["type"], "S");
  const std::string je = "/api/doc/JE/" + entry;
  const std::string lines = odata("API_JOURNALENTRYITEMBASIC_SRV", "A_JournalEntryItemBasic");
  struct Case {
    const char* user;
    std::string target;
    int status;
  } cases[] = {
      {"WAREHOUSE", "/api/table/PA0001", 403},
      {"WAREHOUSE", "/api/table/ACDOCA", 403},
      {"WAREHOUSE", "/api/table/BKPF", 403},
      {"WAREHOUSE", je, 403},
      {"WAREHOUSE", lines, 403},
      {"WAREHOUSE", "/api/table/MATDOC", 200},
      {"WAREHOUSE", "/api/table/MARA", 200},
      {"NOROLE", "/api/table/ACDOCA", 403},
      {"NOROLE", je, 403},
      {"NOROLE", lines, 403},
      {"NOROLE", "/api/table/USR02", 403},
      {"NOROLE", "/api/table/BUT000", 200},
      {"HR", "/api/table/PA0001", 200},
      {"HR", je, 200},
      {"STUDENT", "/api/table/USR02", 200},
      {"STUDENT", je, 200},
      {"STUDENT", lines, 200},
      {"API_USER", je, 200},
      {"API_USER", "/api/table/PA0001", 200},
      {"API_USER", lines, 200},
  };
  for (const Case& c : cases) {
    Reply r = get(c.target, login(c.user) + "X-ZB-Lang: en\r\n");
    EXPECT_EQ(r.status, c.status) << c.user << " " << c.target << ": " << r.body.substr(0, 200);
  }
  Reply refused = get(je, login("WAREHOUSE") + "X-ZB-Lang: en\r\n");
  EXPECT_EQ(refused.body,
            "{\"error\":\"You are not authorized to use transaction FB03 (user WAREHOUSE, roles: "
            "SAP_BR_WAREHOUSE_CLERK)\"}");
  // The value help and the home page's key figures stay open to every user.
  EXPECT_EQ(get("/api/vh/gl", login("NOROLE")).status, 200);
  EXPECT_EQ(get("/api/kpi", login("NOROLE")).status, 200);
}

TEST_F(AccessOverHttp, OverwritingAClientNeedsItsAdministrator) {
  ASSERT_NE(post("/api/wizard", R"({"client":"302","mode":"empty","client_name":"Corso"})")
                .body.find("\"ok\":true"),
            std::string::npos);
  const std::string in302 = "sap-client: 302\r\n";
  ASSERT_EQ(tx("SU01", {{"id", "ADMIN"}, {"pwd", "Nuova-123"}}, login("ADMIN") + in302)["type"],
            "S");
  ASSERT_EQ(tx("BP", {{"name", "Cliente 302"}, {"cust", true}}, login("STUDENT") + in302)["type"],
            "S");
  const std::string body = R"({"client":"302","mode":"empty","overwrite":true})";
  for (const std::string& headers : {std::string(), login("ADMIN") + "X-ZB-Lang: en\r\n",
                                     login("STUDENT") + "X-ZB-Lang: en\r\n"}) {
    Reply r = post("/api/wizard?sap-language=en", body, headers);
    EXPECT_EQ(r.status, 403) << r.raw;
    EXPECT_EQ(r.body,
              "{\"error\":\"Client 302 exists: only a user of that client holding SAP_ALL may "
              "overwrite it\"}");
  }
  // Nothing of the client changed: its partner and the changed password are there.
  EXPECT_NE(
      get("/api/table/BUT000?sap-client=302", login("ADMIN", "Nuova-123")).body.find("Cliente 302"),
      std::string::npos);
  Reply allowed = post("/api/wizard", body, login("ADMIN", "Nuova-123"));
  EXPECT_NE(allowed.body.find("\"ok\":true"), std::string::npos) << allowed.raw;
  EXPECT_EQ(get("/api/table/BUT000?sap-client=302", login("ADMIN")).body.find("Cliente 302"),
            std::string::npos);
  // A client that does not exist is still created by anyone, as the login page's wizard does.
  EXPECT_NE(post("/api/wizard", R"({"client":"303","mode":"empty","overwrite":true})")
                .body.find("\"ok\":true"),
            std::string::npos);
}

TEST_F(AccessOverHttp, OnlyTheExactPasswordLogsOn) {
  const std::string pwd(kInitialPassword);
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string password;
    bool logs_on;
  } cases[] = {
      {"the password", pwd, true},
      {"one NUL after it", pwd + "\0"s, false},
      {"two NULs after it", pwd + "\0\0"s, false},
      {"NUL and more after it", pwd + "\0x"s, false},
      {"NUL before it", "\0"s + pwd, false},
      {"a blank after it", pwd + " ", false},
      {"cut short", pwd.substr(0, pwd.size() - 1), false},
  };
  const std::string soap = "/sap/bc/srt/scs_ext/sap/businesspartnerquery";
  const std::string envelope =
      "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'>"
      "<soapenv:Body><BusinessPartnerQuery><BusinessPartner>X</BusinessPartner>"
      "</BusinessPartnerQuery></soapenv:Body></soapenv:Envelope>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string auth = login("ADMIN", c.password);
    const int want = c.logs_on ? 200 : 401;
    EXPECT_EQ(post("/api/login", "", auth).status, want);
    EXPECT_EQ(get("/api/export", auth).status, want);
    EXPECT_EQ(get("/sap/opu/odata/sap/API_COMPANYCODE_SRV/A_CompanyCode", auth).status, want);
    Reply called = post(soap, envelope, auth + "Content-Type: text/xml\r\n");
    EXPECT_EQ(called.status == 401, !c.logs_on) << called.raw;
  }
  // Nor can such a password be set: it could never be told from the one without the NUL.
  json set =
      tx("SU01", {{"id", "ADMIN"}, {"pwd", pwd + "\0"s}}, login("ADMIN") + "X-ZB-Lang: en\r\n");
  EXPECT_EQ(set["message"], "Invalid value for pwd: \"" + pwd + "\\u0000\"");
}

TEST_F(AccessOverHttp, ARequestOfAReplacedClientsTabIsRefused) {
  ASSERT_NE(post("/api/wizard", R"({"client":"320","mode":"empty","client_name":"Corso A"})")
                .body.find("\"ok\":true"),
            std::string::npos);
  const std::string in320 = login("STUDENT") + "sap-client: 320\r\n";
  Reply logon = post("/api/login", "", in320);
  const std::string first = logon.header("x-zb-instance");
  ASSERT_FALSE(first.empty()) << logon.head;
  EXPECT_EQ(get("/api/ping?sap-client=320").header("x-zb-instance"), first);

  ASSERT_EQ(post("/api/client/delete", "", login("ADMIN") + "sap-client: 320\r\n").status, 200);
  ASSERT_NE(post("/api/wizard", R"({"client":"320","mode":"empty","client_name":"Corso B",)"
                                R"("company_code":"3030"})")
                .body.find("\"ok\":true"),
            std::string::npos);
  const std::string second = get("/api/ping?sap-client=320").header("x-zb-instance");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);

  // The tab of the first instance names it: nothing it sends runs in the second.
  const std::string posting =
      R"({"company":"3030","pdate":"2025-03-14","lines":[{"gl":"11000000","dc":"S","amt":"10"},)"
      R"({"gl":"11001000","dc":"H","amt":"10"}]})";
  Reply stale = post("/api/tx/FB50", posting,
                     in320 + "x-zb-instance: " + first + "\r\n" + "X-ZB-Lang: en\r\n");
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.header("x-zb-instance"), second);
  EXPECT_EQ(stale.body,
            "{\"error\":\"Client 320 was created again since you logged on: nothing was done. "
            "Log on again.\"}");
  EXPECT_EQ(get("/api/table/BKPF?sap-client=320", login("STUDENT")).body.find("100000000"),
            std::string::npos);
  // Reads are refused the same way; the current instance and a caller that names none are served.
  EXPECT_EQ(get("/api/meta", in320 + "x-zb-instance: " + first + "\r\n").status, 409);
  EXPECT_EQ(get("/api/meta", in320 + "x-zb-instance: " + second + "\r\n").status, 200);
  EXPECT_EQ(tx("FB50", json::parse(posting), in320 + "x-zb-instance: " + second + "\r\n")["type"],
            "S");
}

}  // namespace
