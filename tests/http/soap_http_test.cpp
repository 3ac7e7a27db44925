// The SOAP services on the real program: the WSDL served without logon, the faults of the gate,
// of the reader and of a save that fails as a caller receives them, and a posting that is in the
// saved client file by the time its confirmation arrives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/api_server.h"
#include "http/soap_util.h"

namespace {

using api_server::login;
using harness::Reply;

constexpr const char* kBase = "/sap/bc/srt/scs_ext/sap/";

struct SoapOverHttp : api_server::Running {
  Reply call(const std::string& service, const std::string& body, const std::string& headers) {
    return post(kBase + service, body, "Content-Type: text/xml; charset=utf-8\r\n" + headers);
  }
  // How many journal lines the client holds, as an OData client counts them: what a posting
  // changes, without waiting for the client file.
  std::string journal_lines() {
    return get("/sap/opu/odata/sap/API_JOURNALENTRYITEMBASIC_SRV/A_JournalEntryItemBasic/$count",
               login("STUDENT"))
        .body;
  }
};

const std::string kEntry =
    "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/'><soapenv:Body>"
    "<JournalEntryBulkCreateRequest><JournalEntryCreateRequest><JournalEntry>"
    "<CompanyCode>1010</CompanyCode><PostingDate>2025-03-01</PostingDate>"
    "<DocumentHeaderText>Da SOAP</DocumentHeaderText>"
    "<Item><GLAccount>63000000</GLAccount><AmountInTransactionCurrency currencyCode='EUR'>42"
    "</AmountInTransactionCurrency><DebitCreditCode>S</DebitCreditCode>"
    "<CostCenter>10101101</CostCenter></Item>"
    "<Item><GLAccount>11001000</GLAccount><AmountInTransactionCurrency currencyCode='EUR'>42"
    "</AmountInTransactionCurrency><DebitCreditCode>H</DebitCreditCode></Item>"
    "</JournalEntry></JournalEntryCreateRequest></JournalEntryBulkCreateRequest>"
    "</soapenv:Body></soapenv:Envelope>";

TEST_F(SoapOverHttp, WsdlWithoutLogonAtTheServersAddress) {
  for (const char* service : {"journalentrycreaterequestconfirmation", "supplierinvoicecreate",
                              "businesspartnerquery", "materialstockquery"}) {
    Reply r = get(std::string(kBase) + service + "?wsdl");
    EXPECT_EQ(r.status, 200) << service;
    EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
    EXPECT_NE(
        r.body.find("location=\"http://localhost:" + std::to_string(port) + kBase + service + "\""),
        std::string::npos)
        << r.body;
  }
}

TEST_F(SoapOverHttp, FaultsAsTheCallerReceivesThem) {
  const std::string je = "journalentrycreaterequestconfirmation";
  struct Case {
    const char* what;
    std::string service, body, headers;
    int status;
    std::string reply;  // exactly, or the start of the fault's text after "XML non valido"
  } cases[] = {
      {"unknown path", "nothing", kEntry, login("API_USER"), 404,
       soap_fault("Service not found", Lang::en)},
      {"no credentials", je, kEntry, "", 401,
       soap_fault("Autenticazione richiesta (utente/password)", Lang::it)},
      {"a client without data", je, kEntry, login("API_USER") + "sap-client: 999\r\n", 404,
       soap_fault("Client 999 non esiste / does not exist", Lang::it)},
      {"a page of another site", je, kEntry, login("API_USER") + "Origin: https://evil.example\r\n",
       403, soap_fault("Origine non consentita / Origin not allowed", Lang::it)},
      {"a role that grants no posting", je, kEntry, login("WAREHOUSE"), 500,
       soap_fault("User WAREHOUSE not authorized for JournalEntryCreateRequestConfirmation_In",
                  Lang::en)},
      {"no journal entry", je, "<JournalEntryBulkCreateRequest/>", login("API_USER"), 500,
       soap_fault("No JournalEntry element found", Lang::en)},
      {"no supplier invoice", "supplierinvoicecreate", "<SupplierInvoiceCreateRequest/>",
       login("API_USER"), 500, soap_fault("SupplierInvoice element missing", Lang::en)},
      {"missing material", "materialstockquery", "<Q><Plant>1010</Plant></Q>", login("WAREHOUSE"),
       500, soap_fault("Materiale  non esiste", Lang::it)},
      {"invalid XML", je, "<JournalEntry><CompanyCode>1010</JournalEntry>", login("API_USER"), 500,
       "mismatched tag"},
      {"empty body", je, "", login("API_USER"), 500, "no element found"},
      {"document type declaration", je,
       "<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/hostname'>]><r>&x;</r>", login("API_USER"), 500,
       "a document type declaration is not allowed"},
  };
  const std::string before = client_file();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = call(c.service, c.body, c.headers);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(r.header("www-authenticate").empty(), c.status != 401);
    if (c.reply.front() == '<') {
      EXPECT_EQ(r.body, c.reply);
    } else {
      EXPECT_NE(r.body.find("<faultcode>soap-env:Client</faultcode><faultstring xml:lang=\"en\">"
                            "XML non valido / invalid XML: " +
                            c.reply),
                std::string::npos)
          << r.body;
    }
  }
  EXPECT_EQ(client_file(), before);
}

// HEAD is GET without the body, which HTTP requires: the WSDL's length and type, with or
// without credentials, never a logon asked for.
TEST_F(SoapOverHttp, HeadOnAWsdlAnswersAsGetWithoutTheBody) {
  const std::string wsdl = std::string(kBase) + "businesspartnerquery?wsdl";
  Reply got = get(wsdl);
  ASSERT_EQ(got.status, 200) << got.raw;
  for (const std::string& headers : {std::string(), login("API_USER")}) {
    Reply head = harness::request(port, "HEAD", wsdl, "", headers);
    EXPECT_EQ(head.status, 200) << head.raw;
    EXPECT_EQ(head.header("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(head.header("Content-Length"), std::to_string(got.body.size()));
    EXPECT_EQ(head.body, "");
  }
}

// A posting service posts on POST alone: any other method, however a client spells it, is told
// which ones the address takes and changes nothing, even with a valid envelope and credentials.
TEST_F(SoapOverHttp, APostingAddressPostsOnPostAlone) {
  nlohmann::json partner =
      tx("BP", {{"name", "Fornitore metodi"}, {"supp", true}}, login("STUDENT"));
  ASSERT_EQ(partner["type"], "S") << partner;
  const std::string invoice =
      "<SupplierInvoice><CompanyCode>1010</CompanyCode><PostingDate>2025-03-01</PostingDate>"
      "<InvoicingParty>" +
      partner["docs"][0]["id"].get<std::string>() +
      "</InvoicingParty><GLItem><GLAccount>63000000</GLAccount><Amount>10</Amount>"
      "<CostCenter>10101101</CostCenter></GLItem></SupplierInvoice>";
  const struct {
    const char* service;
    const std::string& body;
  } services[] = {{"journalentrycreaterequestconfirmation", kEntry},
                  {"supplierinvoicecreate", invoice}};
  const std::string headers = "Content-Type: text/xml; charset=utf-8\r\n" + login("API_USER");
  for (const auto& service : services) {
    const std::string target = std::string(kBase) + service.service;
    for (const char* method : {"DELETE", "PUT", "PATCH", "get", "post", "Post", "MERGE", "FOO"}) {
      SCOPED_TRACE(std::string(method) + " " + service.service);
      const std::string lines = journal_lines();
      Reply r = harness::request(port, method, target, service.body, headers);
      EXPECT_EQ(r.status, 405) << r.raw;
      EXPECT_EQ(r.header("Allow"), "GET, HEAD, POST");
      EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
      EXPECT_NE(r.body.find("<faultstring"), std::string::npos) << r.body;
      EXPECT_EQ(r.body.find("AccountingDocument"), std::string::npos) << r.body;
      EXPECT_EQ(journal_lines(), lines);
    }
    for (const char* method : {"GET", "HEAD"}) {
      Reply r = harness::request(port, method, target, service.body, headers);
      EXPECT_EQ(r.status, 200) << method << " " << r.raw;
      if (std::string(method) == "GET") {
        EXPECT_NE(r.body.find("<wsdl:definitions"), std::string::npos) << r.body;
      }
    }
    const std::string lines = journal_lines();
    Reply posted = harness::request(port, "POST", target, service.body, headers);
    EXPECT_EQ(posted.status, 200) << posted.raw;
    EXPECT_NE(journal_lines(), lines) << service.service << posted.body;
  }
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// An amount that no client file could hold is refused as the web's FB50 and FB60 refuse it: the
// confirmation's error log and nothing posted, where both amounts of an entry read as 0 once
// posted a document of 0.00 confirmed as posted.
TEST_F(SoapOverHttp, AnAmountThatCannotBeStoredIsRefusedNotPostedAsZero) {
  nlohmann::json partner = tx("BP", {{"name", "Fornitore SOAP"}, {"supp", true}}, login("STUDENT"));
  ASSERT_EQ(partner["type"], "S") << partner;
  const std::string supplier = partner["docs"][0]["id"];
  const std::string lines = journal_lines();
  for (const std::string amount : {"Infinity", "-Infinity", "inf", "NaN", "1e308"}) {
    SCOPED_TRACE(amount);
    Reply entry = call("journalentrycreaterequestconfirmation",
                       replaced(kEntry, "'EUR'>42<", "'EUR'>" + amount + "<"), login("API_USER"));
    EXPECT_EQ(entry.status, 200);
    EXPECT_NE(entry.body.find("<AccountingDocument>0000000000</AccountingDocument>"),
              std::string::npos)
        << entry.body;
    EXPECT_NE(entry.body.find("<SeverityCode>3</SeverityCode><Note>Importo o quantità non "
                              "valida: " +
                              amount + "</Note>"),
              std::string::npos)
        << entry.body;

    Reply invoice =
        call("supplierinvoicecreate",
             "<SupplierInvoice><CompanyCode>1010</CompanyCode><InvoicingParty>" + supplier +
                 "</InvoicingParty><GLItem><GLAccount>63000000</GLAccount><Amount>" + amount +
                 "</Amount><CostCenter>10101101</CostCenter></GLItem>"
                 "</SupplierInvoice>",
             login("API_USER"));
    EXPECT_EQ(invoice.status, 200);
    EXPECT_NE(invoice.body.find("<Log><MaximumSeverityCode>3</MaximumSeverityCode><Item>"
                                "<SeverityCode>3</SeverityCode><Note>Importo o quantità non "
                                "valida: " +
                                amount + "</Note>"),
              std::string::npos)
        << invoice.body;
  }
  EXPECT_EQ(journal_lines(), lines);
}

TEST_F(SoapOverHttp, APostingIsSavedBeforeItIsConfirmed) {
  Reply r = call("journalentrycreaterequestconfirmation", kEntry, login("API_USER"));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
  const std::string open = "<AccountingDocument>";
  size_t at = r.body.find(open);
  ASSERT_NE(at, std::string::npos) << r.body;
  const std::string doc =
      r.body.substr(at + open.size(), r.body.find('<', at + 1) - at - open.size());
  EXPECT_NE(doc, "0000000000") << r.body;
  EXPECT_NE(client_file().find("\"Da SOAP\""), std::string::npos);
  Reply shown = get("/api/doc/JE/1010/" + doc, login("STUDENT"));
  EXPECT_EQ(shown.status, 200);
  EXPECT_NE(shown.body.find("Da SOAP"), std::string::npos) << shown.body;
  // A query changes nothing, so nothing is saved.
  const std::string saved = client_file();
  Reply q = call("businesspartnerquery", "<Q/>", login("WAREHOUSE"));
  EXPECT_EQ(q.status, 200) << q.body;
  EXPECT_EQ(client_file(), saved);
}

// The program on a data folder of a small file system of its own, mounted in a mount namespace
// of the program's own (so that it goes with the program, however the test ends), holding the
// client's file and then made full or read-only before the program starts.
struct SoapOnAFolderThatCannotSave : SoapOverHttp {
  void SetUp() override {
    data_folder::place_client(dir.path);
    std::filesystem::rename(dir.path / "data", dir.path / "placed");
    std::filesystem::create_directories(dir.path / "data");
  }
  // Whether this machine lets a test mount a file system of its own; run as root it does.
  bool can_mount() {
    const std::string probe = (dir.path / "data").string();
    return std::system(("unshare --mount --propagation private mount -t tmpfs zelbo-probe '" +
                        probe + "' 2>/dev/null")
                           .c_str()) == 0;
  }
  // Starts the program once the shell command `then` has run on the folder "$data".
  void start_after(const std::string& then) {
    // The harness puts the program and its options after the launcher: "$0" and "$@" here.
    const std::string script =
        "data=\"${0%/*}/data\" && mount -t tmpfs -o size=4m zelbo-data \"$data\" && "
        "cp \"${0%/*}\"/placed/* \"$data\"/ && " +
        then + " && exec \"$0\" \"$@\"";
    harness::Launch launch;
    launch.launcher = {"unshare", "--mount", "--propagation", "private", "sh", "-c", script};
    server.reset();
    server = std::make_unique<harness::Server>(dir.path, harness::kQuietStart, launch);
    port = server->port();
  }
};

// A posting whose client cannot be saved is a fault that holds the store's reason in both
// languages, not the web API's JSON, and neither it nor a confirmation claims what was not done.
TEST_F(SoapOnAFolderThatCannotSave, APostingIsRefusedWithAFault) {
  if (!can_mount()) GTEST_SKIP() << "this machine lets no test mount a file system of its own";
  struct Case {
    const char* what;
    std::string then;
    const char* reason;
  } cases[] = {
      {"a full folder", "{ cat /dev/zero >\"$data/filler\" 2>/dev/null; :; }",
       "No space left on device"},
      {"a read-only folder", "mount -o remount,ro \"$data\"", "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_after(c.then);
    ASSERT_NE(port, 0) << server->output() << server->errors();
    const std::string lines = journal_lines();
    ASSERT_FALSE(lines.empty());
    Reply r = call("journalentrycreaterequestconfirmation", kEntry, login("API_USER"));
    EXPECT_EQ(r.status, 500) << r.raw;
    EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
    const std::string reason = fill(
        "Salvataggio del client 100 non riuscito, la modifica non è stata fatta ({}) / Client 100 "
        "could not be saved, the change was not made ({})",
        c.reason, c.reason);
    EXPECT_EQ(r.body, soap_fault(reason, Lang::it, "Server"));
    EXPECT_EQ(journal_lines(), lines);
  }
}

// The bytes of a body in ISO-8859-1 are not UTF-8; the entry is posted with the text it names,
// and one that claims UTF-8 for them is refused rather than saved with replacement characters.
TEST_F(SoapOverHttp, ABodyIsReadInTheEncodingItDeclares) {
  std::string latin1 = kEntry;
  latin1.replace(latin1.find("Da SOAP"), 7, "Citt\xE0");
  Reply r = call("journalentrycreaterequestconfirmation",
                 "<?xml version='1.0' encoding='ISO-8859-1'?>" + latin1, login("API_USER"));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_NE(client_file().find("\"Citt\u00e0\""), std::string::npos);
  const std::string saved = client_file();
  Reply wrong = call("journalentrycreaterequestconfirmation",
                     "<?xml version='1.0' encoding='UTF-8'?>" + latin1, login("API_USER"));
  EXPECT_EQ(wrong.status, 500) << wrong.body;
  EXPECT_NE(wrong.body.find("invalid XML"), std::string::npos) << wrong.body;
  EXPECT_EQ(client_file(), saved);
}

// The entry in UTF-16, little-endian with its byte-order mark, its header text being `text`.
std::string utf16_entry(const std::u16string& text) {
  const size_t from = kEntry.find("<JournalEntry>"),
               to = kEntry.find("</JournalEntryCreateRequest>");
  const std::string entry = kEntry.substr(from, to - from);
  const size_t at = entry.find("Da SOAP");
  std::u16string units;
  for (char c : entry.substr(0, at)) units += static_cast<char16_t>(c);
  units += text;
  for (char c : entry.substr(at + 7)) units += static_cast<char16_t>(c);
  std::string bytes = "\xFF\xFE";
  for (char16_t u : units) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Bytes that are not of the encoding the text is in, and a declaration that contradicts the
// byte-order mark, are fatal errors in XML: refused, where they were once stored as other
// characters ("a", U+10062, or "Ã¨" for "è").
TEST_F(SoapOverHttp, ABodyNotInTheEncodingItDeclaresIsRefused) {
  std::u16string paired = u"a";
  paired += static_cast<char16_t>(0xD83D);
  paired += static_cast<char16_t>(0xDE00);
  Reply read =
      call("journalentrycreaterequestconfirmation", utf16_entry(paired), login("API_USER"));
  ASSERT_NE(read.body.find("<MaximumSeverityCode>1<"), std::string::npos) << read.body;
  const std::string open = "<AccountingDocument>";
  const size_t at = read.body.find(open) + open.size();
  Reply shown = get("/api/doc/JE/1010/" + read.body.substr(at, read.body.find('<', at) - at),
                    login("STUDENT"));
  EXPECT_NE(shown.body.find("a\U0001F600"), std::string::npos) << shown.body;
  const std::string lines = journal_lines();

  std::u16string lone = u"a";
  lone += static_cast<char16_t>(0xD800);
  lone += u"b";
  struct Case {
    const char* what;
    std::string body;
    const char* reason;
  } cases[] = {
      {"a lone surrogate in UTF-16", utf16_entry(lone), "a lone surrogate in UTF-16 text"},
      {"a UTF-8 mark and a Latin-1 declaration",
       "\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-1'?>" +
           replaced(kEntry, "Da SOAP", "Citt\u00e0"),
       "the declaration names the encoding ISO-8859-1, the byte-order mark UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = call("journalentrycreaterequestconfirmation", c.body, login("API_USER"));
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.body.find("<faultstring xml:lang=\"en\">XML non valido / invalid XML: " +
                          std::string(c.reason)),
              std::string::npos)
        << r.body;
  }
  EXPECT_EQ(journal_lines(), lines);
}

// A server that holds at most 4,096 bytes of request bodies at once.
struct SoapWithSmallBodyBudget : SoapOverHttp {
  void SetUp() override {
    data_folder::place_client(dir.path);
    extra_args = {"--body-budget", "4096"};
    start();
  }
};

// The edge answers some requests before any route: on a SOAP path its refusal is a fault with
// the status it has on any path, so that a SOAP client reports the reason, not unreadable XML.
TEST_F(SoapWithSmallBodyBudget, RefusalsOfTheEdgeAreFaultsWithTheirStatus) {
  const std::string start = "POST " + std::string(kBase) +
                            "journalentrycreaterequestconfirmation?sap-language=en HTTP/1.1\r\n"
                            "Host: localhost\r\n" +
                            login("API_USER");
  std::string pad;
  for (int i = 0; i < 3; ++i) pad += "X-Pad: " + std::string(30000, 'a') + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
    const char* code;
    std::string text;
    // The language of the request, as far as it was read: a request line cut short names none.
    Lang lang = Lang::en;
  } cases[] = {
      {"a body in a transfer coding",
       start + "Transfer-Encoding: chunked\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n", 501, "Client",
       "Corpo della richiesta in Transfer-Encoding non supportato: inviarlo con Content-Length / "
       "A request body in a Transfer-Encoding is not supported: send it with Content-Length"},
      {"a request line past its bound",
       "POST " + std::string(kBase) + "journalentrycreaterequestconfirmation?x=" +
           std::string(70000, 'a') + " HTTP/1.1\r\nHost: localhost\r\n\r\n",
       414, "Client", "Riga di richiesta oltre 65536 byte / Request line longer than 65536 bytes",
       Lang::it},
      {"headers past their bound", start + pad + "\r\n", 431, "Client",
       "Intestazioni della richiesta oltre 65536 byte o 200 righe / Request headers larger than "
       "65536 bytes or 200 lines"},
      {"a body larger than the whole budget",
       start + "Content-Length: 8192\r\n\r\n" + std::string(8192, ' '), 413, "Client",
       "Corpo della richiesta oltre i 4096 byte che il server tiene per tutti i corpi insieme: li "
       "alza l'opzione --body-budget BYTES / A request body larger than the 4096 bytes the server "
       "holds for all bodies together: the option --body-budget BYTES raises them"},
  };
  const std::string saved = client_file();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply r = harness::send_raw(port, c.request);
    EXPECT_EQ(r.status, c.status) << r.raw.substr(0, 300);
    EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(r.body, soap_fault(c.text, c.lang, c.code));
  }
  EXPECT_EQ(client_file(), saved);
}

}  // namespace
