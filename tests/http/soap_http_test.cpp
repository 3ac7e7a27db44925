// The SOAP services on the real program: the WSDL served without logon, the faults of the gate
// and of the reader as a caller receives them, and a posting that is in the saved client file by
// the time its confirmation arrives.
#include <gtest/gtest.h>

#include <string>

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
      {"unknown path", "nothing", kEntry, login("API_USER"), 404, soap_fault("Service not found")},
      {"no credentials", je, kEntry, "", 401,
       "{\"error\":\"Autenticazione richiesta (utente/password)\"}"},
      {"a role that grants no posting", je, kEntry, login("WAREHOUSE"), 500,
       soap_fault("User WAREHOUSE not authorized for JournalEntryCreateRequestConfirmation_In")},
      {"no journal entry", je, "<JournalEntryBulkCreateRequest/>", login("API_USER"), 500,
       soap_fault("No JournalEntry element found")},
      {"no supplier invoice", "supplierinvoicecreate", "<SupplierInvoiceCreateRequest/>",
       login("API_USER"), 500, soap_fault("SupplierInvoice element missing")},
      {"missing material", "materialstockquery", "<Q><Plant>1010</Plant></Q>", login("WAREHOUSE"),
       500, soap_fault("Materiale  non esiste")},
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
    if (c.reply.front() == '<' || c.reply.front() == '{') {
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

}  // namespace
