// The four SOAP services through handle_soap on a new client: what each reads from a request,
// what it posts or finds, and the exact faults and confirmations it answers with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "http/soap_util.h"
#include "model/lookups.h"
#include "soap/soap.h"
#include "soap/xml.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::kToday;
using fi_client::with_partners;

// The four services take the day and the moment as separate arguments. The journal entry reply
// repeats this text unchanged as its CreationDateTime, which the first test compares as a literal,
// so both must change together.
constexpr const char* kNow = "2025-03-15T09:30:00";

// Looks the row up by its path. An unknown path marks the test as failed but still returns the
// first row, since a function that returns a reference has to return something. This needs a table
// with at least one row.
const SoapServiceDef& service(std::string_view path) {
  for (const SoapServiceDef& row : soap_service_table())
    if (row.path == path) return row;
  // ADD_FAILURE is not fatal and may stand in a function that returns a value; the ASSERT macros
  // return without one and would not compile here.
  ADD_FAILURE() << "no service " << path;
  return soap_service_table().front();
}

// Returns a copy, so the caller holds no pointer into a state that the service is about to change.
// An unknown id fails the test and yields a default User instead of reading through a null
// pointer.
User user(const State& s, std::string_view id) {
  const User* u = find<User>(s, id);
  EXPECT_NE(u, nullptr) << id;
  return u ? *u : User{};
}

// Inserts the body as it is, so callers must pass markup whose values are already escaped. The
// sfin prefix declared here is the one je_request uses; invoice_request declares its own glob
// prefix inside the body.
std::string envelope(const std::string& body) {
  return "<soapenv:Envelope xmlns:soapenv='http://schemas.xmlsoap.org/soap/envelope/' "
         "xmlns:sfin='http://sap.com/xi/SAPSCORE/SFIN'><soapenv:Body>" +
         body + "</soapenv:Body></soapenv:Envelope>";
}

// Runs one request against s and changes it in place, so tests read the result from s.journal and
// s.log afterwards. The user must exist in the state; the query tests call handle_soap directly
// with an empty User instead.
SoapReply call(State& s, std::string_view path, const std::string& body,
               std::string_view user_id = "STUDENT") {
  return handle_soap(s, user(s, user_id), service(path), body, kToday, kNow);
}

// The text of the first element `name` of a reply, read back as a client would.
std::string reply_text(const SoapReply& r, const char* name) {
  // The reply is parsed rather than searched as text, so each use also checks that the reply is
  // well-formed XML. The value comes back unescaped: R&amp;D is read as R&D.
  Result<XmlNode> doc = read_xml(r.text);
  // The message is built only when the check fails, so error() is not asked of a good result. The
  // check is not fatal, and the caller then compares against "(unreadable)".
  EXPECT_TRUE(doc) << doc.error() << "\n" << r.text;
  return doc ? element_text(*doc, name) : "(unreadable)";
}

// The amount is text, not a number, so that a test can send what no number type would hold, such
// as "1.234,56". The content of more goes inside the Item, after the debit/credit code.
std::string item(const std::string& gl, const std::string& amount, const std::string& dc,
                 const std::string& more = "") {
  return "<Item><GLAccount>" + gl + "</GLAccount><AmountInTransactionCurrency currencyCode='EUR'>" +
         amount + "</AmountInTransactionCurrency><DebitCreditCode>" + dc + "</DebitCreditCode>" +
         more + "</Item>";
}

// A journal entry of `amount` from the bank to rent, with its cost center.
std::string rent_entry(const std::string& amount, const std::string& extra = "") {
  // Both amounts are sent positive and the codes give the signs: for "250.00", S makes +250 and H
  // makes -250, which add up to zero. The extra markup lands at header level, which is where a
  // reference or a posting date belongs.
  return "<JournalEntry><CompanyCode>1010</CompanyCode>" + extra +
         item("63000000", amount, "S",
              "<AccountAssignment><CostCenter>10101101</CostCenter>"
              "</AccountAssignment>") +
         item("11001000", amount, "H") + "</JournalEntry>";
}

// Takes any number of entries joined together. An empty string gives a request that has its
// wrapper but no JournalEntry, which is how the fault for a request without entries is provoked.
std::string je_request(const std::string& entries) {
  return envelope("<sfin:JournalEntryBulkCreateRequest><JournalEntryCreateRequest>" + entries +
                  "</JournalEntryCreateRequest></sfin:JournalEntryBulkCreateRequest>");
}

TEST(SoapJournalEntries, EachEntryPostsOrFailsOnItsOwn) {
  // Notes are written in the language in force, and this test compares English ones, so it sets
  // the language first.
  LangScope en(Lang::en);
  State s = with_partners();
  const size_t before = s.journal.size();
  // The first entry does not balance, the second does.
  const std::string unbalanced = "<JournalEntry><CompanyCode>1010</CompanyCode>" +
                                 item("63000000", "100.00", "S") + item("11001000", "90.00", "H") +
                                 "</JournalEntry>";
  // The first entry is 100.00 debit against 90.00 credit, 10.00 short. It is sent ahead of the
  // good one to show that a failure does not stop the entries after it.
  SoapReply r = call(s, "journalentrycreaterequestconfirmation",
                     je_request(unbalanced + rent_entry("250.00",
                                                        "<OriginalReferenceDocument>EXT-42"
                                                        "</OriginalReferenceDocument>")));
  ASSERT_EQ(r.status, 200) << r.text;
  // Fatal, because everything below reads journal.back(); without a new document that would be
  // some older one. Exactly one more also proves that the unbalanced entry left nothing behind.
  ASSERT_EQ(s.journal.size(), before + 1);
  const JDoc& posted = s.journal.back();
  EXPECT_EQ(posted.src, "SOAP");
  EXPECT_EQ(posted.user, "STUDENT");
  // The request gives neither a type nor a posting date, so SA and the current day are the
  // defaults being checked.
  EXPECT_EQ(posted.typ, "SA");
  EXPECT_EQ(posted.pdate, kToday);
  EXPECT_EQ(posted.refr, "EXT-42");
  EXPECT_EQ(posted.curr, "EUR");
  ASSERT_EQ(posted.lines.size(), 2u);
  EXPECT_EQ(posted.lines[0].cc, "10101101");
  // The log entry belongs to the successful posting and names company code and document number,
  // joined by a slash.
  EXPECT_EQ(s.log.back().tx, "SOAP JE");
  EXPECT_EQ(s.log.back().msg, "1010/" + posted.doc);

  // A failed entry is confirmed with a document number and a year made of zeros, and has no
  // MessageHeader because it gave no reference. The text stops at the opening Note tag; the
  // message itself is looked for separately below.
  const std::string failed =
      "<JournalEntryCreateConfirmation><JournalEntryCreateConfirmation>"
      "<AccountingDocument>0000000000</AccountingDocument><CompanyCode>1010</CompanyCode>"
      "<FiscalYear>0000</FiscalYear></JournalEntryCreateConfirmation><Log>"
      "<MaximumSeverityCode>3</MaximumSeverityCode><Item><TypeID>702(F5)</TypeID>"
      "<SeverityCode>3</SeverityCode><Note>";
  // The reference sent as OriginalReferenceDocument comes back as ReferenceID, so a caller can
  // match confirmations to entries. Success has severity 1, where the failed entry has 3.
  const std::string succeeded =
      "<JournalEntryCreateConfirmation><MessageHeader><ReferenceID>EXT-42</ReferenceID>"
      "</MessageHeader><JournalEntryCreateConfirmation><AccountingDocument>" +
      posted.doc +
      "</AccountingDocument><CompanyCode>1010</CompanyCode><FiscalYear>2025</FiscalYear>"
      "</JournalEntryCreateConfirmation><Log><MaximumSeverityCode>1</MaximumSeverityCode><Item>"
      "<TypeID>001(FIN_FI)</TypeID><SeverityCode>1</SeverityCode><Note>Journal entry posted: " +
      posted.doc + "</Note></Item></Log></JournalEntryCreateConfirmation>";
  size_t at_failed = r.text.find(failed);
  size_t at_succeeded = r.text.find(succeeded);
  // Both positions must be real before they are compared: npos is the largest size_t, so a missing
  // success text would pass the order check below.
  ASSERT_NE(at_failed, std::string::npos) << r.text;
  ASSERT_NE(at_succeeded, std::string::npos) << r.text;
  // Confirmations follow the order of the entries in the request.
  EXPECT_LT(at_failed, at_succeeded);
  EXPECT_NE(r.text.find("Balance in transaction currency is not zero"), std::string::npos);
  EXPECT_EQ(r.text.find('\n'), std::string::npos);
  // The text ends at the opening ID tag, so the value of the ID is left open.
  EXPECT_NE(r.text.find("<n0:JournalEntryBulkCreateConfirmation "
                        "xmlns:n0=\"http://sap.com/xi/SAPSCORE/SFIN\"><MessageHeader><ID>"),
            std::string::npos);
  EXPECT_NE(r.text.find("<CreationDateTime>2025-03-15T09:30:00</CreationDateTime>"),
            std::string::npos);
}

TEST(SoapJournalEntries, APostedEntrysNoteIsInTheRequestsLanguage) {
  LangScope it(Lang::it);
  State s = with_partners();
  SoapReply r = call(s, "journalentrycreaterequestconfirmation", je_request(rent_entry("10.00")));
  // Checked first and fatally, because the next line reads the number of the document that was
  // just posted.
  ASSERT_EQ(reply_text(r, "SeverityCode"), "1") << r.text;
  EXPECT_EQ(reply_text(r, "Note"), "Documento contabile registrato: " + s.journal.back().doc);
}

TEST(SoapJournalEntries, SignCurrencyTypeAndDateAsTheRequestGivesThem) {
  // The fields after the entry are the expected results. In the first case S turns -250.00 into
  // +250 and H turns 250.00 into -250. In the second a lower-case s is not the code S, so 80 keeps
  // its sign, and with no currency given the document is in EUR. In the third the items say EUR,
  // then USD, and the document is in USD.
  struct Case {
    const char* what;
    std::string entry;
    double first_amount;
    std::string curr, typ, pdate;
  } cases[] = {
      {"S makes a negative amount a debit, H a positive one a credit",
       "<JournalEntry><CompanyCode>1010</CompanyCode>" +
           item("63000000", "-250.00", "S",
                "<AccountAssignment><CostCenter>10101101</CostCenter></AccountAssignment>") +
           item("11001000", "250.00", "H") + "</JournalEntry>",
       250.0, "EUR", "SA", kToday},
      {"any other code keeps the amount's sign",
       "<JournalEntry><CompanyCode>1010</CompanyCode><Item><GLAccount>63000000</GLAccount>"
       "<AmountInTransactionCurrency>80</AmountInTransactionCurrency><DebitCreditCode>s"
       "</DebitCreditCode><CostCenter>10101101</CostCenter></Item><Item><GLAccount>11001000"
       "</GLAccount><AmountInTransactionCurrency>-80</AmountInTransactionCurrency></Item>"
       "</JournalEntry>",
       80.0, "EUR", "SA", kToday},
      {"the last item with a currency decides; the type and the date as given",
       "<JournalEntry><AccountingDocumentType>AB</AccountingDocumentType><PostingDate>2025-02-10"
       "</PostingDate><CompanyCode>1710</CompanyCode><Item><GLAccount>63000000</GLAccount>"
       "<AmountInTransactionCurrency currencyCode='EUR'>10</AmountInTransactionCurrency>"
       "<CostCenter>17101101</CostCenter></Item><Item><GLAccount>11001000</GLAccount>"
       "<AmountInTransactionCurrency currencyCode='USD'>-10</AmountInTransactionCurrency>"
       "</Item></JournalEntry>",
       10.0, "USD", "AB", "2025-02-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh client, so journal.back() can only be the document of this
    // case or, after a failure, one from the fixture, which the fatal check below rules out.
    State s = with_partners();
    SoapReply r = call(s, "journalentrycreaterequestconfirmation", je_request(c.entry));
    ASSERT_EQ(reply_text(r, "MaximumSeverityCode"), "1") << r.text;
    const JDoc& d = s.journal.back();
    // Exact comparison of doubles is fine here: 250, 80 and 10 are whole numbers and have exact
    // binary values.
    EXPECT_EQ(d.lines.front().amt_dc, c.first_amount);
    EXPECT_EQ(d.curr, c.curr);
    EXPECT_EQ(d.typ, c.typ);
    EXPECT_EQ(d.pdate, c.pdate);
    EXPECT_EQ(reply_text(r, "FiscalYear"), "2025");
  }
}

// A posting date outside the calendar is refused with the invalid-date message; one without
// leading zeros is that day, and the leap day of a leap year posts.
TEST(SoapJournalEntries, APostingDateIsADayOfTheCalendar) {
  LangScope en(Lang::en);
  // An empty second value means the date is refused. 2025 is no leap year, April has 30 days, and
  // a year of five digits is not accepted even with a leading zero. Building each std::pair
  // explicitly turns the literals into const char*, so that entries of different lengths share one
  // type, as the list needs.
  for (const auto& [given, kept] :
       {std::pair{"2025-02-29", ""}, std::pair{"2025-04-31", ""}, std::pair{"02025-03-10", ""},
        std::pair{"2025-3-5", "2025-03-05"}, std::pair{"2024-02-29", "2024-02-29"}}) {
    State s = with_partners();
    const size_t before = s.journal.size();
    SoapReply r = call(
        s, "journalentrycreaterequestconfirmation",
        je_request(rent_entry("10.00", std::string("<PostingDate>") + given + "</PostingDate>")));
    // Tests the first character: it is the terminating zero for an empty string, so this asks
    // whether a stored date is expected.
    if (*kept) {
      ASSERT_EQ(reply_text(r, "MaximumSeverityCode"), "1") << r.text;
      EXPECT_EQ(s.journal.back().pdate, kept);
    } else {
      // The message quotes the date exactly as the request gave it, and the journal keeps its
      // length.
      EXPECT_EQ(reply_text(r, "Note"), std::string("Invalid date '") + given + "'") << r.text;
      EXPECT_EQ(s.journal.size(), before);
    }
  }
}

// Neither item names a G/L account. The service takes it from the partner's record: recon_ar for a
// DebtorItem and recon_ap for a CreditorItem, while the line keeps the partner's id.
TEST(SoapJournalEntries, PartnerItemsPostToTheirReconciliationAccounts) {
  State s = with_partners();
  const std::string entry =
      "<JournalEntry><CompanyCode>1010</CompanyCode><DebtorItem><Debtor>" + std::string(kCustomer) +
      "</Debtor><AmountInTransactionCurrency>120</AmountInTransactionCurrency><DebitCreditCode>S"
      "</DebitCreditCode></DebtorItem><CreditorItem><Creditor>" +
      kSupplier +
      "</Creditor><AmountInTransactionCurrency>120</AmountInTransactionCurrency><DebitCreditCode>"
      "H</DebitCreditCode></CreditorItem></JournalEntry>";
  SoapReply r = call(s, "journalentrycreaterequestconfirmation", je_request(entry));
  ASSERT_EQ(reply_text(r, "MaximumSeverityCode"), "1") << r.text;
  const JDoc& d = s.journal.back();
  ASSERT_EQ(d.lines.size(), 2u);
  // Compared with the partner's own record, not with a literal, so the test still holds if the
  // fixture's accounts change.
  EXPECT_EQ(d.lines[0].gl, find<Bp>(s, kCustomer)->recon_ar);
  EXPECT_EQ(d.lines[0].bp, kCustomer);
  EXPECT_EQ(d.lines[1].gl, find<Bp>(s, kSupplier)->recon_ap);
  EXPECT_EQ(d.lines[1].amt_dc, -120.0);
}

// A refused item does not make a fault: the reply keeps status 200 and carries a confirmation of
// severity 3 with the reason as its note. The state must equal its copy taken before the call, so
// a refusal leaves no trace in it.
TEST(SoapJournalEntries, ItemsRefusedBeforeTheEngine) {
  // Two cases fix which message wins when several could apply. With two blocked accounts, 21100000
  // and then 12600000, the later item is reported. With -Infinity on the blocked account 21100000,
  // the amount is reported and not the account.
  struct Case {
    const char* what;
    Lang lang;
    std::string items;
    std::string note;
  } cases[] = {
      {"a reconciliation account", Lang::en,
       item("21100000", "10", "S") + item("11001000", "10", "H"),
       "G/L account 21100000 cannot be posted directly (reconciliation/automatic account)"},
      {"the GR/IR clearing account, in Italian", Lang::it,
       item("21700000", "10", "S") + item("11001000", "10", "H"),
       "Il conto Co.Ge. 21700000 non si registra direttamente (conto di "
       "riconciliazione/automatico)"},
      {"a tax account, the last failing item reported", Lang::en,
       item("21100000", "10", "S") + item("12600000", "10", "H"),
       "G/L account 12600000 cannot be posted directly (reconciliation/automatic account)"},
      {"an unknown creditor", Lang::en,
       item("63000000", "10", "S") +
           "<CreditorItem><Creditor>99999999</Creditor><AmountInTransactionCurrency>10"
           "</AmountInTransactionCurrency><DebitCreditCode>H</DebitCreditCode></CreditorItem>",
       "Business partner 99999999 does not exist"},
      {"an amount that cannot be stored, whatever the account", Lang::en,
       item("21100000", "-Infinity", "S") + item("11001000", "10", "H"),
       "Invalid amount or quantity: -Infinity"},
      // The protocol writes a number one way: the comma is no decimal mark, in either language.
      {"an amount as the Italian screens write it", Lang::it,
       item("63000000", "1.234,56", "S") + item("11001000", "1.234,56", "H"),
       "Importo o quantità non valida nel campo 'AmountInTransactionCurrency': 1.234,56"},
      {"an item without its amount", Lang::en,
       item("63000000", "10", "S") +
           "<Item><GLAccount>11001000</GLAccount><DebitCreditCode>H</DebitCreditCode></Item>",
       "Fill in required entry field 'AmountInTransactionCurrency'"},
      {"an unknown debtor, in Italian", Lang::it,
       "<DebtorItem><Debtor>X1</Debtor><AmountInTransactionCurrency>10"
       "</AmountInTransactionCurrency></DebtorItem>" +
           item("11001000", "10", "H"),
       "Business Partner X1 non esiste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so each case runs under its own language and the next one
    // starts without it.
    LangScope lang(c.lang);
    State s = with_partners();
    // A full copy, taken before the call because the service works on s directly.
    const State before = s;
    SoapReply r = call(
        s, "journalentrycreaterequestconfirmation",
        je_request("<JournalEntry><CompanyCode>1010</CompanyCode>" + c.items + "</JournalEntry>"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(reply_text(r, "Note"), c.note);
    EXPECT_EQ(reply_text(r, "SeverityCode"), "3");
    EXPECT_TRUE(s == before);
  }
}

TEST(SoapJournalEntries, EveryInsertedValueIsEscaped) {
  // A company code that no company has fails; its confirmation still names it, and must stay
  // readable XML.
  State s = with_partners();
  // The reader turns R&amp;D into R&D, so the service holds the plain character and has to escape
  // it again on the way out. The raw text and the value read back are both checked, which catches
  // a missing escape as well as a double one.
  SoapReply r =
      call(s, "journalentrycreaterequestconfirmation",
           je_request("<JournalEntry><CompanyCode>R&amp;D</CompanyCode>" +
                      item("63000000", "1", "S") + item("11001000", "1", "H") + "</JournalEntry>"));
  EXPECT_NE(r.text.find("<CompanyCode>R&amp;D</CompanyCode>"), std::string::npos) << r.text;
  EXPECT_EQ(reply_text(r, "CompanyCode"), "R&D");
  EXPECT_EQ(reply_text(r, "SeverityCode"), "3");
}

TEST(SoapJournalEntries, NestedEntriesCountAndNoEntryIsAFault) {
  State s = with_partners();
  const size_t before = s.journal.size();
  std::string outer = rent_entry("5");
  // Inserts just in front of the outer closing tag, by subtracting that tag's length from the end,
  // so the inner entry becomes the last child of the outer one.
  outer.insert(outer.size() - std::string("</JournalEntry>").size(), rent_entry("6"));
  SoapReply r = call(s, "journalentrycreaterequestconfirmation", je_request(outer));
  EXPECT_EQ(r.status, 200) << r.text;
  // The outer entry holds the inner one's items only deeper down, so it has its own two; both
  // post, outer first.
  ASSERT_EQ(s.journal.size(), before + 2);
  // The outer entry has amount 5 and the inner one 6, so finding 5 at the first new position
  // proves the order.
  EXPECT_EQ(s.journal[before].lines.front().amt_dc, 5.0);

  // With no entry there is nothing to confirm, so the whole request fails with status 500, unlike
  // an entry that was found and refused.
  SoapReply none = call(s, "journalentrycreaterequestconfirmation", je_request(""));
  EXPECT_EQ(none.status, 500);
  EXPECT_EQ(none.text, soap_fault("No JournalEntry element found", Lang::en));
}

// The given fields become direct children of SupplierInvoice, next to the company code, the
// supplier and the tax code V0. That position matters: items placed deeper are not read as lines.
std::string invoice_request(const std::string& fields) {
  return envelope(
      "<glob:SupplierInvoiceCreateRequest xmlns:glob='http://sap.com/xi/APPL/Global2'>"
      "<SupplierInvoice><CompanyCode>1010</CompanyCode><InvoicingParty>" +
      std::string(kSupplier) + "</InvoicingParty><TaxCode>V0</TaxCode>" + fields +
      "</SupplierInvoice></glob:SupplierInvoiceCreateRequest>");
}

// One expense line of 400.00. It is a std::string and not a literal so that the tests can join it
// to literals with +.
const std::string kConsulting =
    "<GLItem><GLAccount>63000000</GLAccount><Amount currencyCode='EUR'>400.00</Amount>"
    "<CostCenter>10101101</CostCenter><ItemText>Consulenza</ItemText></GLItem>";

TEST(SoapSupplierInvoice, PostsThroughFb60AsTheCallingUser) {
  LangScope en(Lang::en);
  State s = with_partners();
  // The communication user holds no role that grants FB60, yet posts in its own name.
  SoapReply r = call(s, "supplierinvoicecreate",
                     invoice_request("<SupplierInvoiceIDByInvoicingParty>FT-1"
                                     "</SupplierInvoiceIDByInvoicingParty>" +
                                     kConsulting),
                     "API_USER");
  ASSERT_EQ(r.status, 200);
  const JDoc& d = s.journal.back();
  // An invoice is recorded with FB60 as its source and in the log, where a journal entry has SOAP.
  // Here the service shows only in the document text.
  EXPECT_EQ(d.src, "FB60");
  EXPECT_EQ(d.user, "API_USER");
  EXPECT_EQ(d.refr, "FT-1");
  EXPECT_EQ(d.text, "SOAP");
  EXPECT_EQ(s.log.back().user, "API_USER");
  EXPECT_EQ(s.log.back().tx, "FB60");
  EXPECT_EQ(reply_text(r, "AccountingDocument"), d.doc);
  EXPECT_EQ(reply_text(r, "FiscalYear"), "2025");
  EXPECT_EQ(reply_text(r, "SeverityCode"), "1");
  // The note is the English message of the log entry, which is why the language is set to English
  // above.
  EXPECT_EQ(reply_text(r, "Note"), s.log.back().msg_en);
  EXPECT_NE(r.text.find("<n0:SupplierInvoiceCreateConfirmation "
                        "xmlns:n0=\"http://sap.com/xi/APPL/Global2\"><SupplierInvoice>"),
            std::string::npos);
}

// "1.500" is one and a half as the protocol writes it, though an Italian screen reads 1,500.
TEST(SoapSupplierInvoice, AnAmountIsReadAsTheProtocolWritesItWhateverTheLanguage) {
  LangScope it(Lang::it);
  State s = with_partners();
  // The braces are the slot that fill() replaces with the amount, so both requests differ in
  // nothing else.
  const std::string line =
      "<GLItem><GLAccount>63000000</GLAccount><Amount>{}</Amount>"
      "<CostCenter>10101101</CostCenter></GLItem>";
  ASSERT_EQ(call(s, "supplierinvoicecreate", invoice_request(fill(line, "1.500"))).status, 200);
  // The G/L line comes last in the posted document, hence back(). 1.5 has an exact binary value,
  // so it can be compared directly.
  EXPECT_EQ(s.journal.back().lines.back().amt_dc, 1.5);
  // Copied after the first invoice has posted, so the comparison below covers only the refused
  // second one.
  const State before = s;
  SoapReply r = call(s, "supplierinvoicecreate", invoice_request(fill(line, "1,5")));
  EXPECT_EQ(reply_text(r, "Note"), "Importo o quantità non valida nel campo 'Amount': 1,5");
  EXPECT_EQ(s, before);
}

TEST(SoapSupplierInvoice, ReportsTheFiscalYearOfThePostedDocument) {
  State s = with_partners();
  // The posting date lies in the year before kToday, so a year taken from the current day would
  // give 2025 and fail here.
  SoapReply r = call(s, "supplierinvoicecreate",
                     invoice_request("<PostingDate>2024-12-20</PostingDate>" + kConsulting));
  ASSERT_EQ(reply_text(r, "SeverityCode"), "1") << r.text;
  EXPECT_EQ(s.journal.back().year, 2024);
  EXPECT_EQ(reply_text(r, "FiscalYear"), "2024");
}

TEST(SoapSupplierInvoice, OnlyDirectGlItemsAreSentAndRefusalsAreConfirmations) {
  LangScope en(Lang::en);
  State s = with_partners();
  const State before = s;
  // The GLItem inside another element is not a line, so the invoice has none.
  SoapReply r = call(s, "supplierinvoicecreate", invoice_request("<X>" + kConsulting + "</X>"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(reply_text(r, "MaximumSeverityCode"), "3");
  EXPECT_FALSE(reply_text(r, "Note").empty());
  EXPECT_TRUE(s == before);
  EXPECT_EQ(r.text.find("<SupplierInvoice>"), std::string::npos);

  // Here the request element is present but empty. Without a SupplierInvoice there is nothing to
  // confirm, so the answer is a fault with status 500.
  SoapReply missing = call(s, "supplierinvoicecreate", envelope("<SupplierInvoiceCreateRequest/>"));
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.text, soap_fault("SupplierInvoice element missing", Lang::en));
}

// Partners and stock as the queries read them, written straight into the records so that each
// case shows the values it is about.
State query_client() {
  State s;
  // Captures s by reference and appends to it, so partners are stored in the order of the calls
  // below; the expected id lists rely on that order.
  auto partner = [&](std::string id, std::string name, bool cust, bool supp) {
    Bp bp;
    bp.id = std::move(id);
    bp.name = std::move(name);
    bp.cust = cust;
    bp.supp = supp;
    bp.country = "IT";
    bp.city = "Milano";
    bp.vat = "IT0001";
    s.bps.push_back(bp);
  };
  // The names differ on purpose: one holds the word in capitals, one holds a real asterisk, and
  // the last does not hold it. The flags cover both roles, each role alone, and none.
  partner("100", "Impianti Rossi", true, true);
  partner("200", "IMPIANTI verdi", true, false);
  partner("300", "Fornitore*Impianti", false, true);
  partner("400", "Nessuno", false, false);
  Material m;
  m.id = "FG201";
  m.desc = "Pompa & motore";
  m.uom = "ST";
  s.materials.push_back(m);
  for (const char* code : {"1010", "1710"}) {
    Company c;
    // Each company's plant has the company's own code, which ties an order of company 1010 to the
    // stock of plant 1010.
    c.code = c.plant = code;
    s.companies.push_back(c);
  }
  // The 7 of another material would show up in a total that forgot to filter by material.
  s.stock = {
      {"FG201", "1010", "0001", 100}, {"FG201", "1710", "0001", 40}, {"OTHER", "1010", "0001", 7}};
  // The open quantity of FG201 is 50 - 20 = 30 from the first item. The second, 5 ordered and 8
  // delivered, counts as 0; taken as -3 it would give 27. The third is another material, and its 9
  // would give 39.
  So so;
  so.id = "1";
  so.company = "1010";
  so.items = {SoItem{}, SoItem{}, SoItem{}};
  so.items[0].mat = "FG201";
  so.items[0].qty = 50;
  so.items[0].dlv_qty = 20;
  so.items[1].mat = "FG201";  // delivered beyond what was ordered
  so.items[1].qty = 5;
  so.items[1].dlv_qty = 8;
  so.items[2].mat = "OTHER";
  so.items[2].qty = 9;
  s.sos.push_back(so);
  return s;
}

std::vector<std::string> partner_ids(const SoapReply& r) {
  std::vector<std::string> ids;
  Result<XmlNode> doc = read_xml(r.text);
  EXPECT_TRUE(doc) << r.text;
  if (!doc) return ids;
  const XmlNode* resp = find_element(*doc, "BusinessPartnerByIDResponse");
  // Only direct children named BusinessPartner count; the hit count and the log are siblings of
  // them in the same response. The ids keep the order of the reply.
  for (const XmlNode& bp : resp->children)
    if (bp.name == "BusinessPartner") ids.push_back(element_text(bp, "InternalID"));
  return ids;
}

TEST(SoapBusinessPartnerQuery, SelectsByIdAndNamePattern) {
  using Ids = std::vector<std::string>;
  // A name matches anywhere in the partner's name and in any case, with * standing for any text,
  // so *Impianti* and impianti find the same three. A space stands for itself, so "o Impianti"
  // finds nobody. An empty name, or one of asterisks alone, selects all. Given both, id and name
  // must both match: 100 with verdi finds none. The id is not looked for in names, as "im" shows.
  struct Case {
    std::string id, name;
    Ids found;
  } cases[] = {
      {"", "*Impianti*", {"100", "200", "300"}},
      {"", "impianti", {"100", "200", "300"}},
      {"", "e*Impianti", {"300"}},
      {"", "o Impianti", {}},
      {"", "", {"100", "200", "300", "400"}},
      {"", "***", {"100", "200", "300", "400"}},
      {"200", "Impianti", {"200"}},
      {"100", "verdi", {}},
      {"im", "", {}},
  };
  State s = query_client();
  for (const Case& c : cases) {
    // The query is answered for a User with no id and no roles.
    SoapReply r = handle_soap(
        s, User{}, service("businesspartnerquery"),
        "<BusinessPartnerByIDQuery><BusinessPartnerSelectionByID><BusinessPartnerID>" + c.id +
            "</BusinessPartnerID><BusinessPartnerName>" + c.name +
            "</BusinessPartnerName></BusinessPartnerSelectionByID></BusinessPartnerByIDQuery>",
        kToday, kNow);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(partner_ids(r), c.found) << c.id << " " << c.name;
    EXPECT_EQ(reply_text(r, "ReturnedQueryHitsNumberValue"), std::to_string(c.found.size()));
  }
  // BP stores its ids in upper case; the query finds one by the id typed in any case.
  s.bps.mut(0).id = "C-100";
  // The root is called Q and there is no envelope, yet the id is found: the service looks for the
  // element it needs and does not insist on what surrounds it.
  SoapReply lower =
      handle_soap(s, User{}, service("businesspartnerquery"),
                  "<Q><BusinessPartnerID>c-100</BusinessPartnerID></Q>", kToday, kNow);
  EXPECT_EQ(partner_ids(lower), Ids{"C-100"});
}

TEST(SoapBusinessPartnerQuery, WritesEachPartnerEscaped) {
  State s = query_client();
  // One partner is left, so the expected text can run from the opening response tag to its closing
  // tag, with a hit count of 1.
  s.bps.resize(1);
  s.bps.mut(0).id = "A&1";
  s.bps.mut(0).name = "Impianti & <Co>";
  s.bps.mut(0).country = "I\"T";
  s.bps.mut(0).city = "Reggio & Emilia";
  s.bps.mut(0).vat = "IT<1>";
  s.bps.mut(0).blocked = true;
  SoapReply r = handle_soap(s, User{}, service("businesspartnerquery"), "<Q/>", kToday, kNow);
  // Each text field holds at least one character that XML reserves, so forgetting to escape any
  // single field breaks the match. A partner with both roles lists both, separated by a space.
  EXPECT_NE(
      r.text.find("<n0:BusinessPartnerByIDResponse "
                  "xmlns:n0=\"http://sap.com/xi/SAPGlobal20/Global\"><BusinessPartner>"
                  "<InternalID>A&amp;1</InternalID><OrganisationName>Impianti &amp; &lt;Co&gt;"
                  "</OrganisationName><Role>FLCU01 FLVN01</Role><Address><CountryCode>"
                  "I&quot;T</CountryCode><CityName>Reggio &amp; Emilia</CityName></Address>"
                  "<TaxNumber>IT&lt;1&gt;</TaxNumber><Blocked>true</Blocked>"
                  "</BusinessPartner><ProcessingConditions><ReturnedQueryHitsNumberValue>1"
                  "</ReturnedQueryHitsNumberValue></ProcessingConditions><Log/>"
                  "</n0:BusinessPartnerByIDResponse>"),
      std::string::npos)
      << r.text;
  // A partner that is neither customer nor supplier is reported with FLVN01, the same as a
  // supplier.
  struct RoleCase {
    bool cust, supp;
    const char* role;
  } roles[] = {{true, false, "FLCU01"}, {false, true, "FLVN01"}, {false, false, "FLVN01"}};
  for (const RoleCase& c : roles) {
    s.bps.mut(0).cust = c.cust;
    s.bps.mut(0).supp = c.supp;
    SoapReply one = handle_soap(s, User{}, service("businesspartnerquery"), "<Q/>", kToday, kNow);
    EXPECT_EQ(reply_text(one, "Role"), c.role);
  }
}

TEST(SoapMaterialStock, StockByPlantWithConfirmedAndAvailableQuantities) {
  // The order is one of company 1010, whose plant delivers it: it promises nothing of 1710's
  // stock.
  struct Case {
    // Available is stock minus open orders. Plant 1010 has 100 - 30 = 70, and 1710 keeps its 40.
    // An empty plant means all of them: 140 - 30 = 110. An unknown plant is no fault but an answer
    // with no items and zeros.
    std::string plant;
    size_t items;
    std::string confirmed;
    std::string available;
  } cases[] = {
      {"1010", 1, "30", "70"}, {"1710", 1, "0", "40"}, {"", 2, "30", "110"}, {"9999", 0, "0", "0"}};
  State s = query_client();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plant);
    SoapReply r = handle_soap(s, User{}, service("materialstockquery"),
                              "<MaterialStockByMaterialQuery><Material>FG201</Material><Plant>" +
                                  c.plant + "</Plant></MaterialStockByMaterialQuery>",
                              kToday, kNow);
    ASSERT_EQ(r.status, 200) << r.text;
    size_t items = 0;
    // Searching on from at + 1 steps past the match just found; starting again at at would find
    // the same one forever.
    for (size_t at = r.text.find("<StockItem>"); at != std::string::npos;
         at = r.text.find("<StockItem>", at + 1))
      ++items;
    EXPECT_EQ(items, c.items);
    // The description comes from the material's record, so it is there even for plant 9999, which
    // has no stock item.
    EXPECT_EQ(reply_text(r, "MaterialDescription"), "Pompa & motore");
    EXPECT_EQ(reply_text(r, "ConfirmedSalesOrderQuantity"), c.confirmed);
    EXPECT_EQ(reply_text(r, "AvailableToPromiseQuantity"), c.available);
    if (c.plant == "1010") {
      EXPECT_NE(r.text.find("<StockItem><Plant>1010</Plant><StorageLocation>0001</StorageLocation>"
                            "<UnrestrictedStockQuantity unitCode=\"ST\">100"
                            "</UnrestrictedStockQuantity></StockItem>"),
                std::string::npos)
          << r.text;
    }
  }
}

TEST(SoapMaterialStock, UnknownMaterialIsAFaultAndValuesAreEscaped) {
  State s = query_client();
  // The last case sends no Material element. It is treated as an empty id, which leaves two spaces
  // in the message where the id would stand.
  struct Case {
    Lang lang;
    std::string material;
    std::string fault;
  } cases[] = {
      {Lang::en, "<Material>NOPE</Material>", "Material NOPE does not exist"},
      {Lang::it, "<Material>NOPE</Material>", "Materiale NOPE non esiste"},
      {Lang::en, "", "Material  does not exist"},
  };
  for (const Case& c : cases) {
    LangScope lang(c.lang);
    SoapReply r = handle_soap(s, User{}, service("materialstockquery"), "<Q>" + c.material + "</Q>",
                              kToday, kNow);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text, soap_fault(c.fault, c.lang));
  }
  s.materials.mut(0).id = "A&B";
  s.materials.mut(0).uom = "\"ST\"";
  // The stock row must carry the new id A&B to be found. Its plant belongs to no company in this
  // state and is listed all the same, because no plant was asked for.
  s.stock = {{"A&B", "P<1>", "S&L", 2.5}};
  SoapReply r = handle_soap(s, User{}, service("materialstockquery"),
                            "<Q><Material>A&amp;B</Material></Q>", kToday, kNow);
  EXPECT_NE(r.text.find("<Material>A&amp;B</Material>"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("<Plant>P&lt;1&gt;</Plant><StorageLocation>S&amp;L</StorageLocation>"
                        "<UnrestrictedStockQuantity unitCode=\"&quot;ST&quot;\">2.5<"),
            std::string::npos)
      << r.text;
}

// A client file written before such texts were refused may still hold characters XML cannot
// carry; each is written as U+FFFD, so that the reply stays readable for every caller, and the
// query of all partners with it.
TEST(SoapQueries, TextsXmlCannotCarryAreWrittenAsTheReplacementCharacter) {
  State s = query_client();
  s.bps.resize(2);
  // The space after \x01 matters: a hex escape takes in as many hex digits as follow it.
  s.bps.mut(0).name = "Repro\x01 S.r.l.";
  // The length of 5 is given because the text holds a zero byte, at which a plain literal would
  // end. The bytes after it are U+FFFE and U+FFFF, which are valid UTF-8 but not allowed in XML
  // 1.0.
  s.bps.mut(1).name = std::string("nul\0 ", 5) + "\xEF\xBF\xBE\xEF\xBF\xBF";
  s.bps.mut(1).city = "\x08\x1F";
  s.materials.mut(0).desc = "Bulloni\x0B";
  const std::string fffd = "\xEF\xBF\xBD";
  SoapReply all = handle_soap(s, User{}, service("businesspartnerquery"), "<Q/>", kToday, kNow);
  Result<XmlNode> doc = read_xml(all.text);
  ASSERT_TRUE(doc) << doc.error();
  const XmlNode* resp = find_element(*doc, "BusinessPartnerByIDResponse");
  ASSERT_NE(resp, nullptr);
  std::vector<std::string> names, cities;
  for (const XmlNode& bp : resp->children) {
    if (bp.name != "BusinessPartner") continue;
    names.push_back(element_text(bp, "OrganisationName"));
    cities.push_back(element_text(*find_element(bp, "Address"), "CityName"));
  }
  // Each forbidden character becomes one replacement, neither dropped nor merged with its
  // neighbour, so the two at the end of the second name give two.
  EXPECT_EQ(names, (std::vector<std::string>{"Repro" + fffd + " S.r.l.",
                                             "nul" + fffd + " " + fffd + fffd}));
  EXPECT_EQ(cities.at(1), fffd + fffd);

  SoapReply stock =
      handle_soap(s, User{}, service("materialstockquery"),
                  "<Q><Material>" + s.materials[0].id + "</Material></Q>", kToday, kNow);
  ASSERT_TRUE(read_xml(stock.text)) << stock.text;
  EXPECT_EQ(reply_text(stock, "MaterialDescription"), "Bulloni" + fffd);
}

TEST(HandleSoap, ReaderFaultsAndTheNamespacePlaceholder) {
  State s = query_client();
  // Nothing at all, an element left open, and a document type declaration. The last is well-formed
  // XML, but the reader refuses it too.
  const char* bodies[] = {"", "<a>", "<!DOCTYPE a><a/>"};
  for (const char* body : bodies) {
    SoapReply r = handle_soap(s, User{}, service("businesspartnerquery"), body, kToday, kNow);
    EXPECT_EQ(r.status, 500);
    // Both languages stand in one text because the fault is worded the same for any caller. The
    // match stops after the colon, leaving the reader's own reason open.
    EXPECT_NE(r.text.find("<faultcode>soap-env:Client</faultcode><faultstring xml:lang=\"en\">"
                          "XML non valido / invalid XML: "),
              std::string::npos)
        << r.text;
  }
  // A copy of a real row with only its path changed, which shows that the service to run is chosen
  // by the path. The fault code is Server here, where an unreadable request gets Client.
  SoapServiceDef unknown = service("businesspartnerquery");
  unknown.path = "other";
  SoapReply r = handle_soap(s, User{}, unknown, "<a/>", kToday, kNow);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.text, soap_fault("Unknown service", Lang::en, "Server"));

  // A value that holds the placeholder shows the namespace, as every placeholder of a reply does.
  s.bps.resize(1);
  s.bps.mut(0).name = "x{NS}y";
  SoapReply q = handle_soap(s, User{}, service("businesspartnerquery"), "<a/>", kToday, kNow);
  EXPECT_EQ(reply_text(q, "OrganisationName"), "xhttp://sap.com/xi/SAPGlobal20/Globaly");
  // rfind with position 0 can match only at the very start, so a result of 0 means the reply
  // begins with this text.
  EXPECT_EQ(q.text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap-env:Envelope "
                         "xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                         "<soap-env:Header/><soap-env:Body><n0:",
                         0),
            0u);
}

// Fifteen lines hold fourteen line breaks, since the last line ends without one.
TEST(Wsdl, FifteenLinesNamingTheServiceItsMessagesAndItsAddress) {
  for (const SoapServiceDef& row : soap_service_table()) {
    SCOPED_TRACE(std::string(row.path));
    const std::string w = wsdl_document(row, "http://localhost:4301");
    EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 14);
    EXPECT_TRUE(w.ends_with("</wsdl:definitions>"));
    EXPECT_NE(w.find("<soap:address location=\"http://localhost:4301/sap/bc/srt/scs_ext/sap/" +
                     std::string(row.path) + "\"/>"),
              std::string::npos);
    EXPECT_NE(w.find("soapAction=\"" + std::string(row.namespace_uri) + "/" +
                     std::string(row.operation) + "\""),
              std::string::npos);
    // Every sample is a request its service reads: it parses and holds the request element.
    Result<XmlNode> sample = read_xml(row.sample);
    // Fatal, because the next line dereferences the result. A table row whose sample does not
    // parse ends the test at that row, named by the trace.
    ASSERT_TRUE(sample) << sample.error();
    EXPECT_NE(find_element(*sample, row.request), nullptr);
    EXPECT_EQ(row.sample.find("\n\n"), std::string_view::npos);
    EXPECT_FALSE(row.sample.ends_with("\n"));
  }
  const SoapServiceDef& bp = service("businesspartnerquery");
  const std::string w = wsdl_document(bp, "http://localhost:4300");
  // The leading line break and two spaces are part of the match, so it also fixes the line's start
  // and its indentation.
  EXPECT_NE(w.find("\n  <wsdl:documentation>Zelbo simulated enterprise service "
                   "BusinessPartnerQuery_Sync. Read business partners by ID or name (wildcard *)."
                   "</wsdl:documentation>\n"),
            std::string::npos);
  EXPECT_NE(w.find("\n  <wsdl:service name=\"BusinessPartnerQuery_SyncService\"><wsdl:port "
                   "name=\"BusinessPartnerQuery_Sync_port\" "
                   "binding=\"tns:BusinessPartnerQuery_Sync_binding\">"),
            std::string::npos);
  EXPECT_NE(w.find("\n    <xsd:element name=\"BusinessPartnerByIDResponse\" "
                   "type=\"xsd:anyType\"/>\n"),
            std::string::npos);
  // A copy, since the table row is const. None of the checks above shows whether a description
  // holding markup characters is escaped, so one is put in here; the empty base address plays no
  // part in it.
  SoapServiceDef marked = bp;
  marked.text_en = "A & <b>";
  EXPECT_NE(wsdl_document(marked, "").find("BusinessPartnerQuery_Sync. A &amp; &lt;b&gt;<"),
            std::string::npos);
}

}  // namespace
