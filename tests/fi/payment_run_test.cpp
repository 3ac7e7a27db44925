/*
 * Exercises the payment run F110, from the proposal of due items to the posted payments. The tests
 * post invoices and partial payments through their transactions, and alter stored records directly
 * where a case needs another state. Without `execute` the run only returns its table; with it, a
 * supplier with something to pay gets one document, which clears the items it settles. The outcome
 * is read from the returned message and table, from the journal and from the items left open.
 * Document numbers and journal indexes follow from the order of the postings, so reordering the
 * setup changes what must be expected.
 */
#include "fi/payment_run.h"

#include <gtest/gtest.h>

#include "fi/open_items.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace {

using fi_client::invoice;
using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// An invoice of the supplier due 30 days after `ddate` (the partner's terms), posted on
// 2025-03-01 unless `extra` says otherwise.
std::string due_invoice(State& s, const std::string& supplier, double gross, const char* ddate,
                        json extra = json::object()) {
  // Set after `extra` is received, so the named arguments win over the same keys in it.
  extra["bp"] = supplier;
  extra["ddate"] = ddate;
  // The default lies before the run dates used in these tests: a run leaves out an item posted
  // after its own date, even one that is already due.
  if (!extra.contains("pdate")) extra["pdate"] = "2025-03-01";
  return invoice(s, "FB60", gross, extra);
}

std::string add_supplier(State& s, const char* id, bool pay_block = false) {
  // Creation goes through the BP transaction, which appends the partner; that is why the block can
  // then be set on the last record of the list. The id is returned as stored, not as passed in.
  Result<TxResult> r =
      run(s, "BP", {{"id", id}, {"name", std::string("Supplier ") + id}, {"supp", true}});
  // ADD_FAILURE and not ASSERT_TRUE, because the ASSERT macros return without a value and so
  // compile only in functions that return void.
  if (!r) ADD_FAILURE() << r.error();
  s.bps.mut_back().pay_block = pay_block;
  return s.bps.back().id;
}

// (bp, doc, due, amount, status) of each proposal row.
using Row = std::tuple<std::string, std::string, std::string, double, std::string>;
// Flattens the first table in its own order, so that one expectation covers every row and their
// sequence. The name column is left out and checked separately.
std::vector<Row> rows(const TxResult& r) {
  std::vector<Row> out;
  for (const json& row : r.tables.at(0).rows) {
    out.emplace_back(row["bp"], row["doc"], row["due"], row["amt"], row["status"]);
  }
  return out;
}

// Credits due by the next run are proposed, each with its status, and the supplier's partial
// payment beside them is set off; a later item and a customer are not listed at all. A proposal
// changes nothing.
TEST(F110, ProposalListsTheDueItemsWithTheReasonsForExclusion) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string blocked = add_supplier(s, "10100009", true);
  const std::string a = due_invoice(s, kSupplier, 100, "2025-02-08");  // due 2025-03-10
  due_invoice(s, kSupplier, 200, "2025-02-18");                        // due 2025-03-20
  // Due on 2025-03-17, exactly the next run date: the limit is inclusive, so the item is listed.
  const std::string b = due_invoice(s, kSupplier, 50, "2025-02-15", {{"pay_block", true}});
  // Paying 30 of 100 leaves the payment itself open as a debit of 30. Its document date plus the
  // same 30 days gives the due date 2025-01-31 that its row shows.
  ASSERT_TRUE(run(s, "F-53",
                  {{"bp", kSupplier},
                   {"docs", a},
                   {"amount", 30},
                   {"ddate", "2025-01-01"},
                   {"pdate", "2025-03-01"}}));
  const std::string c = due_invoice(s, blocked, 70, "2025-02-01");
  // Blocked twice, on the item and on its supplier. The status names the item's own block, so that
  // check takes precedence.
  const std::string d = due_invoice(s, blocked, 80, "2025-02-01", {{"pay_block", true}});
  invoice(s, "FB70", 500, {{"ddate", "2025-01-01"}});

  const State before = s;
  // With no next run given, it is set seven days after the run date, 2025-03-17. The invoice due
  // on 2025-03-20 therefore stays out.
  Result<TxResult> r = run(s, "F110", {{"run_date", "2025-03-10"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s, before);
  EXPECT_EQ(r->type, 'S');
  // Two suppliers are listed but one is counted: the message counts those that would be paid, and
  // all items of the other are excluded.
  EXPECT_EQ(r->message, "Proposal created: 1 supplier to pay (not executed)");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Items due on or before the next run date 2025-03-17 are paid "
                         "(otherwise they would be overdue before the next run)"}));
  ASSERT_EQ(r->tables.size(), 1u);
  const ReportTable& t = r->tables[0];
  EXPECT_EQ(t.title, "Payment proposal F110 of 2025-03-10");
  EXPECT_EQ(t.cols, (std::vector<ReportCol>{{"bp", "Fornitore/Supplier", 's'},
                                            {"name", "Nome/Name", 's'},
                                            {"doc", "Doc.", 's'},
                                            {"due", "Scadenza/Due", 'd'},
                                            {"amt", "Importo/Amount", 'a', kAdds},
                                            {"status", "Esito/Status", 's'}}));
  EXPECT_EQ(t.rows.at(0)["name"], "Fornitore Uno");
  // Amounts keep their ledger sign, credits negative and debits positive. Within a supplier the
  // rows follow the journal and not the due date: the debit due on 2025-01-31 comes third.
  EXPECT_EQ(
      rows(*r),
      (std::vector<Row>{
          {kSupplier, "1010/" + a + "/2025", "2025-03-10", -100, "To pay"},
          {kSupplier, "1010/" + b + "/2025", "2025-03-17", -50, "Excluded: payment block"},
          {kSupplier, "1010/150000001/2025", "2025-01-31", 30, "To offset"},
          {blocked, "1010/" + c + "/2025", "2025-03-03", -70, "Excluded: supplier payment block"},
          {blocked, "1010/" + d + "/2025", "2025-03-03", -80, "Excluded: payment block"},
      }));

  struct Case {
    json params;
    size_t listed;
  };
  // Moving the next run to 2025-03-20 adds the invoice of 200 to the five rows above. A partner
  // without the supplier role or an unknown company gives an empty table, not a refusal.
  const Case cases[] = {
      {{{"run_date", "2025-03-10"}, {"next_run", "2025-03-20"}}, 6},
      {{{"run_date", "2025-03-10"}, {"bp", blocked}}, 2},
      {{{"run_date", "2025-03-10"}, {"bp", kCustomer}}, 0},
      {{{"run_date", "2025-03-10"}, {"company", "9999"}}, 0},
  };
  for (const Case& k : cases) {
    Result<TxResult> p = run(s, "F110", k.params);
    ASSERT_TRUE(p) << k.params << ": " << p.error();
    EXPECT_EQ(p->tables.at(0).rows.size(), k.listed) << k.params;
  }
}

// Suppliers are paid in ascending id, one payment each for all of its items, whatever their
// order in the client; the table keeps the client's order.
TEST(F110, ExecutionPaysEachSupplierWithOneDocumentThatClearsItsItems) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // The higher id is created first, so that the client's order and the order of payment differ and
  // each can be checked.
  const std::string second = add_supplier(s, "10100002");
  const std::string first = add_supplier(s, "10100001");
  // The invoices take journal indexes 0 (40 for the second supplier) and 1 to 3 (100 + 200 + 300 =
  // 600 for the first), so the first payment lands at index 4.
  due_invoice(s, second, 40, "2025-02-01");
  for (double g : {100.0, 200.0, 300.0}) due_invoice(s, first, g, "2025-02-01");
  // The first item decides the account of the payment's supplier line.
  s.journal.mut(1).lines[0].gl = "21110000";

  // The run id comes back in upper case in the message, the title and the document text. "X"
  // switches execution on just as true does.
  Result<TxResult> r =
      run(s, "F110", {{"run_date", "2025-03-12"}, {"run_id", "test"}, {"execute", "X"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  // 600 for 10100001 plus 40 for 10100002.
  EXPECT_EQ(r->message, "Run TEST: 2 payments for 640.00 posted");
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{{"JE", "1010/220000001/2025"}, {"JE", "1010/220000002/2025"}}));
  EXPECT_EQ(r->tables.at(0).title, "Payment proposal TEST of 2025-03-12");
  EXPECT_EQ(r->tables.at(0).rows.at(0)["bp"], second);
  EXPECT_EQ(r->calc.at(1),
            "Per supplier: debit vendor (clearing) / credit 11001010 'Bank - outgoing clearing'. "
            "The bank statement (FF67) will then move the amount to bank account 11001000");

  const JDoc& pay = s.journal.at(4);
  EXPECT_EQ(pay.doc, "220000001");
  EXPECT_EQ(pay.typ, "ZP");
  EXPECT_EQ(pay.src, "F110");
  EXPECT_EQ(pay.text, "F110 TEST");
  EXPECT_EQ(pay.pdate, "2025-03-12");
  ASSERT_EQ(pay.lines.size(), 2u);
  EXPECT_EQ(pay.lines[0].gl, "21110000");
  EXPECT_EQ(pay.lines[0].bp, first);
  EXPECT_EQ(pay.lines[0].amt, 600);
  EXPECT_EQ(pay.lines[1].gl, "11001010");
  EXPECT_EQ(pay.lines[1].amt, -600);
  EXPECT_EQ(pay.lines[1].text, "Bonifico 10100001");
  for (size_t e : {1, 2, 3}) {
    EXPECT_EQ(s.journal[e].lines[0].clr, "220000001");
    EXPECT_EQ(s.journal[e].lines[0].clr_date, "2025-03-12");
  }
  // The payment's own supplier line is cleared with its own number. Left open, it would be a debit
  // of 600 that a later run would set off against new invoices.
  EXPECT_EQ(pay.lines[0].clr, "220000001");
  EXPECT_EQ(pay.lines[0].clr_date, "2025-03-12");
  EXPECT_EQ(s.journal.at(0).lines[0].clr, "220000002");
  EXPECT_TRUE(open_items(s, "1010", first, "AP").empty());

  // A repeated run must find nothing, or suppliers would be paid twice. It still succeeds, and
  // without a run_id it is named F110.
  Result<TxResult> again = run(s, "F110", {{"run_date", "2025-03-12"}, {"execute", true}});
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->message, "Run F110: 0 payments for 0.00 posted");
  EXPECT_TRUE(again->tables.at(0).rows.empty());
}

// A run pays the supplier's due credits net of its open debits (partial payments), and clears them
// all; when the debits cover what is due, it pays nothing. What it pays never exceeds what is
// open, and the supplier's open items stay its balance.
TEST(F110, PaysWhatIsOpenNetOfTheSuppliersDebits) {
  LangScope en(Lang::en);
  struct Case {
    const char* what;
    double partial;         // F-53 of this amount first, 0 for none
    bool partial_on_later;  // the partial payment names the invoice that is not yet due
    double paid;            // 0: no payment
    std::vector<std::string> statuses;
  };
  // The due invoice is 1220, and 1220 - 400 = 820 is paid whichever invoice the partial payment
  // names. In the last case 1300 exceeds 1220, so nothing is paid and both rows are excluded. That
  // payment must name the later invoice of 2000, because F-53 refuses an amount above the items it
  // selects.
  const Case cases[] = {
      {"no partial payment", 0, false, 1220, {"To pay"}},
      {"partial payment of the due invoice", 400, false, 820, {"To pay", "To offset"}},
      {"partial payment of a later invoice", 400, true, 820, {"To pay", "To offset"}},
      {"debits covering what is due",
       1300,
       true,
       0,
       {"Excluded: debit balance", "Excluded: debit balance"}},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const std::string due = due_invoice(s, kSupplier, 1220, "2025-02-01");
    // Due on 2025-12-31, well after the next run of 2025-04-01, so it is neither listed nor paid.
    const std::string later = due_invoice(s, kSupplier, 2000, "2025-12-01");
    // The check is needed because F-53 treats an amount of 0 as none given and would pay the
    // invoice in full.
    if (c.partial > 0) {
      ASSERT_TRUE(runner_client::run(
          s, "F-53",
          {{"bp", kSupplier}, {"amount", c.partial}, {"docs", c.partial_on_later ? later : due}}));
    }
    // Taken after the partial payment and before the run, to compare with when the run pays
    // nothing.
    const std::vector<ItemPos> open_before = open_items(s, "1010", kSupplier, "AP");
    const size_t entries = s.journal.size();
    Result<TxResult> r = runner_client::run(
        s, "F110", {{"run_date", "2025-03-15"}, {"next_run", "2025-04-01"}, {"execute", true}});
    ASSERT_TRUE(r) << c.what << ": " << r.error();
    std::vector<std::string> statuses;
    for (const Row& row : rows(*r)) statuses.push_back(std::get<4>(row));
    EXPECT_EQ(statuses, c.statuses) << c.what;
    fi_client::expect_open_items_are_the_balance(s, "AP", kSupplier, c.what);
    // Executing with nothing to pay must add no entry and clear no item, not even the debit that
    // caused the exclusion.
    if (c.paid == 0) {
      EXPECT_EQ(s.journal.size(), entries) << c.what;
      EXPECT_EQ(open_items(s, "1010", kSupplier, "AP"), open_before) << c.what;
      continue;
    }
    ASSERT_EQ(s.journal.size(), entries + 1) << c.what;
    EXPECT_EQ(fi_client::last_lines(s), (std::vector<std::pair<std::string, double>>{
                                            {"21100000", c.paid}, {"11001010", -c.paid}}))
        << c.what;
    // Only the invoice that is not yet due is left open: the partial payment went with the run.
    const fi_client::Position after = fi_client::position(s, "AP", kSupplier, "2025-03-15");
    // With a partial payment, -1220 - 2000 + 400 + 820 = -2000; without one, -1220 - 2000 + 1220
    // gives the same.
    EXPECT_DOUBLE_EQ(after.balance, -2000) << c.what;
    EXPECT_EQ(open_items(s, "1010", kSupplier, "AP").size(), 1u) << c.what;
  }
}

// A partner that the list holds twice (a client file edited by hand) is one supplier: its items
// are listed and paid once.
TEST(F110, APartnerListedTwiceIsPaidOnce) {
  State s = fi_client::with_partners();
  due_invoice(s, kSupplier, 100, "2025-02-01");
  // The copy shares the id, so a run that went through the list record by record would find the
  // one invoice under both and list it twice.
  s.bps.push_back(s.bps.front());
  Result<TxResult> r = run(s, "F110", {{"execute", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->tables.at(0).rows.size(), 1u);
  EXPECT_EQ(r->docs.size(), 1u);
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"21100000", 100}, {"11001010", -100}}));
}

TEST(F110, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  due_invoice(s, kSupplier, 100, "2025-02-01");
  // The two date errors differ: 2025-13-01 has the right form but no such month, while "soon"
  // fails the format. The run date is also the posting date, so executing on 2026-01-05 needs
  // period 1/2026 to be open.
  fi_client::expect_refusals(
      s, {
             {"F110", {{"run_date", "2025-13-01"}}, "Invalid date '2025-13-01'"},
             {"F110", {{"next_run", "soon"}}, "Invalid date 'soon' (format YYYY-MM-DD)"},
             {"F110",
              {{"run_date", "2026-01-05"}, {"execute", true}},
              "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
         });
}

TEST(F110, ItalianTexts) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  due_invoice(s, kSupplier, 100, "2025-02-01");
  due_invoice(s, kSupplier, 10, "2025-02-01", {{"pay_block", true}});
  // Without parameters the run date is 2025-03-15 here, and the next run a week later, 2025-03-22.
  Result<TxResult> p = run(s, "F110", {});
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->message, "Proposta creata: 1 fornitore da pagare (esecuzione non effettuata)");
  EXPECT_EQ(p->tables.at(0).title, "Proposta pagamenti F110 del 2025-03-15");
  EXPECT_EQ(p->tables.at(0).rows.at(0)["status"], "Da pagare");
  EXPECT_EQ(p->tables.at(0).rows.at(1)["status"], "Escluso: blocco pagamento");
  EXPECT_EQ(p->calc.at(0),
            "Sono pagate le partite con scadenza ≤ data prossima esecuzione 2025-03-22 "
            "(altrimenti scadrebbero prima del prossimo giro)");
  // Moves the block from the second invoice to its supplier, so that the next run excludes the
  // items for the supplier's reason instead of the item's.
  s.journal.mut(1).lines[0].block.clear();
  s.bps.mut(0).pay_block = true;
  Result<TxResult> x = run(s, "F110", {{"execute", true}});
  ASSERT_TRUE(x) << x.error();
  // Zero takes the plural form, and the amount is written with a decimal comma.
  EXPECT_EQ(x->message, "Esecuzione F110: 0 pagamenti per 0,00 registrati");
  EXPECT_EQ(x->tables.at(0).rows.at(0)["status"], "Escluso: fornitore bloccato al pagamento");
  s.bps.mut(0).pay_block = false;
  // With both blocks gone the same two invoices are paid together, 100 + 10 = 110, and a single
  // payment takes the singular form.
  x = run(s, "F110", {{"execute", true}});
  ASSERT_TRUE(x) << x.error();
  EXPECT_EQ(x->message, "Esecuzione F110: 1 pagamento per 110,00 registrato");
  EXPECT_EQ(x->calc.at(1),
            "Per ogni fornitore: Dare conto fornitore (pareggio) / Avere 11001010 'Banca - uscite "
            "in transito'. L'estratto conto (FF67) sposterà poi l'importo sul conto banca "
            "11001000");
}

}  // namespace
