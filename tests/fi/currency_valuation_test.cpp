/*
 * Checks FAGL_FCV, which revalues open items in foreign currency at a key date and, when asked to
 * post, books the net difference and reverses it the next day. The tests book invoices through
 * FB70 and FB60 on a client with known rates, run the transaction, and compare the report with the
 * journal. A run without the post flag only reports; a run with it appends two entries after the
 * invoices, the valuation and then its reversal. Invoices must be booked before the rate table is
 * changed, because their booked amount is fixed by the rate at that moment.
 */
#include "fi/currency_valuation.h"

#include <gtest/gtest.h>

#include "registry/run.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::invoice;
using fi_client::last_lines;
using fi_client::run;
using nlohmann::json;
using Lines = std::vector<std::pair<std::string, double>>;

// USD is worth 0.90 EUR until the end of March and 0.95 from then on.
State client() {
  State s = fi_client::with_partners();
  // The second rate starts on 2025-03-31 itself, so a valuation at that key date already uses
  // 0.95, while invoices posted earlier in March are booked at 0.9.
  s.fx = {{"USD", "EUR", 0.9, "2025-01-01"}, {"USD", "EUR", 0.95, "2025-03-31"}};
  return s;
}

// A receivable of 1,000.00 USD booked at 900.00 EUR is worth 950.00 at the key date; a payable
// of 500.00 USD booked at -450.00 is worth -475.00. Only the net gain reaches the gain account,
// and the whole entry is reversed the next day.
TEST(FaglFcv, ValuesOpenItemsAndPostsTheNetDifferenceWithItsReversal) {
  LangScope en(Lang::en);
  State s = client();
  const std::string receivable = invoice(s, "FB70", 1000, {{"curr", "USD"}});
  const std::string payable = invoice(s, "FB60", 500, {{"curr", "USD"}});
  // The differences below rest on this booked amount: 1000 × 0.9 = 900.
  ASSERT_EQ(s.journal[0].lines[0].amt, 900);

  // Kept to show that a run without the post flag changes nothing, and later that posting leaves
  // the items' lines alone.
  const State before = s;
  Result<TxResult> shown = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}});
  ASSERT_TRUE(shown) << shown.error();
  EXPECT_EQ(s, before);
  EXPECT_EQ(shown->type, 'I');
  EXPECT_EQ(shown->message, "2 rows selected");
  EXPECT_TRUE(shown->docs.empty());
  ASSERT_EQ(shown->tables.size(), 1u);
  const ReportTable& t = shown->tables[0];
  EXPECT_EQ(t.title, "Valuation at 2025-03-31");
  EXPECT_EQ(t.cols, (std::vector<ReportCol>{{"doc", "Doc.", 's'},
                                            {"bp", "BP", 's'},
                                            {"curr", "Div./Curr", 's'},
                                            {"fc", "Importo div./FC amount", 'a', kAdds},
                                            {"booked", "Contabilizzato/Booked", 'a', kAdds},
                                            {"rate", "Cambio/Rate", 'n'},
                                            {"val", "Valutato/Valued", 'a', kAdds},
                                            {"diff", "Differenza/Difference", 'a', kAdds}}));
  // Payables carry negative amounts throughout, so a higher rate gives a gain of 950 - 900 = 50 on
  // the receivable and a loss of -475 - (-450) = -25 on the payable.
  EXPECT_EQ(t.rows, (std::vector<json>{{{"doc", "1010/" + receivable + "/2025"},
                                        {"bp", fi_client::kCustomer},
                                        {"curr", "USD"},
                                        {"fc", 1000.0},
                                        {"booked", 900.0},
                                        {"rate", 0.95},
                                        {"val", 950.0},
                                        {"diff", 50.0}},
                                       {{"doc", "1010/" + payable + "/2025"},
                                        {"bp", fi_client::kSupplier},
                                        {"curr", "USD"},
                                        {"fc", -500.0},
                                        {"booked", -450.0},
                                        {"rate", 0.95},
                                        {"val", -475.0},
                                        {"diff", -25.0}}}));
  EXPECT_EQ(shown->calc,
            (std::vector<std::string>{
                "For each open item in foreign currency: valued amount = FC amount × "
                "rate at key date",
                "Total difference = 25.00 → gain (FX gain 72100000 / FX loss 73100000)",
                "The adjustment is posted to adjustment accounts (12100099/21100099), "
                "not to reconciliation accounts, and reversed the following day"}));

  // Posting must return the same rows and explanations as the run that only showed them.
  Result<TxResult> posted = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}});
  ASSERT_TRUE(posted) << posted.error();
  EXPECT_EQ(posted->type, 'S');
  EXPECT_EQ(posted->message, "Valuation posted (doc. 100000001) with reversal on the next day");
  EXPECT_EQ(posted->docs,
            (std::vector<DocLink>{{"JE", "1010/100000001/2025"}, {"JE", "1010/100000002/2025"}}));
  EXPECT_EQ(posted->tables.at(0).rows, t.rows);
  EXPECT_EQ(posted->calc, shown->calc);
  // Entries 0 and 1 are the invoices, so the valuation is entry 2 and its reversal the last one.
  const JDoc& valuation = s.journal.at(2);
  EXPECT_EQ(valuation.src, "FCV");
  EXPECT_EQ(valuation.text, "FAGL_FCV");
  EXPECT_EQ(valuation.pdate, "2025-03-31");
  EXPECT_EQ(valuation.curr, "EUR");
  // The link between the two entries goes one way: the reversal names the valuation in rev_of, but
  // the valuation is not marked as reversed.
  EXPECT_EQ(valuation.rev_by, "");
  // Each side has its own adjustment account, and the net gain of 25 is a credit, so the entry
  // balances: 50 - 25 - 25 = 0.
  const Lines adjustments{{"12100099", 50}, {"21100099", -25}, {"72100000", -25}};
  Lines stored;
  for (const Line& l : valuation.lines) stored.emplace_back(l.gl, l.amt);
  EXPECT_EQ(stored, adjustments);
  const JDoc& reversal = s.journal.back();
  EXPECT_EQ(reversal.src, "FCV");
  EXPECT_EQ(reversal.pdate, "2025-04-01");
  EXPECT_EQ(reversal.text, "FAGL_FCV reversal 100000001");
  EXPECT_EQ(reversal.rev_of, "100000001");
  // The reversal repeats the accounts in the same order with every sign turned.
  EXPECT_EQ(last_lines(s), (Lines{{"12100099", -50}, {"21100099", 25}, {"72100000", 25}}));
  // The open items keep their booked amounts, so the next run values them afresh.
  EXPECT_EQ(s.journal[0].lines, before.journal[0].lines);
  // A valuation stands once for its key date: a second run would book the difference twice.
  const State valued = s;
  // The earlier valuation blocks the run even though it has already been reversed, because that
  // reversal falls on the following day and not on the key date.
  Result<TxResult> again = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "Valuation at 2025-03-31 already posted with document 100000001");
  EXPECT_EQ(s, valued);
  // The block applies to posting; showing the valuation for the same key date still works.
  EXPECT_TRUE(run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}}));
}

// Open at the key date: posted on or before it, not cleared or cleared only after it, in a
// currency other than the company's.
TEST(FaglFcv, SelectsTheItemsOpenInForeignCurrencyAtTheKeyDate) {
  LangScope en(Lang::en);
  State s = client();
  invoice(s, "FB70", 100, {{"curr", "USD"}});
  invoice(s, "FB70", 200, {{"curr", "USD"}});
  // The clearing is written straight into the customer line, so its date can be set exactly.
  // Cleared on the key date counts as closed, so the 200 drops out, while the 300 cleared one day
  // later was still open and stays in.
  s.journal.mut_back().lines[0].clr = "140000009";
  s.journal.mut_back().lines[0].clr_date = "2025-03-31";
  invoice(s, "FB70", 300, {{"curr", "USD"}});
  s.journal.mut_back().lines[0].clr = "140000009";
  s.journal.mut_back().lines[0].clr_date = "2025-04-01";
  // The last three invoices each miss one condition: 400 is posted after the key date, 500 is in
  // the company's own currency, and 600 belongs to company 1710.
  invoice(s, "FB70", 400, {{"curr", "USD"}, {"pdate", "2025-04-01"}});
  invoice(s, "FB70", 500);
  invoice(s, "FB70", 600, {{"curr", "USD"}, {"company", "1710"}});
  Result<TxResult> r = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}});
  ASSERT_TRUE(r) << r.error();
  std::vector<double> valued;
  // Every invoice has its own amount, so the foreign currency column alone tells which ones were
  // selected.
  for (const json& row : r->tables.at(0).rows) valued.push_back(row["fc"]);
  EXPECT_EQ(valued, (std::vector<double>{100, 300}));
}

// A pair without any rate values at 1; differences that cancel out post nothing; a net loss
// goes to the loss account, which takes its default cost center, and the reversal keeps it.
TEST(FaglFcv, RateOneNothingToPostAndALoss) {
  LangScope en(Lang::en);
  State s = client();
  invoice(s, "FB70", 100, {{"curr", "USD"}});  // booked 90.00
  // The GBP rate exists just long enough to book the invoice at 25 × 1.2 = 30. It is the last in
  // the table, so pop_back removes exactly this one, and the valuation finds no rate for the pair.
  s.fx.push_back({"GBP", "EUR", 1.2, "2025-01-01"});
  invoice(s, "FB60", 25, {{"curr", "GBP"}});  // booked -30.00, worth -25.00 at rate 1
  s.fx.pop_back();
  Result<TxResult> r = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->tables.at(0).rows.at(1)["rate"], 1.0);
  EXPECT_EQ(r->tables.at(0).rows.at(1)["diff"], 5.0);
  // These are the reversal's lines, hence the turned signs. The valuation itself gained 95 - 90 =
  // 5 on the receivable and -25 - (-30) = 5 on the payable, 10 in total.
  EXPECT_EQ(last_lines(s), (Lines{{"12100099", -5}, {"21100099", -5}, {"72100000", 10}}));

  State cancel = client();
  invoice(cancel, "FB70", 600, {{"curr", "USD"}});  // +30.00
  invoice(cancel, "FB60", 600, {{"curr", "USD"}});  // -30.00
  const State before = cancel;
  Result<TxResult> none = run(cancel, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}});
  ASSERT_TRUE(none) << none.error();
  // Posting was requested, but with a net difference of zero the run answers like a plain report,
  // and a zero counts as a gain in the explanation.
  EXPECT_EQ(none->type, 'I');
  EXPECT_EQ(none->message, "2 rows selected");
  EXPECT_EQ(none->calc.at(1),
            "Total difference = 0.00 → gain (FX gain 72100000 / FX loss 73100000)");
  EXPECT_EQ(cancel, before);

  State loss = client();
  invoice(loss, "FB60", 1000, {{"curr", "USD"}});  // -900.00, worth -950.00
  Result<TxResult> l = run(loss, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", true}});
  ASSERT_TRUE(l) << l.error();
  EXPECT_EQ(l->calc.at(1),
            "Total difference = -50.00 → loss (FX gain 72100000 / FX loss 73100000)");
  const JDoc& valuation = loss.journal.at(1);
  EXPECT_EQ(valuation.lines.at(1).gl, "73100000");
  EXPECT_EQ(valuation.lines.at(1).amt, 50);
  // The invoice named no cost center, so this one was filled in by default, and the reversal has
  // to carry the same one to cancel the cost there too.
  EXPECT_EQ(valuation.lines.at(1).cc, "10101101");
  EXPECT_EQ(loss.journal.back().lines.at(1).cc, "10101101");
  EXPECT_EQ(loss.journal.back().lines.at(1).amt, -50);
}

TEST(FaglFcv, RefusalsPostNothing) {
  LangScope en(Lang::en);
  State s = client();
  // Booked at 0.95, that is 950.00, and worth 1000.00 at the rate of 1 added for the key date.
  // Without this difference there would be nothing to post, and the closed period would not come
  // into play.
  invoice(s, "FB70", 1000, {{"curr", "USD"}, {"pdate", "2025-12-01"}});
  s.fx.push_back({"USD", "EUR", 1, "2025-12-31"});
  fi_client::expect_refusals(
      s, {
             {"FAGL_FCV", {{"key_date", "2025-12-32"}}, "Invalid date '2025-12-32'"},
             {"FAGL_FCV", {{"company", "9999"}}, "Company code 9999 does not exist"},
         });
  // The reversal falls into a period that is not open: the users' runner keeps nothing.
  User admin;
  // The user holds SAP_ALL, so that the refusal comes from the posting period and not from a
  // missing authorization.
  admin.id = "ADMIN";
  admin.roles = {"SAP_ALL"};
  const State before = s;
  // The valuation itself falls in December, but its reversal is dated 2026-01-01. Its refusal must
  // take the valuation with it, otherwise an adjustment would stand without its reversal. The post
  // flag is given as 1 here, true and "X" elsewhere, and all three are accepted.
  Result<TxRun> r = run_transaction(s, admin, "FAGL_FCV", {{"key_date", "2025-12-31"}, {"post", 1}},
                                    "2025-12-31", "2025-12-31T10:00:00");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Posting period 1/2026 is not open for company code 1010 (see OB52)");
  EXPECT_EQ(s, before);
}

// Amounts inside the texts follow the language as well: the total reads 50,00 with a decimal
// comma, and the reversal's stored text uses the Italian word.
TEST(FaglFcv, ItalianTexts) {
  LangScope it(Lang::it);
  State s = client();
  invoice(s, "FB70", 1000, {{"curr", "USD"}});
  Result<TxResult> r = run(s, "FAGL_FCV", {{"key_date", "2025-03-31"}, {"post", "X"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Valutazione registrata (doc. 100000001) con storno al giorno successivo");
  EXPECT_EQ(r->tables.at(0).title, "Valutazione al 2025-03-31");
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Per ogni partita aperta in valuta: valore valutato = importo in divisa "
                         "× cambio alla data chiave",
                         "Differenza totale = 50,00 → utile (utile su cambi 72100000 / perdita su "
                         "cambi 73100000)",
                         "La rettifica va su conti di rettifica (12100099/21100099), non sui "
                         "conti riconciliazione, e viene stornata il giorno successivo"}));
  EXPECT_EQ(s.journal.back().text, "FAGL_FCV storno 100000001");
  EXPECT_EQ(run(s, "FAGL_FCV", {{"company", "9999"}}).error(), "Società 9999 non esiste");
}

}  // namespace
