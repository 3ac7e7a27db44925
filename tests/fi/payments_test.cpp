#include "fi/payments.h"

#include <gtest/gtest.h>

#include "fi/open_items.h"
#include "model/check.h"
#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace {

using fi_client::invoice;
using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// Clearing document and date of every line of the partner, in journal order.
std::vector<std::pair<std::string, std::string>> clearings(const State& s, std::string_view bp) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const JDoc& d : s.journal) {
    for (const Line& l : d.lines) {
      if (l.bp == bp) out.emplace_back(l.clr, l.clr_date);
    }
  }
  return out;
}

TEST(F53, FullPaymentClearsTheInvoiceAndItsOwnLine) {
  LangScope en(Lang::en);
  for (json amount : {json(nullptr), json("1220.004"), json(0), json(-3)}) {
    State s = fi_client::with_partners();
    const std::string inv = invoice(s, "FB60", 1220);
    json p = {{"bp", kSupplier}, {"pdate", "2025-03-20"}, {"text", "Wire"}};
    if (!amount.is_null()) p["amount"] = amount;
    Result<TxResult> r = run(s, "F-53", p);
    ASSERT_TRUE(r) << amount << ": " << r.error();
    EXPECT_EQ(r->type, 'S');
    EXPECT_EQ(r->message, "Document 150000001 posted; 1 item cleared");
    EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/150000001/2025"}}));
    EXPECT_EQ(r->calc,
              (std::vector<std::string>{
                  "Selected items: 1 totalling -1,220.00",
                  "Amount paid = total items → full clearing, clearing document 150000001"}));
    const JDoc& pay = s.journal.back();
    EXPECT_EQ(pay.typ, "KZ");
    EXPECT_EQ(pay.src, "F-53");
    EXPECT_EQ(fi_client::last_lines(s), (std::vector<std::pair<std::string, double>>{
                                            {"11001000", -1220}, {"21100000", 1220}}));
    EXPECT_EQ(pay.lines[0].text, "Wire");
    EXPECT_EQ(pay.lines[1].text, "Clearing");
    EXPECT_EQ(pay.lines[1].bp, kSupplier);
    EXPECT_EQ(clearings(s, kSupplier),
              (std::vector<std::pair<std::string, std::string>>{{"150000001", "2025-03-20"},
                                                                {"150000001", "2025-03-20"}}));
    EXPECT_TRUE(open_items(s, "1010", kSupplier, "AP").empty());
  }
}

// A partial payment leaves both the invoice and itself open; paying the residual then clears
// the two together with the new payment.
TEST(F53, PartialPaymentThenTheResidual) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string inv = invoice(s, "FB60", 1220);
  Result<TxResult> part = run(s, "F-53", {{"bp", kSupplier}, {"amount", "500,00"}});
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(part->type, 'W');
  EXPECT_EQ(part->message, "Document 150000001 posted as partial payment");
  EXPECT_EQ(part->calc.at(1),
            "Amount 500.00 < open items 1,220.00: partial payment, both items remain open "
            "(residual 720.00)");
  const JDoc& p1 = s.journal.back();
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"11001000", -500}, {"21100000", 500}}));
  EXPECT_EQ(p1.lines[0].text, "");
  EXPECT_EQ(p1.lines[1].text, "Partial payment");
  EXPECT_EQ(p1.lines[1].refdoc, inv);
  EXPECT_EQ(open_items(s, "1010", kSupplier, "AP").size(), 2u);

  Result<TxResult> rest = run(s, "F-53", {{"bp", kSupplier}});
  ASSERT_TRUE(rest) << rest.error();
  EXPECT_EQ(rest->message, "Document 150000002 posted; 2 items cleared");
  EXPECT_EQ(rest->calc.at(0), "Selected items: 2 totalling -720.00");
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"11001000", -720}, {"21100000", 720}}));
  for (const auto& [clr, date] : clearings(s, kSupplier)) EXPECT_EQ(clr, "150000002");
  EXPECT_TRUE(open_items(s, "1010", kSupplier, "AP").empty());
}

TEST(F53, SelectsTheNamedDocuments) {
  LangScope en(Lang::en);
  State base = fi_client::with_partners();
  std::vector<std::string> inv;
  for (double g : {100.0, 200.0, 300.0, 400.0}) inv.push_back(invoice(base, "FB60", g));
  invoice(base, "FB60", 50, {{"company", "1710"}});
  // Its reference is a number that no entry has: a number names an entry, not a reference.
  inv.push_back(invoice(base, "FB60", 500, {{"ref", "190000099"}}));
  struct Case {
    std::string docs;
    std::vector<std::string> cleared;  // empty: refused
    const char* total;
  };
  const Case cases[] = {
      {inv[3] + ", " + inv[0] + ";" + inv[2], {inv[0], inv[2], inv[3]}, "-800.00"},
      {" " + inv[1] + "\t\n" + inv[1] + ",,", {inv[1]}, "-200.00"},
      {"", {inv[0], inv[1], inv[2], inv[3], inv[4]}, "-1,500.00"},
      {"190000099", {}, nullptr},
  };
  for (const Case& c : cases) {
    State s = base;
    Result<TxResult> r = run(s, "F-53", {{"bp", kSupplier}, {"docs", c.docs}});
    if (c.cleared.empty()) {
      ASSERT_FALSE(r) << c.docs;
      EXPECT_EQ(r.error(), "No open items for 10300001 in company code 1010");
      continue;
    }
    ASSERT_TRUE(r) << c.docs << ": " << r.error();
    EXPECT_EQ(r->calc.at(0),
              fill("Selected items: {} totalling {}", std::to_string(c.cleared.size()), c.total));
    std::vector<std::string> cleared;
    for (const JDoc& d : s.journal) {
      if (d.typ == "KR" && !d.lines[0].clr.empty()) cleared.push_back(d.doc);
    }
    EXPECT_EQ(cleared, c.cleared) << c.docs;
    // The item of the other company keeps its own payment.
    EXPECT_EQ(open_items(s, "1710", kSupplier, "AP").size(), 1u);
  }
}

// Number ranges start again every year: 190000001 is an open invoice of 2024 and one of 2025.
// The year given, else the payment's, tells them apart; a number of one year alone needs none.
TEST(F53, ANumberOfTwoYearsMeansTheYearGivenOrThePaymentsYear) {
  LangScope en(Lang::en);
  State base = fi_client::with_partners();
  auto post = [&](const char* pdate, double amt) {
    ASSERT_TRUE(
        run(base, "FB60",
            {{"bp", kSupplier},
             {"pdate", pdate},
             {"tax", "V0"},
             {"lines", json::array({{{"gl", "63000000"}, {"amt", amt}, {"cc", "10101101"}}})}}));
  };
  post("2024-11-10", 100);  // 190000001 of 2024
  post("2025-01-10", 200);  // 190000001 of 2025
  post("2024-11-20", 300);  // 190000002 of 2024
  struct Case {
    json params;
    const char* selected;  // nullptr: refused
  };
  const Case cases[] = {
      {{{"docs", "190000001"}, {"pdate", "2025-02-01"}}, "Selected items: 1 totalling -200.00"},
      {{{"docs", "190000001"}, {"pdate", "2025-02-01"}, {"year", 2024}},
       "Selected items: 1 totalling -100.00"},
      {{{"docs", "190000001"}, {"pdate", "2024-12-20"}}, "Selected items: 1 totalling -100.00"},
      {{{"docs", "190000002 190000001"}, {"pdate", "2025-02-01"}},
       "Selected items: 2 totalling -500.00"},
      {{{"docs", "190000001"}, {"pdate", "2025-02-01"}, {"year", 2023}}, nullptr},
  };
  for (const Case& c : cases) {
    State s = base;
    json p = c.params;
    p["bp"] = kSupplier;
    Result<TxResult> r = run(s, "F-53", p);
    if (c.selected == nullptr) {
      ASSERT_FALSE(r) << c.params;
      EXPECT_EQ(r.error(), "No open items for 10300001 in company code 1010");
      continue;
    }
    ASSERT_TRUE(r) << c.params << ": " << r.error();
    EXPECT_EQ(r->calc.at(0), c.selected) << c.params;
  }
}

// A payment, a receipt or a run clears only what was posted by its own date: a named item posted
// later is refused, one found by partner is left out, and a statement line whose only match is
// later is unassigned. The same on the invoice's own date clears it.
TEST(Clearing, NothingIsClearedBeforeItWasPosted) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    json params;
    const char* refused;  // nullptr: posted
    bool clears;          // the invoice
  };
  const Case cases[] = {
      {"F-28",
       {{"bp", kCustomer}, {"docs", "180000001"}, {"pdate", "2025-12-01"}},
       "Document 1010/180000001/2025 is posted on 2025-12-10, after the payment date 2025-12-01",
       false},
      {"F-53",
       {{"bp", kSupplier}, {"docs", "190000001"}, {"pdate", "2025-12-01"}},
       "Document 1010/190000001/2025 is posted on 2025-12-10, after the payment date 2025-12-01",
       false},
      {"F-28",
       {{"bp", kCustomer}, {"pdate", "2025-12-09"}},
       "No open items for 10300002 in company code 1010",
       false},
      {"F-28", {{"bp", kCustomer}, {"docs", "180000001"}, {"pdate", "2025-12-10"}}, nullptr, true},
      {"F-53", {{"bp", kSupplier}, {"pdate", "2025-12-10"}}, nullptr, true},
      {"F110", {{"run_date", "2025-12-05"}, {"execute", true}}, nullptr, false},
      {"F110", {{"run_date", "2025-12-10"}, {"execute", true}}, nullptr, true},
      {"FF67",
       {{"date", "2025-12-05"}, {"lines", json::array({{{"amt", 1000}, {"ref", "180000001"}}})}},
       nullptr,
       false},
      {"FF67",
       {{"date", "2025-12-10"}, {"lines", json::array({{{"amt", 1000}, {"ref", "180000001"}}})}},
       nullptr,
       true},
  };
  State base = fi_client::with_partners();
  // Both due on 2025-11-01, posted on 2025-12-10.
  invoice(base, "FB70", 1000, {{"pdate", "2025-12-10"}, {"ddate", "2025-10-02"}});
  invoice(base, "FB60", 1000, {{"pdate", "2025-12-10"}, {"ddate", "2025-10-02"}});
  for (const Case& c : cases) {
    State s = base;
    Result<TxResult> r = runner_client::run(s, c.code, c.params);
    if (c.refused != nullptr) {
      ASSERT_FALSE(r) << c.code << " " << c.params;
      EXPECT_EQ(r.error(), c.refused) << c.code << " " << c.params;
      continue;
    }
    ASSERT_TRUE(r) << c.code << " " << c.params << ": " << r.error();
    const bool customer = c.code != std::string("F-53") && c.code != std::string("F110");
    const Line& item = s.journal[customer ? 0 : 1].lines[0];
    EXPECT_EQ(!item.clr.empty(), c.clears) << c.code << " " << c.params;
    fi_client::expect_open_items_are_the_balance(s, customer ? "AR" : "AP",
                                                 customer ? kCustomer : kSupplier, c.code);
  }
}

TEST(F53, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State start = fi_client::with_partners();
  invoice(start, "FB60", 1220);
  const std::string paid = invoice(start, "FB60", 10);
  ASSERT_TRUE(run(start, "F-53", {{"bp", kSupplier}, {"docs", paid}}));
  ASSERT_TRUE(run(start, "BP", {{"name", "Blocked"}, {"supp", true}}));
  start.bps.mut_back().blocked = true;
  const std::string blocked = start.bps.back().id;
  fi_client::expect_refusals(
      start, {
                 {"F-53", {{"pdate", "2025-02-30x"}}, "Invalid date '2025-02-30x'"},
                 {"F-53", json::object(), "Fill in required entry field 'BP'"},
                 {"F-28", json::object(), "Fill in required entry field 'BP'"},
                 {"F-53", {{"bp", "4711"}}, "Business partner 4711 does not exist"},
                 {"F-28", {{"bp", "4711"}}, "Business partner 4711 does not exist"},
                 {"F-53", {{"bp", blocked}}, "Supplier " + blocked + " is blocked"},
                 {"F-53", {{"bp", kCustomer}}, "BP 10300002 has no supplier role (FLVN01)"},
                 {"F-53",
                  {{"bp", kSupplier}, {"docs", paid}},
                  "No open items for 10300001 in company code 1010"},
                 {"F-53",
                  {{"bp", kSupplier}, {"company", "1710"}},
                  "No open items for 10300001 in company code 1710"},
                 {"F-28", {{"bp", kSupplier}}, "No open items for 10300001 in company code 1010"},
                 {"F-53",
                  {{"bp", kSupplier}, {"amount", "1300"}},
                  "Amount 1,300.00 exceeds open items 1,220.00"},
                 {"F-53",
                  {{"bp", kSupplier}, {"amount", "1220.01"}},
                  "Amount 1,220.01 exceeds open items 1,220.00"},
                 {"F-53",
                  {{"bp", kSupplier}, {"bank", "11009999"}},
                  "G/L account 11009999 does not exist in chart of accounts YCOA"},
                 {"F-53",
                  {{"bp", kSupplier}, {"pdate", "2026-01-02"}},
                  "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
             });
}

// A receipt takes the customer's money whatever its role or block, debits the bank and credits
// the receivable.
TEST(F28, CollectsFromAnyPartnerWithOpenReceivables) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  invoice(s, "FB70", 610);
  s.bps.mut(1).blocked = true;
  s.bps.mut(1).cust = false;
  Result<TxResult> r = run(s, "F-28", {{"bp", kCustomer}, {"amount", 110}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Document 140000001 posted as partial payment");
  EXPECT_EQ(s.journal.back().typ, "DZ");
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"11001000", 110}, {"12100000", -110}}));
  r = run(s, "F-28", {{"bp", kCustomer}, {"bank", "11000000"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Document 140000002 posted; 2 items cleared");
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"11000000", 500}, {"12100000", -500}}));
}

// Items that add up to the wrong side cannot be cleared by paying them (the entry would not
// balance), but a part of them can be paid.
// A payment reads every open item of its partner and writes only its own entry: a customer whose
// open items fill several chunks of the journal keeps them shared with the snapshot the payment
// was made on.
TEST(F28, APartialPaymentCopiesNoEntryItOnlyRead) {
  State s = fi_client::with_partners();
  invoice(s, "FB70", 10000);
  const json partial = {{"bp", kCustomer}, {"pdate", "2025-03-20"}, {"amount", "1.00"}};
  for (size_t i = 0; i < 2 * RecordList<JDoc>::kChunk; ++i) fi_client::must(s, "F-28", partial);
  const State snapshot = clone_state(s);
  State next = clone_state(snapshot);
  Result<TxResult> r = run(next, "F-28", partial);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'W');
  EXPECT_EQ(next.journal.size(), snapshot.journal.size() + 1);
  EXPECT_EQ(next.journal.next_unshared(snapshot.journal, 0), snapshot.journal.size());
}

// A payment of a part of everything open reads the sums kept of the partner's open lines rather
// than every item: at each step of a customer's history (an invoice before and one after the
// payment date, partial payments, a full clearing, its reversal reopening what it cleared) it
// selects what the open items themselves add up to, and the sums agree with the journal.
TEST(F28, APartOfEverythingOpenIsWhatTheOpenItemsAddUpTo) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  invoice(s, "FB70", 1000, {{"pdate", "2025-03-10"}});
  invoice(s, "FB70", 500, {{"pdate", "2025-03-25"}});
  auto receipt = [](const char* pdate, json amount) {
    json p = {{"bp", kCustomer}, {"pdate", pdate}};
    if (!amount.is_null()) p["amount"] = amount;
    return p;
  };
  struct Step {
    const char* what;
    std::string code;
    json params;
    const char* selected;  // the calculation's first line; nullptr for a reversal
  };
  std::string full_payment;
  const Step steps[] = {
      {"a part, before the later invoice", "F-28", receipt("2025-03-20", "100"),
       "Selected items: 1 totalling 1,000.00"},
      {"a part beside the first part", "F-28", receipt("2025-03-20", 50),
       "Selected items: 2 totalling 900.00"},
      {"the rest, clearing", "F-28", receipt("2025-03-20", nullptr),
       "Selected items: 3 totalling 850.00"},
      {"the clearing reversed", "FB08", json::object(), nullptr},
      {"a part of what was reopened", "F-28", receipt("2025-03-20", 10),
       "Selected items: 3 totalling 850.00"},
      {"a part after the later invoice", "F-28", receipt("2025-03-31", 10),
       "Selected items: 5 totalling 1,340.00"},
  };
  for (const Step& step : steps) {
    json params = step.params;
    if (step.code == "FB08") params = {{"doc", full_payment}, {"pdate", "2025-03-20"}};
    Result<TxResult> r = run(s, step.code, params);
    ASSERT_TRUE(r) << step.what << ": " << r.error();
    if (step.selected) {
      EXPECT_EQ(r->calc.at(0), step.selected) << step.what;
    }
    if (step.code == "F-28" && step.params.contains("amount")) {
      EXPECT_EQ(r->type, 'W') << step.what;
    } else if (step.code == "F-28") {
      full_payment = s.journal.back().doc;
    }
    EXPECT_TRUE(check_indexes(s)) << step.what << ": " << check_indexes(s).error();
  }
}

// Items that net to the wrong side (a supplier's to a debit, a customer's to a credit), here a
// partial payment whose invoice was reversed, cannot be cleared by a payment, whose bank line
// has the sign of its direction: the refusal names the balance and the ways to clear it, and
// each of them then works. A part of such items can still be paid.
TEST(Payments, ItemsThatNetToTheWrongSide) {
  using Lines = std::vector<std::pair<std::string, double>>;
  struct Case {
    const char* invoice_code;
    const char* code;
    const char* bp;
    const char* refusal_en;
    const char* refusal_it;
    Lines part;  // the lines of a payment of 30 of them
  };
  const Case cases[] = {
      {"FB60",
       "F-53",
       kSupplier,
       "The selected items of 10300001 net to a debit of 300.00, which an outgoing payment cannot "
       "clear: select them together with invoices that exceed it, or reverse with FB08 the "
       "document that made it",
       "Le partite selezionate di 10300001 danno un saldo dare di 300,00, che un pagamento in "
       "uscita non può pareggiare: selezionarle insieme a fatture che lo superano, o stornare con "
       "FB08 il documento che lo ha generato",
       {{"11001000", -30}, {"21100000", 30}}},
      {"FB70",
       "F-28",
       kCustomer,
       "The selected items of 10300002 net to a credit of 300.00, which an incoming payment "
       "cannot clear: select them together with invoices that exceed it, or reverse with FB08 "
       "the document that made it",
       "Le partite selezionate di 10300002 danno un saldo avere di 300,00, che un incasso non può "
       "pareggiare: selezionarle insieme a fatture che lo superano, o stornare con FB08 il "
       "documento che lo ha generato",
       {{"11001000", 30}, {"12100000", -30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LangScope en(Lang::en);
    State s = fi_client::with_partners();
    const std::string inv = invoice(s, c.invoice_code, 1000);
    ASSERT_TRUE(run(s, c.code, {{"bp", c.bp}, {"amount", 300}}));
    const std::string partial = s.journal.back().doc;
    ASSERT_TRUE(run(s, "FB08", {{"doc", inv}}));
    const State before = s;
    Result<TxResult> full = run(s, c.code, {{"bp", c.bp}});
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error(), c.refusal_en);
    EXPECT_EQ(s, before);

    State part = before;
    Result<TxResult> paid = run(part, c.code, {{"bp", c.bp}, {"amount", 30}});
    ASSERT_TRUE(paid) << paid.error();
    EXPECT_EQ(paid->type, 'W');
    EXPECT_EQ(fi_client::last_lines(part), c.part);

    // The two ways out the refusal names.
    State reversed = before;
    ASSERT_TRUE(run(reversed, "FB08", {{"doc", partial}}));
    EXPECT_EQ(run(reversed, c.code, {{"bp", c.bp}}).error(),
              std::string("No open items for ") + c.bp + " in company code 1010");
    State together = before;
    invoice(together, c.invoice_code, 500);
    Result<TxResult> cleared = run(together, c.code, {{"bp", c.bp}});
    ASSERT_TRUE(cleared) << cleared.error();
    EXPECT_EQ(cleared->message,
              "Document " + together.journal.back().doc + " posted; 2 items cleared");
    EXPECT_TRUE(
        open_items(together, "1010", c.bp, c.code == std::string("F-53") ? "AP" : "AR").empty());
    for (const State* end : {&part, &reversed, &together}) {
      Result<void> sound = check_state(*end);
      EXPECT_TRUE(sound) << sound.error();
    }

    LangScope it(Lang::it);
    EXPECT_EQ(run(s, c.code, {{"bp", c.bp}, {"docs", partial}}).error(), c.refusal_it);
  }
}

// The partner line goes to the account of the earliest item; a payment block does not keep an
// item from a manual payment.
TEST(F53, EarliestItemChoosesTheAccountAndBlocksDoNotMatter) {
  State s = fi_client::with_partners();
  s.bps.mut(0).recon_ap = "21110000";
  invoice(s, "FB60", 100);
  s.bps.mut(0).recon_ap = "21100000";
  ASSERT_TRUE(
      run(s, "FB60",
          {{"bp", kSupplier},
           {"tax", "V0"},
           {"pay_block", true},
           {"lines", json::array({{{"gl", "63000000"}, {"amt", 50}, {"cc", "10101101"}}})}}));
  ASSERT_TRUE(run(s, "F-53", {{"bp", kSupplier}}));
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{{"11001000", -150}, {"21110000", 150}}));
  EXPECT_TRUE(open_items(s, "1010", kSupplier, "AP").empty());
}

TEST(F53, ItalianTexts) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  invoice(s, "FB60", 1220);
  Result<TxResult> part = run(s, "F-53", {{"bp", kSupplier}, {"amount", "220"}});
  ASSERT_TRUE(part) << part.error();
  EXPECT_EQ(part->message, "Documento 150000001 registrato come pagamento parziale");
  EXPECT_EQ(part->calc, (std::vector<std::string>{
                            "Partite selezionate: 1 per un totale di -1.220,00",
                            "Importo 220,00 < partite aperte 1.220,00: pagamento parziale, "
                            "entrambe le righe restano aperte (residuo 1.000,00)"}));
  EXPECT_EQ(s.journal.back().lines[1].text, "Pagamento parziale");
  EXPECT_EQ(run(s, "F-53", {{"bp", kSupplier}, {"amount", 2000}}).error(),
            "Importo 2.000,00 superiore alle partite aperte 1.000,00");
  Result<TxResult> full = run(s, "F-53", {{"bp", kSupplier}});
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->message, "Documento 150000002 registrato; 2 partite pareggiate");
  EXPECT_EQ(full->calc.at(1),
            "Importo pagato = totale partite → pareggio completo, documento di pareggio 150000002");
  EXPECT_EQ(s.journal.back().lines[1].text, "Pareggio");
  EXPECT_EQ(run(s, "F-28", {{"bp", kCustomer}}).error(),
            "Nessuna partita aperta per 10300002 nella società 1010");
}

}  // namespace
