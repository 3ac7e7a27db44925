// The web client's JSON API on the real program: the logon and catalog replies, transactions that
// fail and one that is committed and read back after a restart, the export, the service
// directory, the table list, the views of a posted entry and the replies to routes that do not
// exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "http/api_server.h"
#include "registry/run.h"
#include "tx/catalog.h"
#include "tx/roles.h"
#include "util/json_write.h"
#include "util/password.h"

namespace {

using api_server::login;
using harness::Reply;
using nlohmann::json;

using ApiOverHttp = api_server::Running;

std::vector<std::string> keys_of(const json& object) {
  std::vector<std::string> out;
  for (const auto& [k, v] : object.items()) out.push_back(k);
  return out;
}

TEST_F(ApiOverHttp, LoginAndCatalogAnswerForTheLoggedOnUser) {
  Reply r = post("/api/login", "", login("student"));
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
  json body = json::parse(r.body);
  EXPECT_EQ(json_write(body), r.body);  // compact, keys in byte order
  EXPECT_EQ(keys_of(body),
            (std::vector<std::string>{"client", "client_name", "companies", "today", "user"}));
  EXPECT_EQ(body["client"], "100");
  EXPECT_EQ(body["client_name"], "Zelbo DEMO");
  EXPECT_EQ(body["today"].get<std::string>().size(), 10u);
  EXPECT_EQ(body["today"], json::parse(get("/api/ping").body)["today"]);
  EXPECT_EQ(keys_of(body["user"]), (std::vector<std::string>{"desc", "id", "name", "roles"}));
  EXPECT_EQ(body["user"]["id"], "STUDENT");
  ASSERT_FALSE(body["companies"].empty());
  EXPECT_EQ(keys_of(body["companies"][0]),
            (std::vector<std::string>{"city", "code", "country", "curr", "fm_active", "name",
                                      "plant", "porg", "sorg", "vat_rate"}));
  EXPECT_EQ(body["companies"][0]["code"], "1010");

  // The catalog is the one of the logged-on user's roles: a display-only user sees the same
  // codes, but is allowed fewer of them.
  auto roles = body["user"]["roles"].get<std::vector<std::string>>();
  Reply meta = get("/api/meta", login("STUDENT"));
  ASSERT_EQ(meta.status, 200);
  EXPECT_EQ(meta.body, json_write(catalog_json(roles)));
  Reply cfo = get("/api/meta", login("CFO"));
  ASSERT_EQ(cfo.status, 200);
  EXPECT_EQ(cfo.body, json_write(catalog_json({"SAP_BR_CFO"})));
  EXPECT_NE(cfo.body, meta.body);
}

TEST_F(ApiOverHttp, FailedTransactionsAnswerTypeEAndSaveNothing) {
  ASSERT_FALSE(tx_allowed({"SAP_BR_WAREHOUSE_CLERK"}, "BP"));
  std::string before = client_file();
  struct Case {
    const char* code;
    const char* user;
    const char* message;
  } cases[] = {
      {"nope", "STUDENT", "La transazione NOPE non esiste"},
      {"BP", "WAREHOUSE",
       "Nessuna autorizzazione per la transazione BP (utente WAREHOUSE, ruoli: "
       "SAP_BR_WAREHOUSE_CLERK)"},
  };
  for (const auto& c : cases) {
    Reply r = post(std::string("/api/tx/") + c.code, R"({"name":"Rossi SpA","cust":true})",
                   login(c.user));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "{\"calc\":[],\"docs\":[],\"message\":\"" + std::string(c.message) +
                          "\",\"tables\":[],\"type\":\"E\"}");
  }
  Reply en = post("/api/tx/nope?sap-language=en", "", login("STUDENT"));
  EXPECT_NE(en.body.find("Transaction NOPE does not exist"), std::string::npos) << en.body;
  EXPECT_EQ(client_file(), before);
}

TEST_F(ApiOverHttp, CommittedBusinessPartnerSurvivesARestart) {
  json r = tx("bp", {{"name", "Rossi SpA"}, {"cust", true}}, login("STUDENT"));
  ASSERT_EQ(r["type"], "S") << r;
  ASSERT_EQ(r["docs"].size(), 1u);
  EXPECT_EQ(r["docs"][0]["kind"], "BP");
  std::string id = r["docs"][0]["id"];

  auto saved = json::parse(client_file());
  bool found = false;
  for (const json& bp : saved["bps"]) found = found || (bp.is_object() && bp["id"] == id);
  EXPECT_TRUE(found) << "BP " << id << " not in the client file";

  restart();
  json progress = json::parse(get("/api/progress", login("STUDENT")).body);
  EXPECT_EQ(progress["by_student"], json::array({"BP"}));
  json again = tx("BP", {{"id", id}, {"name", "Rossi SpA"}, {"cust", true}}, login("STUDENT"));
  EXPECT_EQ(again["type"], "E");
  EXPECT_EQ(again["message"], "BP " + id + " esiste già");
}

// A supplier invoice in Italian and its payment in English over the real program: the texts of
// each language, the clearing kept in the saved file, and the supplier's list of items.
TEST_F(ApiOverHttp, InvoicePaidAndListedAsCleared) {
  json bp = tx("BP", {{"name", "Fornitore SpA"}, {"supp", true}}, login("STUDENT"));
  ASSERT_EQ(bp["type"], "S") << bp;
  const std::string supplier = bp["docs"][0]["id"];
  json inv =
      tx("FB60",
         {{"bp", supplier},
          {"pdate", "2025-03-10"},
          {"lines", json::array({{{"gl", "63000000"}, {"amt", "1.000,00"}, {"cc", "10101101"}}})}},
         login("STUDENT"));
  ASSERT_EQ(inv["type"], "S") << inv;
  EXPECT_EQ(inv["message"], "Documento 190000001 registrato nella società 1010");
  EXPECT_EQ(inv["calc"][2], "Totale documento = 1.000,00 + 220,00 = 1.220,00");

  harness::Reply paid =
      post("/api/tx/F-53?sap-language=en", json{{"bp", supplier}, {"pdate", "2025-03-20"}}.dump(),
           login("STUDENT"));
  json pay = json::parse(paid.body);
  EXPECT_EQ(pay["type"], "S") << pay;
  EXPECT_EQ(pay["message"], "Document 150000001 posted; 1 item cleared");
  EXPECT_EQ(pay["docs"], json::array({{{"id", "1010/150000001/2025"}, {"kind", "JE"}}}));

  const json saved = json::parse(client_file());
  EXPECT_EQ(saved["journal"][0]["lines"][0]["clr"], "150000001");
  EXPECT_EQ(saved["journal"][0]["lines"][0]["clr_date"], "2025-03-20");

  json list = tx("FBL1N", {{"key", supplier}, {"key_date", "2025-03-31"}, {"status", "cleared"}},
                 login("STUDENT"));
  ASSERT_EQ(list["type"], "I") << list;
  EXPECT_EQ(list["message"], "2 righe selezionate");
  EXPECT_EQ(list["data"], json({{"total", 0.0}}));
}

// BP stores the id it is given in upper case; every field that names the partner afterwards
// finds it by that id whatever the case typed, and keeps the id as stored, so the partner's
// items, orders and lists are one partner's.
TEST_F(ApiOverHttp, EveryFieldNamesAPartnerByItsStoredIdWhateverTheCase) {
  const struct {
    const char* code;
    json params;
    const char* type;
    const char* message;  // a part of it
  } steps[] = {
      {"BP",
       {{"id", "c-100"}, {"name", "Minuscolo Srl"}, {"cust", true}, {"supp", true}},
       "S",
       "Business Partner C-100 creato"},
      {"BPCH", {{"id", "c-100"}, {"city", "Lodi"}}, "S", "BP C-100 modificato"},
      {"FB60",
       {{"bp", "c-100"},
        {"pdate", "2025-03-10"},
        {"lines", json::array({{{"gl", "63000000"}, {"amt", 100}, {"cc", "10101101"}}})}},
       "S",
       "registrato"},
      {"FBL1N", {{"key", "c-100"}, {"key_date", "2025-03-31"}}, "I", "1 riga selezionata"},
      {"F110",
       {{"bp", "c-100"}, {"run_date", "2025-03-31"}, {"next_run", "2025-12-31"}},
       "S",
       "1 fornitore da pagare"},
      {"F-53", {{"bp", "c-100"}, {"pdate", "2025-03-20"}}, "S", "1 partita pareggiata"},
      {"FB70",
       {{"bp", "c-100"},
        {"pdate", "2025-03-12"},
        {"tax", "A0"},
        {"lines", json::array({{{"gl", "41000000"}, {"amt", 50}}})}},
       "S",
       "registrato"},
      {"FBL5N", {{"key", "c-100"}}, "I", "1 riga selezionata"},
      {"F-28", {{"bp", "c-100"}, {"pdate", "2025-03-25"}}, "S", "1 partita pareggiata"},
      {"MM01",
       {{"mtype", "HAWA"}, {"id", "ZB-P"}, {"desc", "Merce"}, {"price", 2}, {"sales", 3}},
       "S",
       "ZB-P"},
      {"ME21N",
       {{"supp", "c-100"}, {"items", json::array({{{"mat", "ZB-P"}, {"qty", 1}}})}},
       "S",
       "4500000001"},
      {"VA01",
       {{"cust", "c-100"}, {"items", json::array({{{"mat", "ZB-P"}, {"qty", 1}}})}},
       "S",
       ""},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.code);
    json r = tx(step.code, step.params, login("STUDENT"));
    EXPECT_EQ(r["type"], step.type) << r;
    EXPECT_NE(r["message"].get<std::string>().find(step.message), std::string::npos) << r;
  }
  const json saved = json::parse(client_file());
  ASSERT_EQ(saved["bps"].back()["id"], "C-100");
  EXPECT_EQ(saved["bps"].back()["city"], "Lodi");
  size_t partner_lines = 0;
  for (const json& entry : saved["journal"]) {
    for (const json& line : entry["lines"]) {
      if (line.value("bp", "").empty()) continue;
      ++partner_lines;
      EXPECT_EQ(line["bp"], "C-100") << entry["doc"];
    }
  }
  EXPECT_EQ(partner_lines, 4u);  // two invoices and their two payments
  EXPECT_EQ(saved["pos"].back()["supp"], "C-100");
  EXPECT_EQ(saved["sos"].back()["cust"], "C-100");
}

// The wizard's messages follow the one rule of every request: a language that begins with "en" is
// English, whichever of them a refusal comes from.
TEST_F(ApiOverHttp, TheWizardAnswersInTheRequestsLanguage) {
  const struct {
    const char* headers;
    const char* client;
    const char* error;
  } cases[] = {
      {"x-zb-lang: en-US\r\n", "100", "Client 100 already exists"},
      {"x-zb-lang: en-US\r\n", "20", "Client must be 3 digits (e.g. 200)"},
      {"Accept-Language: en-GB,en;q=0.9\r\n", "100", "Client 100 already exists"},
      {"x-zb-lang: it\r\n", "100", "Il client 100 esiste già"},
      {"x-zb-lang: it\r\n", "20", "Il client deve essere di 3 cifre (es. 200)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.headers) + c.client);
    Reply r = post("/api/wizard", json{{"client", c.client}}.dump(),
                   std::string("Content-Type: application/json\r\n") + c.headers);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(json::parse(r.body), json({{"error", c.error}}));
  }
}

TEST_F(ApiOverHttp, ExportIsTheClientFileForSapAllOnly) {
  // The fixture's file was written by hand with clear passwords; a committed change has the
  // program write it anew.
  ASSERT_EQ(tx("BP", {{"name", "Rossi SpA"}, {"cust", true}}, login("STUDENT"))["type"], "S");
  Reply r = get("/api/export", login("ADMIN"));
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.header("content-type"), "application/json");
  EXPECT_EQ(r.header("content-disposition"), "attachment; filename=\"zelbo-client-100.json\"");
  EXPECT_TRUE(r.body == client_file());
  EXPECT_EQ(r.body.find(std::string(kInitialPassword)), std::string::npos);
  json file = json::parse(r.body);
  ASSERT_FALSE(file["users"].empty());
  for (const json& u : file["users"]) {
    std::string pwd = u.is_object() ? u["pwd"].get<std::string>() : u[2].get<std::string>();
    EXPECT_TRUE(is_sealed_password(pwd)) << u;
  }

  for (const char* user : {"STUDENT", "CFO", "API_USER"}) {
    Reply refused = get("/api/export", login(user));
    EXPECT_EQ(refused.status, 403) << user;
    EXPECT_EQ(refused.body, "{\"error\":\"Solo ADMIN\"}") << user;
  }
  EXPECT_EQ(get("/api/export?sap-language=en", login("STUDENT")).body,
            "{\"error\":\"ADMIN only\"}");
  EXPECT_EQ(get("/api/export").status, 401);
}

TEST_F(ApiOverHttp, ServiceDirectoryNeedsNoLogin) {
  Reply r = get("/api/services");
  ASSERT_EQ(r.status, 200) << r.raw;
  json dir = json::parse(r.body);
  EXPECT_EQ(keys_of(dir), (std::vector<std::string>{"auth", "client_param", "odata", "soap"}));
  EXPECT_EQ(dir["auth"], "Basic API_USER / " + std::string(kInitialPassword));
  EXPECT_EQ(dir["client_param"], "sap-client");
  std::string base = "http://localhost:" + std::to_string(port);
  for (const json& s : dir["odata"])
    EXPECT_EQ(s["v2"], base + "/sap/opu/odata/sap/" + s["service"].get<std::string>());
  for (const json& s : dir["soap"]) EXPECT_EQ(s["wsdl"], s["url"].get<std::string>() + "?wsdl");
  // The user the directory names can log on with what it says.
  EXPECT_EQ(post("/api/login", "", login("API_USER")).status, 200);
}

TEST_F(ApiOverHttp, TableListNeedsLoginAndNamesTheBrowsersTables) {
  EXPECT_EQ(get("/api/tables").status, 401);
  Reply r = get("/api/tables", login("CFO"));
  ASSERT_EQ(r.status, 200);
  json tables = json::parse(r.body);
  ASSERT_TRUE(tables.is_array());
  EXPECT_EQ(tables.front(), (json{{"en", "Universal journal entry line items"},
                                  {"it", "Giornale universale (righe)"},
                                  {"name", "ACDOCA"}}));
  EXPECT_EQ(tables.back()["name"], "AUFK");
  std::set<std::string> names;
  for (const json& t : tables) names.insert(t["name"].get<std::string>());
  EXPECT_EQ(names.size(), tables.size());
  // The tables the list leaves out are served by name all the same.
  EXPECT_EQ(names.count("USR02"), 0u);
  EXPECT_EQ(get("/api/table/USR02", login("CFO")).status, 200);
}

TEST_F(ApiOverHttp, APostedEntryOpensInTheViewsWhichSaveNothing) {
  json posted = tx(
      "FB50",
      {{"company", "1010"},
       {"pdate", "2025-03-01"},  // in the periods of the client, whatever today is
       {"text", "Affitto"},
       {"lines", json::array({{{"gl", "63000000"}, {"amt", 100}, {"dc", "S"}, {"cc", "10101101"}},
                              {{"gl", "11001000"}, {"amt", 100}, {"dc", "H"}}})}},
      login("STUDENT"));
  ASSERT_EQ(posted["type"], "S") << posted;
  // The web client opens the document link of the result.
  ASSERT_EQ(posted["docs"][0]["id"], "1010/100000001/2025");
  std::string before = client_file();

  Reply doc = get("/api/doc/JE/1010/100000001", login("CFO") + "X-ZB-Lang: en\r\n");
  ASSERT_EQ(doc.status, 200) << doc.raw;
  json view = json::parse(doc.body);
  EXPECT_EQ(keys_of(view), (std::vector<std::string>{"flow", "header", "tables", "title"}));
  EXPECT_EQ(view["title"], "Journal entry 100000001 – 1010 2025");
  EXPECT_EQ(view["tables"][0]["rows"][1]["amt"], -100.0);

  Reply missing = get("/api/doc/JE/1010/100000009?sap-language=en", login("CFO"));
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "{\"error\":\"Document not found\"}");
  // A "+" in a path is itself: "+2024" names 2024 alone, whether sent bare or encoded.
  EXPECT_EQ(get("/api/doc/JE/1010/100000001/+2025", login("CFO")).status, 200);
  EXPECT_EQ(get("/api/doc/JE/1010/100000001/+2024", login("CFO")).status, 404);
  EXPECT_EQ(get("/api/doc/JE/1010/100000001/%2B2024", login("CFO")).status, 404);

  Reply table = get("/api/table/acdoca?top=1", login("CFO"));
  ASSERT_EQ(table.status, 200);
  EXPECT_EQ(json::parse(table.body)["rows"].size(), 1u);

  Reply vh = get("/api/vh/je?q=affitto", login("CFO"));
  ASSERT_EQ(vh.status, 200);
  EXPECT_EQ(json::parse(vh.body)[0]["k"], "1010/100000001/2025");

  Reply kpi = get("/api/kpi", login("CFO"));
  ASSERT_EQ(kpi.status, 200) << kpi.raw;
  json figures = json::parse(kpi.body);
  EXPECT_EQ(json_write(figures), kpi.body);
  EXPECT_EQ(keys_of(figures),
            (std::vector<std::string>{"ap_open", "ar_open", "ar_overdue", "bank", "company",
                                      "counts", "expenses", "months", "profit", "revenue",
                                      "stock_value", "todos", "year"}));
  EXPECT_EQ(figures["bank"], -100.0);
  EXPECT_EQ(figures["counts"]["docs"], 1);

  EXPECT_EQ(client_file(), before);
}

// The web client asks for its tables' rows as lists of values in the columns' order, and for its
// text in characters of one byte; every other caller keeps the reply it has, byte for byte,
// whatever else the query holds.
TEST_F(ApiOverHttp, RowsAsArraysCarryTheValuesOfTheRowsAsObjects) {
  for (const char* amount : {"100", "2500.5"}) {
    json posted =
        tx("FB50",
           {{"company", "1010"},
            {"pdate", "2025-03-01"},
            {"text", "Affitto"},
            {"lines",
             json::array({{{"gl", "63000000"}, {"amt", amount}, {"dc", "S"}, {"cc", "10101101"}},
                          {{"gl", "11001000"}, {"amt", amount}, {"dc", "H"}}})}},
           login("STUDENT"));
    ASSERT_EQ(posted["type"], "S") << posted;
  }
  struct Case {
    const char* code;
    const char* params;
    size_t rows;  // of the first table, at least
  } cases[] = {{"FBL3N", "{}", 4},
               {"FBL3N", R"({"gl":"63000000"})", 2},
               {"F.01", "{}", 2},
               {"nope", "{}", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.params);
    std::string path = std::string("/api/tx/") + c.code;
    Reply plain = post(path, c.params, login("CFO"));
    ASSERT_EQ(plain.status, 200);
    for (const char* other :
         {"?rows=objects", "?rows=ARRAYS", "?rows", "?sap-client=100&row=arrays"})
      EXPECT_EQ(post(path + other, c.params, login("CFO")).body, plain.body) << other;
    Reply compact = post(path + "?sap-client=100&rows=arrays", c.params, login("CFO"));
    ASSERT_EQ(compact.status, 200);
    json objects = json::parse(plain.body);
    json arrays = json::parse(compact.body);
    // No character beyond U+00FF but as an escape (the status markers, the legend's), so that the
    // browser holds the text at one byte a character.
    EXPECT_EQ(std::count_if(compact.body.begin(), compact.body.end(),
                            [](char b) { return static_cast<unsigned char>(b) >= 0xC4; }),
              0);
    ASSERT_EQ(arrays["tables"].size(), objects["tables"].size());
    EXPECT_GE(objects["tables"].empty() ? 0 : objects["tables"][0]["rows"].size(), c.rows);
    for (size_t t = 0; t < objects["tables"].size(); ++t) {
      json& mine = arrays["tables"][t];
      const json& theirs = objects["tables"][t];
      EXPECT_EQ(mine["cols"], theirs["cols"]);
      EXPECT_EQ(mine["title"], theirs["title"]);
      ASSERT_EQ(mine["rows"].size(), theirs["rows"].size());
      for (size_t i = 0; i < theirs["rows"].size(); ++i) {
        const json& row = theirs["rows"][i];
        json values = json::array();
        for (const json& col : theirs["cols"]) values.push_back(row.value(col["k"], json()));
        EXPECT_EQ(mine["rows"][i], values) << row;
      }
      mine["rows"] = theirs["rows"];
    }
    // Apart from the rows' form, the two replies are one.
    EXPECT_EQ(json_write(arrays), plain.body);
  }
}

TEST_F(ApiOverHttp, RoutesThatDoNotExist) {
  struct Case {
    const char* method;
    const char* target;
    std::string headers;
    int status;
    const char* body;
  } cases[] = {
      {"GET", "/api/nothing", "", 401,
       "{\"error\":\"Autenticazione richiesta (utente/password)\"}"},
      {"GET", "/api/nothing", login("STUDENT"), 404, "{\"error\":\"unknown api\"}"},
      {"PUT", "/api/login", login("STUDENT"), 404, "{\"error\":\"unknown api\"}"},
      {"get", "/api/kpi", login("STUDENT"), 404, "{\"error\":\"unknown api\"}"},
      {"GET", "/api/", "", 404, "{\"error\":\"not found\"}"},
      {"GET", "/sap/other", login("STUDENT"), 404, "{\"error\":\"not found\"}"},
  };
  for (const auto& c : cases) {
    Reply r = harness::request(port, c.method, c.target, "", c.headers);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(r.body, c.body) << c.method << " " << c.target;
  }
  Reply ping = harness::request(port, "DELETE", "/api/ping//");
  EXPECT_EQ(ping.status, 200);
  EXPECT_EQ(ping.header("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(keys_of(json::parse(ping.body)),
            (std::vector<std::string>{"client", "name", "ok", "today"}));
}

}  // namespace
