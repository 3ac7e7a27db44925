/*
 * Drives transaction FF67, which turns bank statement lines into journal entries, and checks the
 * entries, the clearing marks on the invoices, the report rows and the messages. Each test fixes
 * the language, takes a client with partners, books its open invoices with FB70 and sends a
 * statement through run, which changes the state it is given. Expectations then rest on positions:
 * the invoices come first in the journal and the statement's documents follow in line order. Later
 * lines see what earlier ones cleared, so the order of invoices and of lines decides the expected
 * document numbers.
 */
#include "fi/bank_statement.h"

#include <gtest/gtest.h>

#include "fi/open_items.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::invoice;
using fi_client::kCustomer;
using fi_client::last_lines;
using fi_client::run;
using nlohmann::json;
using Lines = std::vector<std::pair<std::string, double>>;

// Names no company, so the entries land in 1010, as the document links further down show.
json statement(json lines, const char* date = "2025-03-20") {
  return {{"date", date}, {"lines", std::move(lines)}};
}

// A receipt for an open invoice's amount, named by its number or its reference, pays and clears
// it; one cent off, no reference or an unknown one parks the money on the unassigned account.
TEST(Ff67, MatchesAReceiptByReferenceAndAmount) {
  LangScope en(Lang::en);
  State base = fi_client::with_partners();
  // The only entry in the base state, so the loop below finds the customer's open line at
  // journal[0].lines[0].
  const std::string inv = invoice(base, "FB70", 1220, {{"ref", "R-77"}});
  struct Case {
    json line;
    bool matched;
  };
  // The first amount is text in Italian notation, "1.220,00", and must read as 1220. The second
  // finds the same invoice through its reference R-77 instead of its document number. A receipt of
  // 1219.99 or 1220.01 fails although the reference is right, so there is no tolerance even of one
  // cent.
  const Case cases[] = {
      {{{"amt", "1.220,00"}, {"ref", inv}}, true}, {{{"amt", 1220}, {"ref", "R-77"}}, true},
      {{{"amt", 1219.98}, {"ref", inv}}, false},   {{{"amt", 1219.99}, {"ref", inv}}, false},
      {{{"amt", 1220.01}, {"ref", inv}}, false},   {{{"amt", 1220}}, false},
      {{{"amt", 1220}, {"ref", "R-78"}}, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case: a matched receipt clears the invoice, and the next case would no
    // longer find it open.
    State s = base;
    Result<TxResult> r = run(s, "FF67", statement(json::array({c.line})));
    ASSERT_TRUE(r) << c.line << ": " << r.error();
    EXPECT_EQ(r->message, "Bank statement processed: 1 document posted") << c.line;
    const JDoc& e = s.journal.back();
    // The bank line comes first and is a debit for a receipt, so the amount is positive and the
    // offset line carries its negative.
    const double amount = e.lines[0].amt;
    EXPECT_EQ(e.src, "FF67");
    EXPECT_EQ(e.pdate, "2025-03-20");
    // The statement's reference is kept on the entry whether or not it matched, and is empty when
    // the line gave none.
    EXPECT_EQ(e.refr, c.line.value("ref", ""));
    if (c.matched) {
      EXPECT_EQ(e.typ, "DZ") << c.line;
      EXPECT_EQ(last_lines(s), (Lines{{"11001000", 1220}, {"12100000", -1220}}));
      EXPECT_EQ(e.lines[1].bp, kCustomer);
      EXPECT_EQ(r->tables.at(0).rows.at(0)["res"],
                "Incoming matched to invoice " + inv + " of customer 10300002 and cleared");
      // Clearing marks both sides, the invoice's customer line and the payment's own, with the
      // payment's document number and the statement date.
      for (const Line* l : std::vector<const Line*>{&s.journal[0].lines[0], &e.lines[1]}) {
        EXPECT_EQ(l->clr, e.doc);
        EXPECT_EQ(l->clr_date, "2025-03-20");
      }
    } else {
      EXPECT_EQ(e.typ, "SA") << c.line;
      EXPECT_EQ(last_lines(s), (Lines{{"11001000", amount}, {"11001020", -amount}}));
      EXPECT_EQ(r->tables.at(0).rows.at(0)["res"],
                "No invoice found: posted to 11001020 (unassigned incoming)");
      // The invoice must still be the customer's one open item after a receipt that missed it.
      EXPECT_EQ(open_items(s, "1010", kCustomer, "AR").size(), 1u) << c.line;
    }
  }
}

// Outgoing lines empty the clearing account of the payment run, zero lines post nothing, and a
// receipt that clears an invoice takes it away from the lines after it; of two invoices with the
// same reference and amount the later one is paid first.
TEST(Ff67, ProcessesTheLinesInOrder) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  // Both invoices share reference and amount, so their order in the journal alone tells them
  // apart. The third one, in company 1710, would fit as well but must stay open, because the
  // statement runs for 1010.
  const std::string a = invoice(s, "FB70", 300, {{"ref", "ORD-1"}});
  const std::string b = invoice(s, "FB70", 300, {{"ref", "ORD-1"}});
  invoice(s, "FB70", 300, {{"ref", "ORD-1"}, {"company", "1710"}});
  // Six lines give four documents. The 0 and the "0.004", which is less than half a cent, post
  // nothing. The first receipt of 300 clears b, the second clears a, and the third finds no open
  // invoice left in 1010 and goes to the unassigned account.
  Result<TxResult> r = run(s, "FF67",
                           statement(json::array({
                               {{"amt", "-500,00"}, {"text", "Wire out"}},
                               {{"amt", 0}, {"ref", "ORD-1"}},
                               {{"amt", "0.004"}},
                               {{"amt", 300}, {"ref", "ORD-1"}},
                               {{"amt", 300}, {"ref", "ORD-1"}},
                               {{"amt", 300}, {"ref", "ORD-1"}},
                           })));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Bank statement processed: 4 documents posted");
  // Two number ranges run side by side: the outgoing payment and the unassigned receipt take
  // 100000001 and 100000002, the two matched receipts 140000001 and 140000002.
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/100000001/2025"},
                                           {"JE", "1010/140000001/2025"},
                                           {"JE", "1010/140000002/2025"},
                                           {"JE", "1010/100000002/2025"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Search rule: the statement reference is compared with invoice document "
                         "number or reference and with the amount"}));
  const ReportTable& t = r->tables.at(0);
  EXPECT_EQ(t.title, "Bank statement processing");
  EXPECT_EQ(t.cols, (std::vector<ReportCol>{{"amt", "Importo/Amount", 'a', kAdds},
                                            {"ref", "Rif./Ref", 's'},
                                            {"doc", "Doc.", 's'},
                                            {"res", "Esito/Result", 's'}}));
  EXPECT_EQ(t.rows.at(0), (json{{"amt", -500.0},
                                {"ref", ""},
                                {"doc", "1010/100000001/2025"},
                                {"res", "Outgoing: outgoing clearing account offset"}}));
  // Skipped zero lines leave no row either, so row 1 belongs to the statement's fourth line.
  EXPECT_EQ(t.rows.at(1)["res"],
            "Incoming matched to invoice " + b + " of customer 10300002 and cleared");
  EXPECT_EQ(t.rows.at(2)["res"],
            "Incoming matched to invoice " + a + " of customer 10300002 and cleared");

  // Entries 0 to 2 are the invoices, so the outgoing payment is entry 3. It debits the clearing
  // account 11001010 and credits the bank by 500.
  const JDoc& out = s.journal.at(3);
  EXPECT_EQ(out.text, "FF67 Wire out");
  EXPECT_EQ(out.lines[0].gl, "11001010");
  EXPECT_EQ(out.lines[0].amt, 500);
  EXPECT_EQ(out.lines[1].gl, "11001000");
  EXPECT_EQ(out.lines[1].amt, -500);
  // Without a text on the line, the prefix stays with its trailing blank.
  EXPECT_EQ(s.journal.at(4).text, "FF67 ");
  EXPECT_EQ(s.journal[1].lines[0].clr, "140000001");
  EXPECT_EQ(s.journal[0].lines[0].clr, "140000002");
  EXPECT_EQ(s.journal[2].lines[0].clr, "") << "another company's invoice";
  EXPECT_EQ(s.journal.back().lines[1].gl, "11001020");
}

// The date is checked even when the statement has no lines, while an unknown company is refused
// once a line has to be posted.
TEST(Ff67, RefusalsAndEmptyStatements) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  invoice(s, "FB70", 100);
  fi_client::expect_refusals(
      s, {
             {"FF67", {{"date", "2025-3-40"}}, "Invalid date '2025-3-40'"},
             {"FF67", statement(json::array({{{"amt", 5}}, {{"amt", 6}}}), "2026-01-10"),
              "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
             {"FF67",
              {{"company", "9999"}, {"lines", json::array({{{"amt", 5}}})}},
              "Company code 9999 does not exist"},
         });
  // Null, an empty list and a lone zero line all succeed with no documents. They pass even for
  // company 9999, refused above, because nothing reaches posting, and the state stays equal to its
  // copy.
  for (const json& lines : {json(nullptr), json::array(), json::array({{{"amt", 0}}})}) {
    State copy = s;
    Result<TxResult> r = run(copy, "FF67", {{"lines", lines}, {"company", "9999"}});
    ASSERT_TRUE(r) << lines << ": " << r.error();
    EXPECT_EQ(r->message, "Bank statement processed: 0 documents posted");
    EXPECT_TRUE(r->docs.empty());
    EXPECT_TRUE(r->tables.at(0).rows.empty());
    EXPECT_EQ(copy, s);
  }
}

// One statement brings out all three outcomes in Italian: a receipt matched by document number,
// one without reference, and an outgoing payment.
TEST(Ff67, ItalianTexts) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  const std::string inv = invoice(s, "FB70", 100);
  Result<TxResult> r =
      run(s, "FF67",
          {{"lines", json::array({{{"amt", 100}, {"ref", inv}}, {{"amt", 7}}, {{"amt", -7}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Estratto conto elaborato: 3 documenti registrati");
  EXPECT_EQ(r->tables.at(0).title, "Elaborazione estratto conto");
  EXPECT_EQ(r->tables.at(0).rows.at(0)["res"],
            "Entrata abbinata alla fattura " + inv + " del cliente 10300002 e pareggiata");
  EXPECT_EQ(r->tables.at(0).rows.at(1)["res"],
            "Nessuna fattura trovata: registrato su 11001020 (entrate da chiarire)");
  EXPECT_EQ(r->tables.at(0).rows.at(2)["res"], "Uscita: pareggiato conto transitorio uscite");
  EXPECT_EQ(r->calc.at(0),
            "Regola di ricerca: il riferimento dell'estratto viene confrontato con numero "
            "documento o riferimento fattura e con l'importo");
}

}  // namespace
