// The JSON API dispatcher in-process, on a client made by client creation: routing on the
// normalised path and the exact method, the language flag, the changed flag of transactions, the
// export, and the SOAP gate and the service directory over small tables of their own.
#include "api/api.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <span>

#include "http/soap_util.h"
#include "model/reader.h"
#include "model/valuation.h"
#include "registry/run.h"
#include "seed/client.h"
#include "support/credentials.h"
#include "support/lang_scope.h"
#include "tx/roles.h"
#include "util/json_write.h"
#include "util/password.h"
#include "util/text.h"

namespace {

using nlohmann::json;

// An empty client as the wizard makes it; its users still hold the initial password in the
// clear, as they do before the client store first seals them.
State demo() {
  // The client is created once, on the first call, and always in Italian, so the language a test
  // happens to run in cannot leak into the data it starts from.
  static const State made = [] {
    LangScope it(Lang::it);
    auto s = create_client({{"client", "100"}, {"client_name", "Demo"}, {"mode", "empty"}},
                           "2025-03-01");
    EXPECT_TRUE(s) << s.error();
    return s ? *s : State{};
  }();
  // Handing out a clone lets a test post documents without the next one seeing them.
  return clone_state(made);
}

// Works for the users of the demo client because they still have the initial password. Tests pass
// ids in either case, such as "admin" or "ADMIN".
HeaderList as(std::string_view user) {
  return {{"authorization", credentials::basic(user, kInitialPassword)}};
}

// Splits the target at the first question mark and decodes the path alone. For
// "/api/table/acdoca?top=1" the path is "/api/table/acdoca" and the query stays raw as "top=1",
// because its decoding belongs to the code that reads the parameters.
Request request(std::string method, const std::string& target, HeaderList headers = {},
                std::string body = "") {
  Request r;
  r.method = std::move(method);
  size_t q = target.find('?');
  // Without a question mark q is npos, and substr then takes the whole target.
  r.path = path_decode(target.substr(0, q));
  if (q != std::string::npos) r.query = target.substr(q + 1);
  r.headers = std::move(headers);
  r.body = std::move(body);
  // Fixed date and time keep document years, due dates and log entries the same on every run.
  r.today = "2025-03-01";
  r.now = "2025-03-01T10:00:00";
  r.base_url = "http://localhost:4300";
  return r;
}

// Compares the name exactly, so a header must be written in lower case to be found. With no such
// header the result is empty, which fails any comparison with a real type.
std::string content_type(const Response& r) {
  for (const auto& [name, value] : r.headers)
    if (name == "content-type") return value;
  return {};
}

// One transaction over POST /api/tx: who runs it, in which language, and what comes back.
struct TxStep {
  const char *user, *code, *body, *lang;
  const char* type;
  const char* message;  // the start of it
  bool changed;
};

// GoogleTest builds a new fixture for each test, so each starts in Italian with its own copy of
// the demo client. Within one test the calls share that state, and later calls see what earlier
// ones posted.
struct DispatchTest : ::testing::Test {
  LangScope lang{Lang::it};
  State state = demo();
  Response call(std::string method, const std::string& target, HeaderList headers = {},
                std::string body = "") {
    return dispatch_api(state,
                        request(std::move(method), target, std::move(headers), std::move(body)));
  }
  // Runs the steps in order on the fixture's client.
  void run_steps(std::span<const TxStep> steps) {
    // The steps depend on one another: document numbers in later bodies are those that earlier
    // steps produced. Inserting or moving a step shifts the numbers that follow.
    for (const TxStep& c : steps) {
      SCOPED_TRACE(std::string(c.code) + " " + c.body);
      HeaderList headers = as(c.user);
      headers.push_back({"x-zb-lang", c.lang});
      Response r = call("POST", std::string("/api/tx/") + c.code, headers, c.body);
      // A refused transaction also answers 200, with type "E" in the body. Another status means
      // the request never got as far as a transaction reply, so the remaining steps are abandoned.
      ASSERT_EQ(r.status, 200);
      json reply = json::parse(r.body);
      EXPECT_EQ(reply["type"], c.type);
      // A result of 0 from rfind with position 0 means the message starts with the expected text,
      // which lets a step give only the beginning.
      EXPECT_EQ(reply["message"].get<std::string>().rfind(c.message, 0), 0u) << reply["message"];
      EXPECT_EQ(r.changed, c.changed);
    }
  }
};

TEST_F(DispatchTest, RoutesByNormalisedPathAndExactMethod) {
  // The two 404 bodies separate two cases. This one is for a path below /api that a logged-in user
  // asks for and no route serves; without credentials the same path gives 401, so the login check
  // comes first.
  const std::string unknown = "{\"error\":\"unknown api\"}";
  // This one is for a path outside the API or for the bare "/api/", and it needs no login.
  const std::string not_found = "{\"error\":\"not found\"}";
  // Trailing slashes are dropped, but an empty segment inside, as in "/api/tx//BP", is not. Ping
  // answers even to DELETE, while elsewhere the method counts to the letter: "get" finds nothing.
  // The path is case-sensitive too, so "/api/META" is unknown.
  struct Case {
    const char* method;
    const char* target;
    const char* user;  // nullptr: no credentials
    uint16_t status;
    std::string body;  // a part of the body that must be there
  } cases[] = {
      {"GET", "/api/ping", nullptr, 200,
       "{\"client\":\"100\",\"name\":\"Demo\",\"ok\":true,\"today\":\"2025-03-01\"}"},
      {"DELETE", "/api/ping///", nullptr, 200, "\"ok\":true"},
      {"GET", "/api/users/", nullptr, 200, "\"users\":[{"},
      {"GET", "/api/", nullptr, 404, not_found},
      {"GET", "/sap/other", nullptr, 404, not_found},
      {"GET", "/api/nothing", nullptr, 401, "Autenticazione richiesta"},
      {"GET", "/api/nothing", "STUDENT", 404, unknown},
      {"PUT", "/api/login", "STUDENT", 404, unknown},
      {"get", "/api/meta", "STUDENT", 404, unknown},
      {"GET", "/api/META", "STUDENT", 404, unknown},
      {"GET", "/api/meta/x", "STUDENT", 404, unknown},
      {"GET", "/api/vh/co/x", "STUDENT", 404, unknown},
      {"GET", "/api/tx/BP", "STUDENT", 404, unknown},
      {"POST", "/api/tx", "STUDENT", 404, unknown},
      {"POST", "/api/tx//BP", "STUDENT", 404, unknown},
      {"GET", "/api/login", "STUDENT", 200, "\"user\":{\"desc\":"},
      {"POST", "/api/login/", "student", 200, "\"id\":\"STUDENT\""},
      {"GET", "/api//api/login", "STUDENT", 200, "\"user\":{"},
      {"GET", "/api/tables", "STUDENT", 200, "{\"en\":\"Universal journal entry line items\","},
      {"GET", "/api/progress", "STUDENT", 200, "{\"by_student\":[],"},
      {"GET", "/api/export", "STUDENT", 403, "{\"error\":\"Solo ADMIN\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    Response r = call(c.method, c.target, c.user ? as(c.user) : HeaderList{});
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.body.find(c.body), std::string::npos) << r.body;
    // None of these requests runs a transaction, so none may report a change that would have to be
    // saved.
    EXPECT_FALSE(r.changed);
    // The 401 answer is the one case whose content type carries no charset.
    EXPECT_EQ(content_type(r),
              c.status == 401 ? "application/json" : "application/json; charset=utf-8");
  }
}

TEST_F(DispatchTest, UsersAndLoginNeverShowPasswords) {
  // The raw body is searched, so a password field or value would be found at any depth of the
  // JSON.
  for (Response r : {call("GET", "/api/users"), call("POST", "/api/login", as("ADMIN"))}) {
    EXPECT_EQ(r.body.find("pwd"), std::string::npos);
    EXPECT_EQ(r.body.find(std::string(kInitialPassword)), std::string::npos);
  }
  // The id in the credentials is in lower case, yet the reply must name the user as ADMIN.
  json login = json::parse(call("POST", "/api/login", as("admin")).body);
  const User* admin = nullptr;
  for (const User& u : state.users)
    if (u.id == "ADMIN") admin = &u;
  ASSERT_TRUE(admin);
  // Comparing the whole object also excludes additional fields, which separate checks of single
  // fields would let through.
  EXPECT_EQ(login["user"], (json{{"desc", admin->desc},
                                 {"id", "ADMIN"},
                                 {"name", admin->name},
                                 {"roles", json::array({"SAP_ALL"})}}));
  EXPECT_EQ(login["client_name"], "Demo");
  ASSERT_FALSE(state.companies.empty());
  const Company& c = state.companies.front();
  const json& first = login["companies"][0];
  EXPECT_EQ(first["code"], c.code);
  EXPECT_EQ(first["curr"], c.curr);
  EXPECT_EQ(first["fm_active"], c.fm_active);
  EXPECT_EQ(first["vat_rate"], c.vat_rate);
}

// The refusal of an export to STUDENT serves as a probe, because its text differs between the
// languages.
TEST_F(DispatchTest, LanguageFlagFollowsTheRequest) {
  // The value must be a full code: "EN" counts and "e" does not, while the header "En-GB" is
  // accepted whatever its case. A language in the query settles the matter even when it is not
  // English: with "de" there, an accept-language of "en-US" is no longer consulted and the answer
  // is Italian.
  struct Case {
    const char* query;
    HeaderList headers;
    bool english;
  } cases[] = {
      {"", {}, false},
      {"?sap-language=EN", {}, true},
      {"?sap-language=e", {}, false},
      {"?sap-language=de", {{"accept-language", "en-US"}}, false},
      {"", {{"x-zb-lang", "En-GB"}}, true},
      {"", {{"accept-language", "en-US,en"}}, true},
      {"", {{"accept-language", "de-DE"}}, false},
  };
  for (const auto& c : cases) {
    HeaderList headers = c.headers;
    headers.push_back(as("STUDENT").front());
    Response r = call("GET", std::string("/api/export") + c.query, headers);
    EXPECT_EQ(r.body, c.english ? "{\"error\":\"ADMIN only\"}" : "{\"error\":\"Solo ADMIN\"}")
        << c.query;
    // The choice outlasts the call, so each request has to set it anew. A case that expects
    // Italian after an English one would otherwise inherit English.
    EXPECT_EQ(current_lang(), c.english ? Lang::en : Lang::it);
  }
}

TEST_F(DispatchTest, TransactionsChangeTheClientOnlyWhenCommitted) {
  // These two checks state what the table relies on. If the role catalog changes, the test stops
  // here and not at a refusal that is harder to understand.
  ASSERT_TRUE(tx_allowed({"SAP_BR_AP_ACCOUNTANT"}, "BP"));
  ASSERT_FALSE(tx_allowed({"SAP_BR_WAREHOUSE_CLERK"}, "BP"));
  const std::string bp = "{\"name\":\"Rossi SpA\",\"cust\":true}";
  // The expected outcomes fall into three groups: type "S" creates a partner, type "I" with a
  // change saves only progress, and a false flag means that nothing at all was touched.
  struct Case {
    const char* target;
    std::string body;
    const char* user;
    std::string type;
    bool changed;
    std::string message;  // a part of it, for failures
  } cases[] = {
      {"/api/tx/bp", bp, "STUDENT", "S", true, ""},
      // The code is decoded once, with the path: %62 is "b", and %2562 the code "%62P".
      {"/api/tx/%62P", bp, "STUDENT", "S", true, ""},
      {"/api/tx/%2562P", bp, "STUDENT", "E", false, "La transazione %62P non esiste"},
      {"/api/tx/BP", "  " + bp + "\n", "STUDENT", "S", true, ""},
      // A body that is not exactly one JSON value runs with no parameters at all.
      {"/api/tx/BP", "", "STUDENT", "E", false, "Nome"},
      {"/api/tx/BP", bp + " x", "STUDENT", "E", false, "Nome"},
      {"/api/tx/BP", "{\"name\":", "STUDENT", "E", false, "Nome"},
      // A report changes the client only by its user's progress, the first time.
      {"/api/tx/UKM_BP", "", "STUDENT", "I", true, ""},
      {"/api/tx/UKM_BP", "", "STUDENT", "I", false, ""},
      {"/api/tx/nope", bp, "STUDENT", "E", false, "La transazione NOPE non esiste"},
      {"/api/tx/BP", bp, "WAREHOUSE", "E", false,
       "Nessuna autorizzazione per la transazione BP (utente WAREHOUSE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.body);
    // The snapshot is taken anew for each case, since the state keeps the partners created by the
    // cases before it.
    State before = clone_state(state);
    Response r = call("POST", c.target, as(c.user), c.body);
    ASSERT_EQ(r.status, 200);
    json reply = json::parse(r.body);
    EXPECT_EQ(reply["type"], c.type);
    EXPECT_EQ(r.changed, c.changed);
    if (c.changed && c.type == "S") {
      // Exactly one partner more, and a log entry under the normalised code BP, even when the path
      // said "bp" or "%62P".
      EXPECT_EQ(state.bps.size(), before.bps.size() + 1);
      EXPECT_EQ(state.log.back().tx, "BP");
    } else if (c.changed) {
      // The first run of a report sets the changed flag although partners and log are the same.
      // What differs is the progress, so only these two are compared here.
      EXPECT_EQ(state.bps, before.bps);
      EXPECT_EQ(state.log, before.log);
    } else {
      // Compares the complete state, so a refusal that left even a progress mark behind would
      // fail.
      EXPECT_TRUE(state == before);
    }
    if (c.type == "E") {
      EXPECT_NE(reply["message"].get<std::string>().find(c.message), std::string::npos)
          << reply["message"];
      // A refusal has the same keys as a success, with empty lists. The message is taken from the
      // reply itself because the line above has already checked it.
      EXPECT_EQ(r.body, json_write({{"calc", json::array()},
                                    {"docs", json::array()},
                                    {"message", reply["message"]},
                                    {"tables", json::array()},
                                    {"type", "E"}}));
    }
  }
}

// Materials from purchase to stock, each step by the role that does it and in the language its
// request asks for; the stock lists read the client and leave it unchanged.
TEST_F(DispatchTest, PurchaseToStockOverTheApi) {
  // The order gives no price, so the 12.50 of the material applies. The second receipt is refused
  // because the first took all 4 pieces, and it must leave no trace. The two stock lists report a
  // change because each is that user's first run of the report.
  const TxStep steps[] = {
      {"BUYER", "MM01", R"({"mtype":"hawa","desc":"Valvola","price":"12,50"})", "it", "S",
       "Materiale TG101 creato", true},
      {"BUYER", "BP", R"({"name":"Forniture Rossi","supp":true})", "en", "S",
       "Business partner 10300001 created", true},
      {"BUYER", "ME21N", R"({"supp":"10300001","items":[{"mat":"TG101","qty":4}]})", "en", "S",
       "Standard PO 4500000001 created", true},
      {"WAREHOUSE", "MIGO", R"({"mvt":"101","po":"4500000001"})", "it", "S",
       "Documento materiale 4900000001 registrato", true},
      {"WAREHOUSE", "MIGO", R"({"mvt":"101","po":"4500000001"})", "en", "E",
       "No quantity to receive: PO already fully received", false},
      {"WAREHOUSE", "MMBE", R"({"material":"TG101"})", "en", "I", "1 row selected", true},
      {"WAREHOUSE", "MB51", "{}", "it", "I", "1 riga selezionata", true},
      {"WAREHOUSE", "MM01", R"({"mtype":"ROH","desc":"x"})", "it", "E",
       "Nessuna autorizzazione per la transazione MM01", false},
  };
  run_steps(steps);
  // One receipt of 4 pieces. A second one wrongly accepted would show 8 here.
  EXPECT_EQ(state.stock, (std::vector<Stock>{{"TG101", "1010", "0001", 4}}));
  // The last journal entry is that of the goods receipt, as nothing after it posts: 4 pieces at
  // 12.50 make 50.
  EXPECT_EQ(state.journal.back().lines.at(0).amt, 50);
}

// From the supplier's invoice to the customer's, each step by the role that does it and in the
// language its request asks for.
TEST_F(DispatchTest, InvoiceVerificationAndOrderToCashOverTheApi) {
  // The invoice asks 30 for goods ordered at 4 times 5, which is 20. The difference gives the
  // warning and the payment block, which MRBR with "*" then lifts. Delivery must come before
  // billing, and billing before its cancellation, because each step names the document of the one
  // before.
  const TxStep steps[] = {
      {"BUYER", "MM01", R"({"mtype":"HAWA","desc":"Valvola","price":5,"sales":"8,00"})", "it", "S",
       "Materiale TG101 creato", true},
      {"BUYER", "BP", R"({"name":"Forniture Rossi","supp":true})", "en", "S",
       "Business partner 10300001 created", true},
      {"BUYER", "ME21N", R"({"supp":"10300001","items":[{"mat":"TG101","qty":4,"price":5}]})", "en",
       "S", "Standard PO 4500000001 created", true},
      {"WAREHOUSE", "MIGO", R"({"mvt":"101","po":"4500000001"})", "it", "S",
       "Documento materiale 4900000001 registrato", true},
      {"AP_ACC", "MIRO", R"({"po":"4500000001","items":[{"item":"10","qty":4,"amount":"30"}]})",
       "en", "W", "Document 510000001 created (blocked for payment)", true},
      {"AP_ACC", "MRBR", R"({"doc":"*"})", "it", "S", "1 fattura sbloccata", true},
      {"SALES", "BP", R"({"name":"Cliente Bianchi","cust":true})", "en", "S",
       "Business partner 10300002 created", true},
      {"SALES", "VA01", R"({"cust":"10300002","items":[{"mat":"TG101","qty":"3"}]})", "it", "S",
       "Ordine standard 1 salvato", true},
      {"SALES", "VL01N", R"({"so":"1"})", "en", "S",
       "Delivery 80000001 created and goods issue posted", true},
      {"SALES", "VF01", R"({"dlv":"80000001"})", "it", "S",
       "Fattura 90000001 salvata, documento contabile 900000001", true},
      {"SALES", "VF11", R"({"bill":"90000001"})", "en", "S",
       "Billing document 90000001 cancelled (document 900000002)", true},
      {"SALES", "VA05", "{}", "it", "I", "1 riga selezionata", true},
      {"WAREHOUSE", "VA01", R"({"cust":"10300002"})", "it", "E",
       "Nessuna autorizzazione per la transazione VA01", false},
  };
  run_steps(steps);
  // Of the 4 pieces received 3 were delivered. Cancelling the bill does not bring them back, so 1
  // remains.
  EXPECT_EQ(state.stock, (std::vector<Stock>{{"TG101", "1010", "0001", 1}}));
  // The receipt put 4 pieces in stock at 20 in value. The invoice adds its difference of 10 while
  // all 4 are still there, so the price becomes 30 / 4 = 7.5, and the later delivery does not
  // alter it.
  EXPECT_EQ(moving_price(state.materials.back(), "1010"), 7.5);
}

// The closing transactions and funds management over the API, each by the role that runs it and
// in the language its request asks for: a supplier paid by the payment run and the bank, a
// customer dunned and collected, an accrual reversed, the valuation, and the budget with an
// earmark consumed by a commitment; the availability report reads the client and leaves it.
TEST_F(DispatchTest, ClosingAndFundsOverTheApi) {
  // The payment run is called first as a proposal, which pays nothing, and then with execute,
  // which posts 1,220.00. The bank statement line of -1220 follows it, since it settles that
  // payment. The accrual is reversed by F.81, and for this reason FB08 on the same document is
  // refused with the number of the reversal. The CFO may read the availability report but not post
  // a budget.
  const TxStep steps[] = {
      {"AP_ACC", "BP", R"({"name":"Fornitore SpA","supp":true})", "en", "S",
       "Business partner 10300001 created", true},
      {"AP_ACC", "FB60",
       R"({"bp":"10300001","tax":"V0","lines":[{"gl":"63000000","amt":"1.220,00","cc":"10101101"}]})",
       "it", "S", "Documento 190000001 registrato nella società 1010", true},
      {"AP_ACC", "F110", R"({"next_run":"2025-04-01"})", "it", "S",
       "Proposta creata: 1 fornitore da pagare (esecuzione non effettuata)", true},
      {"AP_ACC", "F110", R"({"next_run":"2025-04-01","execute":true})", "en", "S",
       "Run F110: 1 payment for 1,220.00 posted", true},
      {"GL_ACC", "FF67", R"({"lines":[{"amt":-1220}]})", "en", "S",
       "Bank statement processed: 1 document posted", true},
      {"AR_ACC", "BP", R"({"name":"Cliente SpA","cust":true})", "en", "S",
       "Business partner 10300002 created", true},
      {"AR_ACC", "FB70",
       R"({"bp":"10300002","tax":"A0","ref":"SO-1","lines":[{"gl":"41000000","amt":500}]})", "it",
       "S", "Documento 180000001 registrato nella società 1010", true},
      {"AR_ACC", "F150", R"({"run_date":"2025-04-15"})", "it", "S",
       "Sollecito 1 eseguito: 1 lettera", true},
      {"AR_ACC", "FF67", R"({"lines":[{"amt":"500,00","ref":"SO-1"}]})", "it", "S",
       "Estratto conto elaborato: 1 documento registrato", true},
      {"AR_ACC", "BPCH", R"({"id":"10300002","pay_block":true})", "en", "S", "BP 10300002 changed",
       true},
      {"GL_ACC", "FBS1",
       R"({"rev_date":"2025-04-01","lines":[{"gl":"63000000","amt":100,"cc":"10101101"},{"gl":"11001000","amt":100,"dc":"H"}]})",
       "it", "S", "Documento 100000002 registrato nella società 1010", true},
      {"GL_ACC", "F.81", R"({"key_date":"2025-04-30"})", "en", "S", "1 accrual reversed", true},
      {"GL_ACC", "FB08", R"({"doc":"100000002"})", "en", "E",
       "Document already reversed with 100000003", false},
      {"GL_ACC", "FAGL_FCV", R"({"key_date":"2025-03-31"})", "it", "I", "0 righe selezionate",
       true},
      {"BUDGET", "FMBB", R"({"fc":"FC-ADM","ci":"GODIMENTO","amount":5000})", "it", "S",
       "Documento di budget 50000001 registrato", true},
      {"BUDGET", "FMX1", R"({"fc":"FC-ADM","ci":"GODIMENTO","amount":1000})", "en", "S",
       "Earmarked funds 6000000001 posted", true},
      {"BUDGET", "FMZ1", R"({"ref_doc":"6000000001","amount":400})", "it", "S",
       "Impegno 6100000001 registrato", true},
      {"BUDGET", "FMRP", "{}", "en", "I", "1 row selected", true},
      {"CFO", "FMRP", "{}", "it", "I", "1 riga selezionata", true},
      {"CFO", "FMBB", R"({"fc":"FC-ADM","ci":"GODIMENTO","amount":1})", "it", "E",
       "Nessuna autorizzazione per la transazione FMBB", false},
  };
  run_steps(steps);
  EXPECT_EQ(state.dunning.size(), 1u);
  // The customer was created after the supplier, so it is the last partner and the one BPCH
  // blocked.
  EXPECT_TRUE(state.bps.back().pay_block);
  // Paid and collected: the bank holds the receipt less the payment, nothing is in transit.
  double bank = 0, transit = 0;
  // Amounts are signed in the journal, so adding the lines of an account gives its balance. The
  // accrual credits 100 to 11001000 as well, but its reversal puts the 100 back, so it does not
  // show in the total of -720.
  for (const JDoc& d : state.journal) {
    for (const Line& l : d.lines) {
      if (l.gl == "11001000") bank += l.amt;
      if (l.gl == "11001010") transit += l.amt;
    }
  }
  EXPECT_DOUBLE_EQ(bank, 500 - 1220);
  EXPECT_DOUBLE_EQ(transit, 0);
  // The earmark was posted before the commitment and is the first entry. Of its 1000 the
  // commitment used 400.
  EXPECT_EQ(state.commits.front().consumed, 400);
}

TEST_F(DispatchTest, AssetsControllingAndPayrollOverTheApi) {
  // The depreciation for period 2 runs three times: as a test that posts nothing, then for real,
  // then again to find nothing left. The test run is the user's first use of AFAB, so the repeat
  // has neither a posting nor new progress to save and reports no change. Retirement comes last,
  // as it needs the posted values.
  const TxStep steps[] = {
      {"ASSET_ACC", "AS01", R"({"cls":"3200","cc":"10101102","desc":"Server","life_m":"36"})", "en",
       "S", "Asset 100001-0 created", true},
      {"ASSET_ACC", "ABZON", R"({"asset":"100001","amount":"3.600,00","pdate":"2025-01-10"})", "it",
       "S", "Cespite 100001 acquisito: documento 200000001", true},
      {"ASSET_ACC", "AFAB", R"({"period":2,"test":true})", "en", "I", "Test run: nothing posted",
       true},
      {"ASSET_ACC", "AFAB", R"({"period":2})", "it", "S",
       "Ammortamenti registrati con documento 210000001", true},
      {"ASSET_ACC", "AFAB", R"({"period":2})", "en", "I", "No depreciation to post (repeat run?)",
       false},
      {"ASSET_ACC", "AFAB", R"({"period":13})", "en", "E",
       "Period 13 is not valid: enter a month from 1 to 12", false},
      {"ASSET_ACC", "ABAVN", R"({"asset":"100001"})", "en", "S",
       "Asset 100001 retired: document 200000002", true},
      {"CONTROLLER", "KO01", R"({"text":"Fiera","settle_to":"10101202"})", "it", "S",
       "Ordine interno 400001 creato e rilasciato", true},
      {"CONTROLLER", "KO88", R"({"order":"400001"})", "en", "W", "No balance to settle", true},
      {"CONTROLLER", "KSU5", R"({"cycle":"fac1010","period":3})", "it", "I",
       "Nessun costo da ripartire", true},
      {"HR", "PA30", R"({"name":"Anna Rossi","cc":"10101101","gross":"3.000,00"})", "en", "S",
       "Hiring saved: personnel number 50000001", true},
      {"HR", "PA20", "{}", "it", "I", "1 riga selezionata", true},
      {"HR", "PC00", R"({"period":3})", "it", "S",
       "Payroll eseguito per 1 dipendente, registrato con documento 230000001", true},
      {"HR", "PC00", R"({"period":3})", "en", "E", "Payroll 3/2025 already run and posted", false},
  };
  // A run that changed nothing is still a run the activity log records.
  run_steps(steps);
  // 3,600.00 over 36 months, January and February: 200.00 depreciated before the scrapping.
  EXPECT_EQ(state.assets.front().accum, 200);
  // Retiring marks the asset but keeps it in the list, with its accumulated depreciation still
  // readable.
  EXPECT_TRUE(state.assets.front().retired);
  // Payroll for period 3 was requested twice, and the refused repeat must not add a second run.
  EXPECT_EQ(state.payrolls.size(), 1u);
}

// The reports over the API, each by a role that may run it and in the language its request asks
// for: none changes the books, a user's first run of one is saved in that user's progress, and a
// refusal is an error like any other.
TEST_F(DispatchTest, ReportsOverTheApi) {
  // FF7A runs twice for the same user, in Italian and then in English. Only the first reports a
  // change, so progress does not depend on the language. The asset has to be created before AW01N
  // can show it, while 100009 was never created and gives an error. KE30 runs for the controller
  // and is refused to the buyer.
  const TxStep steps[] = {
      {"AP_ACC", "FF7A", "{}", "it", "I", "6 righe selezionate", true},
      {"AP_ACC", "FF7A", "{}", "en", "I", "6 rows selected", false},
      {"ASSET_ACC", "AS01", R"({"cls":"3200","cc":"10101102","desc":"Server"})", "en", "S",
       "Asset 100001", true},
      {"ASSET_ACC", "AW01N", R"({"asset":"100001"})", "it", "I", "0 righe selezionate", true},
      {"ASSET_ACC", "AW01N", R"({"asset":"100009"})", "en", "E", "Asset 100009 does not exist",
       false},
      {"ASSET_ACC", "AR02", R"({"year":"2025"})", "en", "I", "1 row selected", true},
      {"CONTROLLER", "KSB1", "{}", "en", "I", "0 rows selected", true},
      {"CONTROLLER", "KOB1", R"({"obj":"400001"})", "it", "I", "0 righe selezionate", true},
      {"CONTROLLER", "KE30", R"({"by":"material"})", "en", "I", "0 rows selected", true},
      {"CONTROLLER", "KE5Z", "{}", "it", "I", "0 righe selezionate", true},
      {"BUYER", "ME2N", "{}", "en", "I", "0 rows selected", true},
      {"BUYER", "KE30", "{}", "it", "E", "Nessuna autorizzazione per la transazione KE30", false},
  };
  run_steps(steps);
}

TEST_F(DispatchTest, ExportIsTheClientFileWithStoredPasswordsOnly) {
  Response r = call("GET", "/api/export", as("ADMIN"));
  ASSERT_EQ(r.status, 200) << r.body;
  // Sealing the passwords for the file must not count as a change to the client.
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(
      r.headers,
      (HeaderList{{"content-type", "application/json"},
                  {"content-disposition", "attachment; filename=\"zelbo-client-100.json\""}}));
  // The fixture's users still hold their password in the clear; the file must not.
  EXPECT_EQ(r.body.find(std::string(kInitialPassword)), std::string::npos);
  // Reading the text back with the loader for client files shows that the export can be imported
  // again, not merely that it is JSON.
  auto back = read_state(r.body);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->users.size(), state.users.size());
  for (const User& u : back->users) {
    // Two checks are needed: the stored form must be a sealed one, and it must still accept the
    // password the user had before.
    EXPECT_TRUE(is_sealed_password(u.pwd)) << u.id;
    EXPECT_TRUE(verify_password(u.pwd, kInitialPassword)) << u.id;
  }
  // Sealed passwords cannot equal the clear ones of a fresh demo client. The users are therefore
  // replaced by the expected ones, and the comparison covers the rest of the state.
  State expected = demo();
  back->users = expected.users;
  EXPECT_TRUE(*back == expected);
}

TEST_F(DispatchTest, ViewsAnswerOnTheRequestsCopyAndChangeNothing) {
  const std::string fb50 =
      "{\"company\":\"1010\",\"text\":\"Affitto\",\"lines\":["
      "{\"gl\":\"63000000\",\"amt\":100,\"dc\":\"S\",\"cc\":\"10101101\"},"
      "{\"gl\":\"11001000\",\"amt\":100,\"dc\":\"H\"}]}";
  // This posting creates document 100000001, which the document and value help cases look up.
  // Without it they would have nothing to find, so the test stops if it was not saved.
  ASSERT_TRUE(call("POST", "/api/tx/FB50", as("STUDENT"), fb50).changed);
  // Taken after the posting, so that it is the reference for the views alone.
  const State before = clone_state(state);
  // Table names are accepted in lower case, but the document type is not: "JE" is found and "je"
  // is unknown. The year in a document key may be left out. The value help search ignores case and
  // reads "+" as a blank, so "materia+PRIMA" finds "Materia prima". An unknown help gives an empty
  // list with 200, whereas an unknown table gives 404.
  struct Case {
    const char* target;
    uint16_t status;
    std::string body;  // a part of the body that must be there
  } cases[] = {
      {"/api/table/ekko", 200, "{\"cols\":[],\"rows\":[],\"title\":\"EKKO\",\"total\":0}"},
      {"/api/table/acdoca?top=1", 200, "\"DOCLN\":\"000001\""},
      {"/api/table/XYZ", 404, "{\"error\":\"Tabella non disponibile\"}"},
      {"/api/doc/JE/1010/100000001", 200, "\"title\":\"Documento 100000001 – 1010 2025\""},
      {"/api/doc/JE/1010/100000001/2025", 200, "\"title\":\"Documento 100000001"},
      // Each segment is decoded once, with the path: an encoded "/" divides the key, an encoded
      // "%" is that character.
      {"/api/doc/JE/1010%2F100000001", 200, "\"title\":\"Documento 100000001"},
      {"/api/doc/JE/1010%252F100000001", 404, "{\"error\":\"Formato: società/documento\"}"},
      {"/api/doc/je/1010/100000001", 404, "{\"error\":\"Tipo documento sconosciuto\"}"},
      {"/api/doc/JE", 404, "{\"error\":\"Formato: società/documento\"}"},
      {"/api/doc/PO/1", 404, "{\"error\":\"OdA non trovato\"}"},
      {"/api/vh/mtype?q=materia+PRIMA", 200, "[{\"k\":\"ROH\",\"t\":\"Materia prima\"}]"},
      {"/api/vh/je", 200, "[{\"k\":\"1010/100000001/2025\",\"t\":\"1010 SA 2025-03-01 Affitto\"}]"},
      {"/api/vh/nothing", 200, "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    Response r = call("GET", c.target, as("CFO"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.body.find(c.body), std::string::npos) << r.body;
    EXPECT_FALSE(r.changed);
    // Checked after each view, so the trace names the one that altered the state.
    EXPECT_TRUE(state == before);
  }
  // Views need a login, even one as plain as a value help list.
  EXPECT_EQ(call("GET", "/api/vh/co").status, 401);
}

// Text that is not a number falls back to 200 and raises no error, whereas 0 is a valid limit and
// is kept.
TEST(TableRowLimit, TopIsAnUnsignedNumberOr200) {
  // Decoding comes before parsing: "%2B7" becomes "+7" and one leading plus is allowed, while "+7"
  // becomes a blank and 7 and is refused, as is "%205". The largest 64-bit value passes, and one
  // more would overflow, so it gives 200. The parameter name must be in lower case.
  struct Case {
    const char* query;
    uint64_t limit;
  } cases[] = {
      {"top=5", 5},
      {"top=%2B7", 7},
      // A "+" in a query is a blank once decoded.
      {"top=+7", 200},
      {"top=0", 0},
      {"x=1&top=3", 3},
      {"top=%35", 5},
      {"top=18446744073709551615", std::numeric_limits<uint64_t>::max()},
      {"", 200},
      {"top=", 200},
      {"top", 200},
      {"top=abc", 200},
      {"top=-1", 200},
      {"top=5x", 200},
      {"top=++5", 200},
      {"top=+", 200},
      {"top=%205", 200},
      {"top=18446744073709551616", 200},
      {"TOP=5", 200},
  };
  for (const auto& c : cases) EXPECT_EQ(table_row_limit(c.query), c.limit) << c.query;
}

// Row 0 names the transaction FB50 and so needs a role that may post; row 1 leaves it empty and is
// open to any user. Tests refer to these rows by index, so their order is fixed.
const SoapServiceDef kServices[] = {
    {"postservice", "PostService_In", "PostService_In", "PostRequest", "PostConfirmation",
     "urn:example:post", "FB50", "Registra", "Post", "<post/>"},
    {"queryservice", "QueryService_Sync", "Query_Sync", "Query", "QueryResponse",
     "urn:example:query", "", "Leggi", "Read", "<query/>"},
};

TEST_F(DispatchTest, SoapGateFindsTheServiceThenAuthenticatesThenAuthorises) {
  // This fault is in English although the fixture runs in Italian, unlike the 401 fault in the
  // table below.
  const std::string missing = soap_fault("Service not found", Lang::en);
  // The cases follow the order of the checks. An unknown service is 404 even without credentials,
  // and a name with capitals is unknown. GET and HEAD on a known service need no login. A POST
  // without one is 401, and a user whose roles do not suffice gets 500 with a fault. The last path
  // segment selects the service, so "/any/where/" in between makes no difference.
  struct Case {
    const char* method;
    const char* path;
    const char* user;
    uint16_t status;
    std::string body;  // exactly, when not empty
  } cases[] = {
      {"POST", "/sap/bc/srt/scs_ext/sap/nothing", "ADMIN", 404, missing},
      {"GET", "/sap/bc/srt/scs_ext/sap/PostService", nullptr, 404, missing},
      {"POST", "/sap/bc/srt/scs_ext/sap/PostService", nullptr, 404, missing},
      {"GET", "/sap/bc/srt/scs_ext/sap/postservice", nullptr, 200, ""},
      {"GET", "/sap/bc/srt/any/where/postservice", nullptr, 200, ""},
      {"HEAD", "/sap/bc/srt/scs_ext/sap/postservice", nullptr, 200, ""},
      {"POST", "/sap/bc/srt/scs_ext/sap/postservice", nullptr, 401,
       soap_fault("Autenticazione richiesta (utente/password)", Lang::it)},
      {"POST", "/sap/bc/srt/scs_ext/sap/postservice", "warehouse", 500,
       soap_fault("User WAREHOUSE not authorized for PostService_In", Lang::en)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    ClientSession client{state, std::nullopt};
    Response r = soap_gate(client, request(c.method, c.path, c.user ? as(c.user) : HeaderList{}),
                           c.path, kServices);
    EXPECT_EQ(r.status, c.status);
    // An empty expected body means that the case checks only the status and the headers.
    if (!c.body.empty()) {
      EXPECT_EQ(r.body, c.body);
    }
    EXPECT_EQ(content_type(r), "text/xml; charset=utf-8");
    EXPECT_FALSE(r.changed);
  }
  // Past the gate the call belongs to the service, whatever it answers.
  for (const char* user : {"API_USER", "ADMIN", "STUDENT"}) {
    // The request has an empty body, so the service may well answer with a fault of its own. The
    // test therefore rules out only the two refusals of the gate.
    ClientSession client{state, std::nullopt};
    Response r = soap_gate(client, request("POST", "/sap/bc/srt/x/postservice", as(user)),
                           "/sap/bc/srt/x/postservice", kServices);
    EXPECT_NE(r.status, 401) << user;
    EXPECT_EQ(r.body.find("not authorized"), std::string::npos) << user;
  }
  ClientSession client{state, std::nullopt};
  // WAREHOUSE was refused by the posting service above and passes here, because this service has
  // no transaction to authorise.
  Response query = soap_gate(client, request("POST", "/sap/bc/srt/x/queryservice", as("WAREHOUSE")),
                             "/sap/bc/srt/x/queryservice", kServices);
  EXPECT_EQ(query.body.find("not authorized"), std::string::npos);
}

// A fault is in the request's language alone, and says which.
TEST_F(DispatchTest, SoapGateRefusesAnotherMethodInTheRequestsLanguage) {
  const struct {
    Lang lang;
    const char* text;
  } cases[] = {
      {Lang::it, "Metodo non consentito: una chiamata SOAP si invia con POST"},
      {Lang::en, "Method not allowed: a SOAP call is sent with POST"},
  };
  for (const auto& c : cases) {
    // The gate is called directly, without the dispatcher that would take the language from the
    // request, so the test sets it by hand.
    set_lang(c.lang);
    ClientSession client{state, std::nullopt};
    Response r = soap_gate(client, request("DELETE", "/sap/bc/srt/x/postservice", as("ADMIN")),
                           "/sap/bc/srt/x/postservice", kServices);
    EXPECT_EQ(r.status, 405);
    EXPECT_EQ(r.body, soap_fault(c.text, c.lang));
    // Looks for the language tag by itself, in addition to the full comparison, so a wrong tag is
    // reported as such.
    EXPECT_NE(r.body.find(fill("xml:lang=\"{}\">", lang_tag(c.lang))), std::string::npos);
  }
  // Puts back the Italian that the fixture chose, since the loop ends in English.
  set_lang(Lang::it);
}

// Tests the rule alone, without a request or a password. For the posting service one suitable role
// is enough, and names are compared exactly, so "sap_all" is refused. The query service accepts a
// user with no roles.
TEST(SoapCallerAllowed, PostingServicesNeedARoleQueriesAnyUser) {
  struct Case {
    std::vector<std::string> roles;
    size_t row;
    bool allowed;
  } cases[] = {
      {{"SAP_COM_API"}, 0, true},
      {{"SAP_ALL"}, 0, true},
      {{"SAP_BR_GL_ACCOUNTANT"}, 0, true},
      {{"SAP_BR_WAREHOUSE_CLERK"}, 0, false},
      {{"sap_all"}, 0, false},
      {{}, 0, false},
      {{}, 1, true},
  };
  for (const auto& c : cases) {
    User u;
    u.id = "U";
    u.roles = c.roles;
    EXPECT_EQ(soap_caller_allowed(u, kServices[c.row]), c.allowed)
        << (c.roles.empty() ? "" : c.roles.front()) << " " << c.row;
  }
}

// The expected text is compared byte by byte, so a line break or indent between the elements would
// fail. The double quote is escaped but the apostrophe stays as it is.
TEST(SoapFault, EnvelopeWithoutWhiteSpaceAndEscapedText) {
  EXPECT_EQ(soap_fault("a < b & \"c\" > 'd'", Lang::en),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
            "<soap-env:Envelope xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            "<soap-env:Body><soap-env:Fault><faultcode>soap-env:Client</faultcode>"
            "<faultstring xml:lang=\"en\">a &lt; b &amp; &quot;c&quot; &gt; 'd'</faultstring>"
            "</soap-env:Fault></soap-env:Body></soap-env:Envelope>");
  EXPECT_NE(soap_fault("Società X non esiste", Lang::it).find("<faultstring xml:lang=\"it\">"),
            std::string::npos);
  // Text that is already escaped gets escaped again: the ampersand of "&lt;" becomes "&amp;".
  // Callers must therefore pass plain text and escape it once.
  EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
  EXPECT_EQ(xml_escape(""), "");
  // This helper labels its answer application/xml, whereas the SOAP gate uses text/xml. The two
  // are not interchangeable.
  Response r = xml_response(500, "<x/>");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, "<x/>");
  EXPECT_EQ(r.headers, (HeaderList{{"content-type", "application/xml; charset=utf-8"}}));
}

TEST(ServiceDirectory, EntitySetsOfOneServiceInTableOrder) {
  // API_A has two rows and API_B one, so the walk has to deal with rows that belong to the service
  // as well as rows to pass over.
  const std::vector<EntitySetDef> table = {
      {"API_A",
       "A_One",
       "A_OneType",
       {"Id"},
       {{"Id", "Edm.String"}, {"Amount", "Edm.Decimal"}},
       {{"to_Two", "A_Two"}},
       "BP",
       "Uno",
       "One"},
      {"API_A", "A_Two", "A_TwoType", {"Id", "Item"}, {{"Id", "Edm.String"}}, {}, "", "Due", "Two"},
      {"API_B", "B_Three", "B_ThreeType", {"Key"}, {{"Key", "Edm.Int32"}}, {}, "", "Tre", "Three"},
  };
  // A service is named once however many entity sets it has, in the order of its first row.
  EXPECT_EQ(odata_service_names(table), (std::vector<std::string_view>{"API_A", "API_B"}));

  // The cursor is owned by the caller and moved by each call to just past the row returned.
  // Repeated calls with the same service thus go through its sets one at a time.
  size_t cursor = 0;
  auto one = next_entity_set_json(cursor, "API_A", table);
  ASSERT_TRUE(one);
  // The writer puts object keys in alphabetical order. Properties become pairs of name and type,
  // and a navigation is given by its name without its target.
  EXPECT_EQ(
      json_write(*one),
      "{\"desc\":{\"en\":\"One\",\"it\":\"Uno\"},\"keys\":[\"Id\"],\"name\":\"A_One\","
      "\"navs\":[\"to_Two\"],\"props\":[[\"Id\",\"Edm.String\"],[\"Amount\",\"Edm.Decimal\"]],"
      "\"write\":\"BP\"}");
  auto two = next_entity_set_json(cursor, "API_A", table);
  ASSERT_TRUE(two);
  EXPECT_EQ((*two)["name"], "A_Two");
  EXPECT_EQ((*two)["write"], "");
  // With no further row for API_A the call passes over API_B, returns nothing and leaves the
  // cursor at the end of the table, which is how a caller knows to stop.
  EXPECT_FALSE(next_entity_set_json(cursor, "API_A", table));
  EXPECT_EQ(cursor, table.size());

  // Going back to 0 is necessary before asking for another service, because the cursor stands at
  // the end. The two rows of API_A are skipped, and the cursor ends at 3.
  cursor = 0;
  auto three = next_entity_set_json(cursor, "API_B", table);
  ASSERT_TRUE(three);
  EXPECT_EQ((*three)["name"], "B_Three");
  EXPECT_EQ(cursor, 3u);
}

TEST_F(DispatchTest, ServiceDirectoryNeedsNoLoginAndNamesTheCommunicationUser) {
  // Sent with POST, a trailing slash and no credentials, and answered all the same.
  Response r = call("POST", "/api/services/");
  ASSERT_EQ(r.status, 200);
  json dir = json::parse(r.body);
  EXPECT_EQ(dir["auth"], "Basic API_USER / " + std::string(kInitialPassword));
  EXPECT_EQ(dir["client_param"], "sap-client");
  // With no argument the function uses the program's own table, so the directory must list as many
  // services as that table names.
  ASSERT_EQ(dir["odata"].size(), odata_service_names().size());
  for (const json& s : dir["odata"]) {
    std::string name = s["service"];
    // The v4 address uses the service name in lower case, in two places, while the v2 address
    // keeps it as written. Both begin with the base address of the request.
    std::string lower = utf8_lower(name);
    EXPECT_EQ(s["v2"], "http://localhost:4300/sap/opu/odata/sap/" + name);
    EXPECT_EQ(s["v4"], "http://localhost:4300/sap/opu/odata4/sap/" + lower + "/srvd_a2x/sap/" +
                           lower + "/0001");
  }
  ASSERT_EQ(dir["soap"].size(), soap_service_table().size());
}

}  // namespace
