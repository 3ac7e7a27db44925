/*
 * Posts supplier invoices (FB60) and customer invoices (FB70) into a client that already holds one
 * partner of each kind, then checks both the reply and the journal. A request goes through a
 * runner, which returns a message, document links and calculation steps or an error text, while
 * the posted entry is read back from the end of the state's journal. Lines stand in a fixed order
 * there: partner item, expense or revenue lines, then tax if there is any. Tables of cases start
 * from a fresh or copied state, so one posting can't disturb the next. Texts are compared word for
 * word, so the language has to be set before the run.
 */
#include "fi/invoices.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/fi_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"
#include "util/dates.h"

namespace {

using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::run;
using nlohmann::json;

// The amount is json so that a case can pass a number or text as typed in a form. The default cost
// center matters: 63000000 is a cost element, and posting it without one is refused, as Refusals
// shows.
json expense(json amt, std::string gl = "63000000", std::string cc = "10101101") {
  return {{"gl", gl}, {"amt", amt}, {"cc", cc}};
}

// Fields in extra are merged last, so they add to the defaults or replace them. This lets a case
// change one field, such as gross or pay_block, and keep a request that would otherwise post.
json supplier_invoice(json lines, json extra = json::object()) {
  json p = {{"bp", kSupplier}, {"text", "Rent March"}, {"lines", lines}};
  p.update(extra);
  return p;
}

TEST(Fb60, PostsTheSupplierItemTheExpenseAndTheInputTax) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  // No date, tax code or payment terms are given, so the results below rest on defaults: V1 for
  // the tax, and 30 days from the partner. The due date 2025-04-14 is 30 days after 2025-03-15.
  Result<TxResult> r = run(s, "FB60", supplier_invoice(json::array({expense(1000)})));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Document 190000001 was posted in company code 1010");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"JE", "1010/190000001/2025"}}));
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Net amount = sum of lines = 1,000.00", "Tax code V1 = 1,000.00 × 22% = 220.00",
                "Gross amount = 1,000.00 + 220.00 = 1,220.00",
                "Due date = document date + 30 days (BP payment terms) = 2025-04-14",
                "Entry: Credit 1,220.00 on reconciliation account 21100000 (subledger supplier "
                "10300001)"}));

  const JDoc& d = s.journal.back();
  EXPECT_EQ(d.typ, "KR");
  EXPECT_EQ(d.src, "FB60");
  // Credits are negative, and the three amounts must sum to zero: -1220 + 1000 + 220. The supplier
  // item carries the gross amount, the expense only the net.
  EXPECT_EQ(fi_client::last_lines(s),
            (std::vector<std::pair<std::string, double>>{
                {"21100000", -1220}, {"63000000", 1000}, {"12600000", 220}}));
  const Line& item = d.lines[0];
  EXPECT_EQ(item.bp, kSupplier);
  EXPECT_EQ(item.tax, "V1");
  EXPECT_EQ(item.text, "Rent March");
  EXPECT_EQ(item.due, "2025-04-14");
  EXPECT_EQ(item.block, "");
  EXPECT_EQ(item.amt_dc, -1220);
  EXPECT_EQ(d.lines[1].cc, "10101101");
  // The customer field is filled on revenue lines of FB70 only, so an expense line must leave it
  // empty.
  EXPECT_EQ(d.lines[1].customer, "");
  EXPECT_EQ(d.lines[2].tax, "V1");
}

// Without a tax code an invoice is taxed as its own company taxes: the standard 22 %, or nothing
// in a company that charges no VAT (1710). A code given holds in either.
TEST(Fb60, TheDefaultTaxCodeIsTheCompanysOwn) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    const char* company;
    const char* tax;  // given, or empty
    const char* posted_code;
    double tax_amount;
  };
  const Case cases[] = {
      {"FB70", "1010", "", "A1", 220},   {"FB70", "1710", "", "A0", 0},
      {"FB60", "1010", "", "V1", 220},   {"FB60", "1710", "", "V0", 0},
      {"FB70", "1710", "a1", "A1", 220}, {"FB60", "1710", "V2", "V2", 100},
  };
  // Each case posts to a client of its own, so back() is the entry of that case.
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const bool fb60 = c.code == std::string("FB60");
    // The cost center is built from the company, giving 10101101 or 17101101, so that the expense
    // belongs to the company being posted to. Revenue lines go without one.
    json p = {
        {"company", c.company},
        {"bp", fb60 ? kSupplier : kCustomer},
        {"lines", json::array({fb60 ? expense(1000, "63000000", std::string(c.company) + "1101")
                                    : json{{"gl", "41000000"}, {"amt", 1000}}})}};
    // An empty tax means the key is left out altogether, which is what brings the company's
    // default into play.
    if (*c.tax) p["tax"] = c.tax;
    Result<TxResult> r = runner_client::run(s, c.code, p);
    ASSERT_TRUE(r) << c.code << " " << c.company << ": " << r.error();
    const JDoc& d = s.journal.back();
    EXPECT_EQ(d.lines[0].tax, c.posted_code) << c.code << " " << c.company << " " << c.tax;
    // The partner item is a credit for a supplier and a debit for a customer, hence the sign. FB60
    // with V2 on 1,000 gives -(1000 + 100) = -1100.
    EXPECT_EQ(d.lines[0].amt_dc, (fb60 ? -1 : 1) * (1000 + c.tax_amount))
        << c.code << " " << c.company;
    // A tax of zero leaves just the partner item and the one expense or revenue line.
    EXPECT_EQ(d.lines.size(), c.tax_amount != 0 ? 3u : 2u) << c.code << " " << c.company;
  }
}

// Lines are rounded before they are summed: 50.005 becomes 50.01, so the net is 150.01. Tax is
// then taken once on that sum, 150.01 × 22% = 33.0022, rounded to 33.00, which makes the gross
// 183.01. Rounding in another order could leave the entry a cent out of balance.
TEST(Fb70, RoundsEachLineAndCarriesTheCustomerOnRevenue) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  Result<TxResult> r =
      run(s, "FB70",
          {{"bp", kCustomer},
           {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}},
                                  {{"gl", "42000000"}, {"amt", "50.005"}, {"text", "Service"}}})}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Document 180000001 was posted in company code 1010");
  EXPECT_EQ(r->calc.at(0), "Net amount = sum of lines = 150.01");
  EXPECT_EQ(r->calc.at(1), "Tax code A1 = 150.01 × 22% = 33.00");
  EXPECT_EQ(r->calc.at(2), "Gross amount = 150.01 + 33.00 = 183.01");
  EXPECT_EQ(r->calc.at(4),
            "Entry: Debit 183.01 on reconciliation account 12100000 (subledger customer 10300002)");
  const JDoc& d = s.journal.back();
  EXPECT_EQ(d.typ, "DR");
  // Signs are the reverse of a supplier invoice: the customer is debited with the gross amount,
  // while revenue and tax are credited.
  EXPECT_EQ(
      fi_client::last_lines(s),
      (std::vector<std::pair<std::string, double>>{
          {"12100000", 183.01}, {"41000000", -100}, {"42000000", -50.01}, {"22000000", -33}}));
  // The partner item names the customer as its business partner, so the separate customer field is
  // for the revenue lines, where no partner item exists to tell whose sale it was.
  EXPECT_EQ(d.lines[0].customer, "");
  EXPECT_EQ(d.lines[1].customer, kCustomer);
  EXPECT_EQ(d.lines[2].customer, kCustomer);
  EXPECT_EQ(d.lines[2].text, "Service");
}

// The tax account follows the transaction, the rate the code; an unknown code is 0 % and adds
// no tax line.
TEST(Fb60, TaxCodes) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    const char* tax;
    double amount;
    const char* calc;
  };
  // Codes typed in lower case are raised before use. Amounts are those of the tax line, so FB70
  // has them negative, a credit, while the calculation text shows them without a sign. FB60 with
  // A1 and FB70 with V1 check that a code of the other side is accepted and still posts to the tax
  // account of the transaction.
  const Case cases[] = {
      {"FB60", "v2", 100, "Tax code V2 = 1,000.00 × 10% = 100.00"},
      {"FB60", "A1", 220, "Tax code A1 = 1,000.00 × 22% = 220.00"},
      {"FB60", "V3", 40, "Tax code V3 = 1,000.00 × 4% = 40.00"},
      {"FB60", "Z9", 0, "Tax code Z9 = 1,000.00 × 0% = 0.00"},
      {"FB70", "a2", -100, "Tax code A2 = 1,000.00 × 10% = 100.00"},
      {"FB70", "V1", -220, "Tax code V1 = 1,000.00 × 22% = 220.00"},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const bool fb60 = std::string_view(c.code) == "FB60";
    json lines =
        json::array({expense(1000, fb60 ? "63000000" : "41000000", fb60 ? "10101101" : "")});
    Result<TxResult> r =
        run(s, c.code, {{"bp", fb60 ? kSupplier : kCustomer}, {"tax", c.tax}, {"lines", lines}});
    ASSERT_TRUE(r) << c.code << " " << c.tax << ": " << r.error();
    // Step 0 is the net amount and step 1 the tax, which is reported even when it comes to 0.00.
    EXPECT_EQ(r->calc.at(1), c.calc);
    const JDoc& d = s.journal.back();
    // The size is checked before lines[2] is read, since at 0 % that line does not exist.
    if (c.amount == 0) {
      EXPECT_EQ(d.lines.size(), 2u) << c.tax;
    } else {
      ASSERT_EQ(d.lines.size(), 3u) << c.tax;
      EXPECT_EQ(d.lines[2].gl, fb60 ? "12600000" : "22000000") << c.tax;
      EXPECT_EQ(d.lines[2].amt, c.amount) << c.tax;
    }
  }
}

TEST(Fb60, GrossAmountCheck) {
  LangScope en(Lang::en);
  struct Case {
    json gross;
    const char* error;  // nullptr: posts
  };
  // A gross amount is optional: 0 and an empty text count as not given and switch the check off.
  // Otherwise it is rounded to cents and must equal 1,220.00, so "1220.004" passes and "1220,01"
  // fails. Text may use the comma for decimals with points for thousands, or a point for decimals.
  const Case cases[] = {
      {"1.220,00", nullptr},
      {1220, nullptr},
      {"1220.004", nullptr},
      {0, nullptr},
      {"", nullptr},
      {1221, "Balance not zero: gross amount 1,221.00 ≠ net+tax 1,220.00"},
      {"1220,01", "Balance not zero: gross amount 1,220.01 ≠ net+tax 1,220.00"},
      {"1000", "Balance not zero: gross amount 1,000.00 ≠ net+tax 1,220.00"},
  };
  const State start = fi_client::with_partners();
  for (const Case& c : cases) {
    // The copy keeps postings of earlier cases out, and leaves start as the yardstick for a
    // refusal that must change nothing.
    State s = start;
    Result<TxResult> r =
        run(s, "FB60", supplier_invoice(json::array({expense(1000)}), {{"gross", c.gross}}));
    if (c.error == nullptr) {
      EXPECT_TRUE(r) << c.gross << ": " << r.error();
    } else {
      ASSERT_FALSE(r) << c.gross;
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(s, start);
    }
  }
}

// The due date runs from the document date by the request's terms when they are at least one
// day, else by the partner's.
TEST(Fb60, DueDateFromPaymentTerms) {
  LangScope en(Lang::en);
  State base = fi_client::with_partners();
  ASSERT_TRUE(run(base, "BP", {{"name", "Slow payer"}, {"supp", true}, {"terms", 60}}));
  // The id is drawn by the BP transaction, so it is read back from the partner just added.
  const std::string slow = base.bps.back().id;
  struct Case {
    json terms;
    const char* due;
    const char* days;
  };
  // A null stands for terms left out of the request. Sixty days from 2025-01-31 pass 28 days of
  // February and 31 of March and end on 2025-04-01; ten days end on 2025-02-10. Zero and -5 fall
  // back to the partner's 60.
  const Case cases[] = {{nullptr, "2025-04-01", "60"},
                        {10, "2025-02-10", "10"},
                        {"10", "2025-02-10", "10"},
                        {0, "2025-04-01", "60"},
                        {-5, "2025-04-01", "60"}};
  for (const Case& c : cases) {
    State s = base;
    // The document date differs from the current date on purpose, so a due date counted from today
    // would show up as wrong.
    json p = {{"bp", slow}, {"ddate", "2025-01-31"}, {"lines", json::array({expense(10)})}};
    if (!c.terms.is_null()) p["terms"] = c.terms;
    Result<TxResult> r = run(s, "FB60", p);
    ASSERT_TRUE(r) << c.terms << ": " << r.error();
    EXPECT_EQ(s.journal.back().lines[0].due, c.due) << c.terms;
    EXPECT_EQ(r->calc.at(3),
              fill("Due date = document date + {} days (BP payment terms) = {}", c.days, c.due));
  }
}

TEST(Fb60, PaymentBlockOnTheSupplierItemOnly) {
  State s = fi_client::with_partners();
  ASSERT_TRUE(run(s, "FB60", supplier_invoice(json::array({expense(100)}), {{"pay_block", true}})));
  // The block is gathered from the whole entry, so a block copied onto the expense or tax line
  // would fail as well.
  std::vector<std::string> blocks;
  for (const Line& l : s.journal.back().lines) blocks.push_back(l.block);
  EXPECT_EQ(blocks, (std::vector<std::string>{"R", "", ""}));
}

// Empty rows of the form and zero amounts are passed over before their account is looked at;
// what is left must hold one line. A row filled in but for its amount is refused, and so is a
// negative amount, naming its line, rather than dropped from the invoice.
TEST(Fb60, PassesOverEmptyLinesAndRefusesANegativeOne) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  // The first row has no account and the second has only an amount that rounds to zero, so both
  // must be skipped before the account check. The rows of 1000 and 50 remain and give four lines:
  // supplier, two expenses and tax.
  json lines = json::array(
      {expense(0, ""), {{"amt", "-0,004"}}, expense(1000), expense(50), json::object()});
  ASSERT_TRUE(runner_client::run(s, "FB60", supplier_invoice(lines)));
  EXPECT_EQ(s.journal.back().lines.size(), 4u);
  // This copy is taken before the negative amount goes in, so that the row with a text and no
  // amount is its only fault.
  json no_amount = lines;
  no_amount.push_back({{"text", "no amount"}});
  // Index 3 is row 4 of the form. The message counts rows as typed, including the skipped ones, so
  // the user can find the row.
  lines[3] = expense(-200);
  fi_client::expect_refusals(
      s, {{"FB60", supplier_invoice(no_amount), "Fill in required entry field 'Amount'"},
          {"FB60", supplier_invoice(lines),
           "Negative amount in line item 4: an invoice has positive amounts only (to credit it, "
           "reverse the invoice with FB08)"}});
}

// Payment terms are refused, naming the field, where the due date they give would fall after
// 9999-12-31, the last date with four digits of year: in the partner's master record (counted
// from today) and in an invoice (counted from its document date).
TEST(Fb60, PaymentTermsPastTheLastDateAreRefused) {
  LangScope en(Lang::en);
  // The largest number of days that still lands on 9999-12-31 when counted from today. It is the
  // exact border: last is accepted and last + 1 refused. The FB60 and FB70 cases give no document
  // date and share the same border.
  const int64_t last = day_number("9999-12-31") - day_number(fi_client::kToday);
  auto refusal = [](int64_t days) {
    return "Payment terms (days) " + std::to_string(days) +
           ": the due date would fall after 9999-12-31";
  };
  struct Case {
    const char* code;
    json params;
    std::string refused;  // empty: accepted
  };
  const json one = json::array({expense(100)});
  // The value 9.3e18 is beyond the range of int64_t, whose maximum is about 9.22e18. It is held at
  // that maximum and refused under that number, rather than wrapping round to a date that looks
  // valid.
  const Case cases[] = {
      {"BP", {{"name", "Slow"}, {"supp", true}, {"terms", last}}, ""},
      {"BP", {{"name", "Slow"}, {"supp", true}, {"terms", last + 1}}, refusal(last + 1)},
      {"BP", {{"name", "Slow"}, {"supp", true}, {"terms", 3000000}}, refusal(3000000)},
      {"BPCH", {{"id", kSupplier}, {"terms", last}}, ""},
      {"BPCH", {{"id", kSupplier}, {"terms", 3000000}}, refusal(3000000)},
      {"FB60", {{"bp", kSupplier}, {"terms", last}, {"lines", one}}, ""},
      {"FB60", {{"bp", kSupplier}, {"terms", 3000000}, {"lines", one}}, refusal(3000000)},
      {"FB60",
       {{"bp", kSupplier}, {"terms", 9300000000000000000.0}, {"lines", one}},
       refusal(std::numeric_limits<int64_t>::max())},
      {"FB70",
       {{"bp", kCustomer},
        {"terms", last + 1},
        {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}},
       refusal(last + 1)},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const State before = s;
    Result<TxResult> r = runner_client::run(s, c.code, c.params);
    if (c.refused.empty()) {
      EXPECT_TRUE(r) << c.code << " " << c.params << ": " << r.error();
      continue;
    }
    ASSERT_FALSE(r) << c.code << " " << c.params;
    EXPECT_EQ(r.error(), c.refused) << c.code << " " << c.params;
    EXPECT_EQ(s, before) << c.code;
  }
}

// Every refusal leaves the client as it was, in the order header, partner, lines, gross, engine.
TEST(Fb60, Refusals) {
  LangScope en(Lang::en);
  State start = fi_client::with_partners();
  // With both roles, this partner gets past the role check in FB60 and FB70 alike and so reaches
  // the check for the block.
  ASSERT_TRUE(run(start, "BP", {{"name", "Blocked"}, {"supp", true}, {"cust", true}}));
  const std::string blocked = start.bps.back().id;
  // The flag is set straight in the state, after the partner exists, and so is the emptied
  // reconciliation account below. Each id must be read before the next partner is added, because
  // back() moves on.
  start.bps.mut_back().blocked = true;
  ASSERT_TRUE(run(start, "BP", {{"name", "No ledger"}, {"supp", true}}));
  const std::string no_recon = start.bps.back().id;
  start.bps.mut_back().recon_ap = "";
  const json one = json::array({expense(100)});
  // Where a request has two faults, the expected text shows which check comes first: the blocked
  // supplier with unusable lines is reported as blocked. The partner without a reconciliation
  // account yields a message with two spaces, as the account it names is empty.
  fi_client::expect_refusals(
      start, {
                 {"FB60",
                  {{"company", "9999"}, {"bp", kSupplier}, {"lines", one}},
                  "Company code 9999 does not exist"},
                 {"FB60", {{"lines", one}}, "Fill in required entry field 'Supplier'"},
                 {"FB70", {{"lines", one}}, "Fill in required entry field 'Customer'"},
                 {"FB60", {{"bp", "4711"}, {"lines", one}}, "Business partner 4711 does not exist"},
                 {"FB60",
                  {{"bp", kCustomer}, {"lines", one}},
                  "BP 10300002 has no supplier role (FLVN01)"},
                 {"FB70",
                  {{"bp", kSupplier}, {"lines", one}},
                  "BP 10300001 has no customer role (FLCU01)"},
                 {"FB60",
                  {{"bp", blocked}, {"lines", "not lines"}},
                  "Supplier " + blocked + " is blocked"},
                 {"FB70", {{"bp", blocked}, {"lines", one}}, "Customer " + blocked + " is blocked"},
                 {"FB60",
                  {{"bp", kSupplier}, {"lines", json::array({{{"amt", 5}}})}},
                  "Fill in required entry field 'Account'"},
                 {"FB60",
                  {{"bp", kSupplier}, {"lines", json::array({expense(0)})}},
                  "Enter at least one expense/revenue line"},
                 {"FB60", {{"bp", kSupplier}}, "Enter at least one expense/revenue line"},
                 {"FB60",
                  {{"bp", no_recon}, {"lines", one}},
                  "G/L account  does not exist in chart of accounts YCOA"},
                 {"FB60",
                  {{"bp", kSupplier}, {"pdate", "2026-01-10"}, {"lines", one}},
                  "Posting period 1/2026 is not open for company code 1010 (see OB52)"},
                 {"FB60",
                  {{"bp", kSupplier}, {"lines", json::array({expense(100, "63000000", "")})}},
                  "Account 63000000 is a cost element: enter a cost center or order"},
             });
}

TEST(Fb60, ItalianTexts) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  // 1.000,50 is one thousand and a half: tax is 220,11 and gross 1.220,61. Amounts follow the
  // language, but dates keep their year-month-day form.
  Result<TxResult> r = run(s, "FB60", supplier_invoice(json::array({expense("1.000,50")})));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Documento 190000001 registrato nella società 1010");
  EXPECT_EQ(r->calc,
            (std::vector<std::string>{
                "Imponibile = somma righe = 1.000,50", "IVA codice V1 = 1.000,50 × 22% = 220,11",
                "Totale documento = 1.000,50 + 220,11 = 1.220,61",
                "Scadenza = data documento + 30 gg (condizioni di pagamento BP) = 2025-04-14",
                "Scrittura: Avere 1.220,61 sul conto riconciliazione 21100000 (partitario "
                "fornitore 10300001)"}));
  Result<TxResult> ar = run(
      s, "FB70", {{"bp", kCustomer}, {"lines", json::array({{{"gl", "41000000"}, {"amt", 10}}})}});
  ASSERT_TRUE(ar) << ar.error();
  EXPECT_EQ(
      ar->calc.at(4),
      "Scrittura: Dare 12,20 sul conto riconciliazione 12100000 (partitario cliente 10300002)");
  // The same state serves the two refusals after the postings, since they look only at the error
  // text.
  EXPECT_EQ(run(s, "FB60", {{"bp", kSupplier}}).error(),
            "Inserire almeno una riga di costo/ricavo");
  EXPECT_EQ(run(s, "FB60", supplier_invoice(json::array({expense(10)}), {{"gross", 1}})).error(),
            "Saldo non zero: importo lordo 1,00 ≠ imponibile+IVA 12,20");
}

}  // namespace
