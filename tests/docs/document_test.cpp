// The document display: the key form and not-found message of every kind, the journal entry's
// header, line items and flow, and the flow rule every view shares.
#include "docs/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "docs/client.h"
#include "docs/display.h"
#include "docs/views.h"
#include "support/lang_scope.h"

namespace {

using nlohmann::json;

using display::header;

json flow_node(std::string kind, std::string id, std::string text) {
  return {{"id", id}, {"kind", kind}, {"text", text}};
}

// The test framework builds a new fixture object for each test, so the edits a test makes to the
// State do not reach the next one. The client starts with two journal entries, at positions 0 and
// 1, and entries added later follow from 2.
struct DocumentDisplay : ::testing::Test {
  State s = views::client();
  json show(std::string_view kind, std::string_view key) { return display::show(s, kind, key); }
  JDoc& entry(size_t i) { return s.journal.mut(i); }
};

TEST_F(DocumentDisplay, EveryKindNamesWhatWasNotFoundInBothLanguages) {
  // Company 9999 exists but has no entries, so its key ends in "Document not found". The copied
  // entry of 8888 is the opposite case: the entry is there and its company is not.
  s.companies.push_back({.code = "9999"});
  s.journal.push_back(s.journal.front());
  s.journal.mut_back().company = "8888";  // a company the client does not have
  struct Case {
    const char* kind;
    const char* key;
    const char* it;
    const char* en;
  } cases[] = {
      {"je", "1010/100000001", "Tipo documento sconosciuto", "Unknown document type"},
      {"Je", "1010/100000001", "Tipo documento sconosciuto", "Unknown document type"},
      {"", "1010/100000001", "Tipo documento sconosciuto", "Unknown document type"},
      {"XX", "1", "Tipo documento sconosciuto", "Unknown document type"},
      {"JE", "100000001", "Formato: società/documento", "Format: company/document"},
      {"JE", "", "Formato: società/documento", "Format: company/document"},
      {"JE", "1010/", "Documento non trovato", "Document not found"},
      {"JE", "1010/100000009", "Documento non trovato", "Document not found"},
      {"JE", "1010/100000001/2024", "Documento non trovato", "Document not found"},
      {"JE", "9999/100000001", "Documento non trovato", "Document not found"},
      {"JE", "8888/100000001", "Società 8888 non esiste", "Company code 8888 does not exist"},
      {"PR", "1", "RdA non trovata", "PR not found"},
      {"PO", "4500000009", "OdA non trovato", "PO not found"},
      {"MD", "4900000009", "Documento materiale non trovato", "Material document not found"},
      {"SO", "10000009", "Ordine non trovato", "Order not found"},
      {"DLV", "80000009", "Consegna non trovata", "Delivery not found"},
      {"BILL", "90000009", "Fattura non trovata", "Billing document not found"},
      {"ORD", "400009", "Ordine 400009 non esiste", "Order 400009 does not exist"},
      {"MAT", "m-1", "Materiale m-1 non esiste", "Material m-1 does not exist"},
      {"BP", "x-9", "Business Partner x-9 non esiste", "Business partner x-9 does not exist"},
      {"AS", "100009", "Cespite non trovato", "Asset not found"},
  };
  // The cases also fix that the kind is case-sensitive, and that a journal key without a slash is
  // a format error while "1010/" is well formed and merely finds nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.key);
    for (Lang l : {Lang::it, Lang::en}) {
      LangScope lang(l);
      Result<json> d = display_document(s, c.kind, c.key, display::kToday);
      ASSERT_FALSE(d);
      EXPECT_EQ(d.error(), l == Lang::it ? c.it : c.en);
    }
  }
}

TEST_F(DocumentDisplay, AJournalEntryShowsItsHeaderInTheRequestLanguage) {
  // An empty ledger means the entry belongs to all of them, which the header spells out as 0L and
  // 2L.
  entry(0).ledger = "";
  struct Case {
    Lang lang;
    json title;
    json header;
  } cases[] = {
      {Lang::en, "Journal entry 100000001 – 1010 2025",
       header({{"Document type", "SA"},
               {"Posting date", "2025-03-15"},
               {"Document date", "2025-03-15"},
               {"Period", "03/2025"},
               {"Currency", "EUR (company currency EUR, rate 1.0000)"},
               {"Header text", "Affitto marzo"},
               {"Reference", ""},
               {"Ledger", "All (0L, 2L)"},
               {"Source", "FB50"},
               {"User", "STUDENT"},
               {"Total debit", "100.00"}})},
      {Lang::it, "Documento 100000001 – 1010 2025",
       header({{"Tipo documento", "SA"},
               {"Data registrazione", "2025-03-15"},
               {"Data documento", "2025-03-15"},
               {"Periodo", "03/2025"},
               {"Valuta", "EUR (valuta società EUR, cambio 1.0000)"},
               {"Testo", "Affitto marzo"},
               {"Riferimento", ""},
               {"Ledger", "Tutti (0L, 2L)"},
               {"Origine", "FB50"},
               {"Utente", "STUDENT"},
               {"Totale Dare", "100,00"}})},
  };
  // The language in force at the time of the call decides labels and number format alike: the same
  // total reads 100.00 in English and 100,00 in Italian. The dates stay in one form.
  for (const Case& c : cases) {
    LangScope lang(c.lang);
    json d = show("JE", "1010/100000001");
    EXPECT_EQ(d["title"], c.title);
    EXPECT_EQ(d["header"], c.header);
    EXPECT_EQ(d["flow"], json::array());
  }
}

TEST_F(DocumentDisplay, HeaderValuesOfUnusualEntries) {
  LangScope en(Lang::en);
  JDoc& e = entry(0);
  e.ledger = "2L";
  // Has more decimals than the header shows: 1.23456 is rounded to 1.2346.
  e.rate = 1.23456;
  e.curr = "USD";
  // Not a full date. The period is read from the posting date, so it falls back to 00/0 instead of
  // failing, although the entry's year field is untouched.
  e.pdate = "25-3";
  // Turns the rent line of 100 into -100 and leaves the bank line at -100, so no line is left to
  // add to the debit total.
  for (Line& l : e.lines) l.amt = -std::fabs(l.amt);
  json h = show("JE", "1010/100000001")["header"];
  EXPECT_EQ(h[3], json::array({"Period", "00/0"}));
  EXPECT_EQ(h[4], json::array({"Currency", "USD (company currency EUR, rate 1.2346)"}));
  EXPECT_EQ(h[7], json::array({"Ledger", "2L"}));
  // Nothing above zero: a total of zero, without a sign.
  EXPECT_EQ(h[10], json::array({"Total debit", "0.00"}));
}

// Three entries share one company and number and differ in year: 2025 at position 0, and the
// copies of 2024 and 2026 behind it. A year that can be read must match exactly, so -2024 finds
// nothing. A missing or unreadable one, such as x, +-2024 or 99999999999, counts as not given and
// yields the entry of 2025. A leading plus is accepted, and anything after a further slash is
// ignored.
TEST_F(DocumentDisplay, TheYearOfTheKeyChoosesAmongEntriesOfOneNumber) {
  s.journal.push_back(entry(0));
  entry(2).year = 2024;
  entry(2).text = "older";
  s.journal.push_back(entry(0));
  entry(3).year = 2026;
  entry(3).text = "newer";
  struct Case {
    const char* key;
    const char* text;  // "" for not found
  } cases[] = {
      {"1010/100000001", "Affitto marzo"},
      {"1010/100000001/", "Affitto marzo"},
      {"1010/100000001/x", "Affitto marzo"},
      {"1010/100000001/2024", "older"},
      {"1010/100000001/+2026", "newer"},
      {"1010/100000001/2026/extra", "newer"},
      {"1010/100000001/-2024", ""},
      {"1010/100000001/+-2024", "Affitto marzo"},
      {"1010/100000001/99999999999", "Affitto marzo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Result<json> d = display_document(s, "JE", c.key, display::kToday);
    if (*c.text == 0) {
      EXPECT_FALSE(d);
      continue;
    }
    ASSERT_TRUE(d) << d.error();
    // Row 5 of the header is the header text, and element 1 of a row is its value.
    EXPECT_EQ((*d)["header"][5][1], c.text);
  }
}

TEST_F(DocumentDisplay, TheLineItemsAreTheUniversalJournalsWithTheAccountTexts) {
  LangScope en(Lang::en);
  // The bank line is the last of five, after four rent lines of 100, so it shows up below as
  // rows[4] with -400.
  Line& bank = entry(1).lines.back();
  bank.gl = "99999999";  // an account the chart does not have
  bank.clr = "100000002";
  bank.fc = "FC-ADM";
  bank.ci = "GODIMENTO";
  bank.qty = 1.5;
  // Zero is the boundary of the debit/credit mark: it must show as S, while only a negative amount
  // gives H.
  entry(1).lines[0].amt = 0;
  json t = show("JE", "1010/100000002")["tables"];
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]["title"], "Line items (universal journal ACDOCA)");
  std::string cols;
  // Joins each column's key and type letter, so one comparison covers the order, the keys and the
  // types: "ns" is column n of type s, "qtyn" is qty of type n.
  for (const json& c : t[0]["cols"])
    cols += c["k"].get<std::string>() + c["t"].get<std::string>() + " ";
  EXPECT_EQ(cols,
            "ns gls texts dcs amta amt_dca bps ccs orders pcs assets materials qtyn customers taxs "
            "dued clrs fms ");
  const json& rows = t[0]["rows"];
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]["n"], "001");
  EXPECT_EQ(rows[0]["dc"], "S");                  // an amount of zero
  EXPECT_EQ(rows[1]["text"], "Affitti passivi");  // the chart's text, in the client's language
  EXPECT_EQ(rows[1]["amt"], 100.0);
  EXPECT_EQ(rows[1]["cc"], "10101101");
  EXPECT_EQ(rows[4]["n"], "005");
  EXPECT_EQ(rows[4]["dc"], "H");
  EXPECT_EQ(rows[4]["text"], "");
  EXPECT_EQ(rows[4]["amt"], -400.0);
  EXPECT_EQ(rows[4]["qty"], 1.5);
  EXPECT_EQ(rows[4]["fm"], "FC-ADM/GODIMENTO");
  // The clearing document with its company; a clearing without a date tells no year.
  EXPECT_EQ(rows[4]["clr"], "1010/100000002");

  // Built outside the journal and given to the section function directly. Line numbers are padded
  // to three digits, 001 to 999, and the thousandth must keep its four digits and not be cut.
  JDoc many;
  many.lines.assign(1000, entry(0).lines[0]);
  EXPECT_EQ(je_lines_section(s, many).rows.back()["n"], "1000");
}

// Checks the links in both directions, from a payment to its invoices and back, then between a
// reversal and its original, and last from the goods movement and billing document to the entry
// they posted.
TEST_F(DocumentDisplay, TheFlowLinksClearingReversalsAndTheDocumentsThatPosted) {
  LangScope en(Lang::en);
  // Two supplier invoices, paid together by one payment that clears them and its own line.
  for (double amt : {100.0, 200.0}) {
    views::must(s, "FB60",
                {{"company", "1010"},
                 {"bp", "S-1"},
                 {"tax", "V0"},
                 {"lines", json::array({{{"gl", "63000000"}, {"amt", amt}, {"cc", "10101101"}}})}});
  }
  // The client's own two entries are at 0 and 1, so the invoices are 2 and 3. The numbers are
  // copied as strings, since the journal grows afterwards.
  const std::string inv1 = entry(2).doc, inv2 = entry(3).doc;
  views::must(s, "F-53", {{"bp", "S-1"}, {"text", "Bonifico"}});
  const std::string pay = s.journal.back().doc;
  // The payment's own line carries the payment's number as its clearing document. The flow below
  // must still list just the two invoices and not the payment itself.
  ASSERT_EQ(s.journal.back().lines[1].clr, pay);
  EXPECT_EQ(show("JE", "1010/" + pay)["flow"],
            json::array({flow_node("JE", "1010/" + inv1 + "/2025", "Cleared KR"),
                         flow_node("JE", "1010/" + inv2 + "/2025", "Cleared KR")}));
  EXPECT_EQ(show("JE", "1010/" + inv1)["flow"],
            json::array({flow_node("JE", "1010/" + pay + "/2025", "Clearing document")}));
  // An entry of another company that names the payment as its clearing document is no part of
  // this flow.
  s.journal.push_back(entry(2));
  // The copy keeps the invoice's number and its clearing reference, so the company alone sets it
  // apart and the flow must stay at two nodes.
  s.journal.mut_back().company = "1710";
  EXPECT_EQ(show("JE", "1010/" + pay)["flow"].size(), 2u);

  // The links are set by hand: entry 1 reversed by entry 2, posted by a goods movement and a
  // billing document; a partner whose year is not known is not linked.
  entry(0).rev_by = "100000002";
  entry(1).rev_of = "100000001";
  // Both references are set but their years are still missing, so neither gives a link yet.
  EXPECT_EQ(show("JE", "1010/100000002")["flow"], json::array());
  entry(0).rev_year = 2025;
  entry(1).rev_year = 2025;
  // The references name company and number only. Position 0 is material document 4900000001 and
  // position 1 is billing document 90000002, the ids expected in the flow.
  s.matdocs.mut(0).fi_doc = "1010/100000001";
  s.bills.mut(1).fi_doc = "1010/100000001";
  s.bills.mut(1).date = "2025-03-15";
  // References written by hand, under the indexes that hold them: they are built again.
  s.document_index = DocumentIndexes{};
  EXPECT_EQ(show("JE", "1010/100000001")["flow"],
            json::array({flow_node("JE", "1010/100000002/2025", "Reversal"),
                         flow_node("MD", "4900000001/2025", "Material doc. 101"),
                         flow_node("BILL", "90000002", "Billing document")}));
  // The goods movement and the billing document name the first entry, so the reversing entry links
  // back to that entry alone.
  EXPECT_EQ(show("JE", "1010/100000002")["flow"],
            json::array({flow_node("JE", "1010/100000001/2025", "Reversed document")}));
}

// A node is identified by kind and id together. Of the four calls the empty id adds nothing and
// the repeated PO is dropped with its new text, so the first text stays. The same number under PR
// is a different document, which leaves two nodes.
TEST(FlowRule, EmptyIdsAndRepeatsMakeNoNode) {
  std::vector<FlowNode> flow;
  add_flow_node(flow, "PO", "", "Purchase order");
  add_flow_node(flow, "PO", "4500000001", "Purchase order");
  add_flow_node(flow, "PO", "4500000001", "Something else");
  add_flow_node(flow, "PR", "4500000001", "Purchase requisition");
  ASSERT_EQ(flow.size(), 2u);
  EXPECT_EQ(flow[0].text, "Purchase order");
  EXPECT_EQ(flow[1].kind, "PR");
}

}  // namespace
