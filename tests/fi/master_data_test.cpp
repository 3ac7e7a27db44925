/*
 * Checks the creation of business partners (BP) and G/L accounts (FS00) and the credit exposure
 * report (UKM_BP). The transactions are called directly on a small client, whose state is then
 * compared with a record built by hand. Input is trimmed, folded to capitals where the field calls
 * for it and filled with defaults before it is stored, and a refusal must leave the state alone.
 * The exposure report reads partners, journal and sales orders together, so that test fills all
 * three before it runs.
 */
#include "fi/master_data.h"

#include <gtest/gtest.h>

#include "support/lang_scope.h"
#include "support/tx_fixture.h"

namespace {

using fixture::Client;
using fixture::expect_refusals;
using nlohmann::json;

TEST(Bp, RefusesBadInputAndChangesNothing) {
  LangScope en(Lang::en);
  State start = fixture::client();
  // The partner is needed for the last case, where the id c-100 must be raised to C-100 before the
  // search for duplicates.
  start.bps.push_back(fixture::partner("C-100"));
  // A name of blanks counts as empty. "no" and 0 are both read as a role not chosen, so a field
  // that is merely present does not grant the role.
  expect_refusals(
      tx_bp, start,
      {
          {json::object(), "Fill in required entry field 'Name'"},
          {{{"name", "  "}, {"cust", true}}, "Fill in required entry field 'Name'"},
          {{{"name", "Rossi"}}, "Select at least one role (customer FLCU01 / supplier FLVN01)"},
          {{{"name", "Rossi"}, {"cust", "no"}, {"supp", 0}},
           "Select at least one role (customer FLCU01 / supplier FLVN01)"},
          {{{"name", "Rossi"}, {"cust", true}, {"id", "c-100"}}, "BP C-100 already exists"},
      });
}

TEST(Bp, CreatesThePartnerWithItsDefaults) {
  LangScope en(Lang::en);
  Client run;
  // Values come as a form would send them: "X" for a ticked box, terms as text and a limit of
  // 1.000,50, which must be stored as 1000.5. The name loses its outer blanks, while id and
  // country are raised to capitals.
  Result<TxResult> r = run(tx_bp, {{"name", " Rossi SpA "},
                                   {"cust", "X"},
                                   {"id", "c-100"},
                                   {"country", "de"},
                                   {"city", "Roma"},
                                   {"street", "Via 1"},
                                   {"vat", "IT1"},
                                   {"email", "a@b.it"},
                                   {"iban", "IT60"},
                                   {"terms", "45"},
                                   {"credit_limit", "1.000,50"},
                                   {"discount", 2.5}});
  ASSERT_TRUE(r) << r.error();
  // The whole record is compared, so a new field of a partner with a default other than the
  // fixture's has to be added here as well.
  Bp want = fixture::partner("C-100");
  want.name = "Rossi SpA";
  want.cust = true;
  want.country = "DE";
  want.city = "Roma";
  want.street = "Via 1";
  want.vat = "IT1";
  want.email = "a@b.it";
  want.iban = "IT60";
  // Both reconciliation accounts are filled although only the customer role was chosen.
  want.recon_ar = "12100000";
  want.recon_ap = "21100000";
  want.terms = 45;
  want.credit_limit = 1000.5;
  want.risk = "B";
  want.discount = 2.5;
  want.created = "2025-03-15";
  ASSERT_EQ(run.s.bps.size(), 1u);
  EXPECT_EQ(run.s.bps[0], want);
  EXPECT_EQ(r->message, "Business partner C-100 created");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"BP", "C-100"}}));
  ASSERT_EQ(r->calc.size(), 1u);
  EXPECT_TRUE(r->calc[0].starts_with("In S/4HANA customer and supplier are roles")) << r->calc[0];
  EXPECT_TRUE(run.s.numbers.empty()) << "a given id draws no number";
}

TEST(Bp, NumbersPartnersWithoutIdAndDefaultsCountryAndTerms) {
  struct Case {
    json terms;
    int64_t want;
  };
  // Zero, negative and empty terms mean the default of 30 days. 45.0 is accepted because it is a
  // whole number, although it is held as a fraction type.
  const Case cases[] = {{0, 30}, {-5, 30}, {"", 30}, {"45", 45}, {45.0, 45}};
  Client run;
  // One client serves all cases, so the number range moves on by one with each partner and starts
  // with 10300001.
  uint64_t n = 10300000;
  for (const Case& c : cases) {
    Result<TxResult> r = run(tx_bp, {{"name", "N"}, {"supp", true}, {"terms", c.terms}});
    ASSERT_TRUE(r) << r.error();
    const Bp& bp = run.s.bps.back();
    EXPECT_EQ(bp.id, std::to_string(++n));
    EXPECT_EQ(bp.terms, c.want) << c.terms;
    EXPECT_EQ(bp.country, "IT");
  }
  // Terms that are no whole number are refused rather than read as the default 30.
  LangScope en(Lang::en);
  // The refusal repeats the input as typed. A text is taken out of its json quotes first, since
  // dump() would put them into the expected message.
  for (const json& terms : {json(0.5), json(45.9), json("abc")}) {
    const size_t before = run.s.bps.size();
    Result<TxResult> r = run(tx_bp, {{"name", "N"}, {"supp", true}, {"terms", terms}});
    ASSERT_FALSE(r) << terms;
    EXPECT_EQ(r.error(), fill("Invalid whole number in field 'Payment terms (days)': {}",
                              terms.is_string() ? terms.get<std::string>() : terms.dump()));
    EXPECT_EQ(run.s.bps.size(), before);
  }
}

// Typed ids that the range would hand out next are skipped, however many follow one another.
TEST(Bp, AutomaticNumbersSkipIdsThatExist) {
  Client run;
  // The ids leave a gap at 10300003, which shows whether numbers are filled in or only continued.
  for (const char* id : {"10300001", "10300002", "10300004"}) {
    ASSERT_TRUE(run(tx_bp, {{"name", "Typed"}, {"supp", true}, {"id", id}}));
  }
  std::vector<std::string> drawn;
  for (int i = 0; i < 3; ++i) {
    Result<TxResult> r = run(tx_bp, {{"name", "Numbered"}, {"supp", true}});
    ASSERT_TRUE(r) << r.error();
    drawn.push_back(run.s.bps.back().id);
  }
  // A typed id moves the range past it, as a load of the file would (see Mm01's restart test).
  EXPECT_EQ(drawn, (std::vector<std::string>{"10300005", "10300006", "10300007"}));
}

TEST(Bp, ItalianTexts) {
  LangScope it(Lang::it);
  Client run;
  Result<TxResult> r = run(tx_bp, {{"name", "N"}, {"cust", true}});
  EXPECT_EQ(r->message, "Business Partner 10300001 creato");
  EXPECT_TRUE(r->calc.at(0).starts_with("In S/4HANA cliente e fornitore")) << r->calc[0];
  EXPECT_EQ(run(tx_bp, {{"name", "N"}}).error(),
            "Selezionare almeno un ruolo (cliente FLCU01 / fornitore FLVN01)");
}

TEST(Fs00, RefusesBadInputInItsOrder) {
  LangScope en(Lang::en);
  const char* kType = "Account type: BS (balance sheet), PL (primary P&L), SEC (secondary)";
  // Cases with two faults fix the order: an existing account is reported before its wrong type.
  // The reconciliation kind is raised to capitals before it is checked, which is why xx comes back
  // as XX.
  expect_refusals(tx_fs00, fixture::client(),
                  {
                      {{{"text", "T"}, {"typ", "BS"}}, "Fill in required entry field 'Account'"},
                      {{{"id", "11001000"}, {"typ", "XX"}}, "Account 11001000 already exists"},
                      {{{"id", "1"}, {"typ", "XX"}, {"text", "T"}}, kType},
                      {{{"id", "1"}, {"text", "T"}}, kType},
                      {{{"id", "1"}, {"typ", "PL"}}, "Fill in required entry field 'Description'"},
                      {{{"id", "12191000"}, {"typ", "BS"}, {"text", "T"}, {"recon", "xx"}},
                       "Reconciliation kind XX is not valid: AP (suppliers), AR (customers), AA "
                       "(assets), MM (stock) or none"},
                      {{{"id", "63900000"}, {"typ", "PL"}, {"text", "T"}, {"def_cc", "NOPE"}},
                       "Cost center NOPE does not exist"},
                      {{{"id", "1"}, {"typ", "PL"}, {"text", "T"}, {"ci", "GOODS"}},
                       "Commitment item GOODS does not exist"},
                  });
  // Kinds are accepted in either case, and an empty one means no reconciliation account. Each
  // needs a new client, because the same account number would otherwise exist already.
  for (const char* kind : {"", "ap", "AR", "aa", "MM"}) {
    Client run;
    ASSERT_TRUE(run(tx_fs00, {{"id", "12191000"}, {"typ", "BS"}, {"text", "T"}, {"recon", kind}}))
        << kind;
  }
}

TEST(Fs00, DerivesTypeAndCategory) {
  struct Case {
    const char* id;
    const char* typ;
    const char* cat;
    const char* want_typ;
    const char* want_cat;
  };
  // The category follows from type and number: both 41500000 and 61500000 are of type PL, yet the
  // first gets 11 and the second 1. A secondary account gets 42 and a balance sheet account none.
  // A category given in the request, such as 7, is kept.
  const Case cases[] = {
      {"41500000", "pl", "", "PL", "11"},   {"61500000", "PL", "", "PL", "1"},
      {"94500000", "sec", "", "SEC", "42"}, {"11500000", "BS", "", "BS", ""},
      {"61600000", "PL", "7", "PL", "7"},
  };
  for (const Case& c : cases) {
    Client run;
    Result<TxResult> r =
        run(tx_fs00, {{"id", c.id}, {"typ", c.typ}, {"cat", c.cat}, {"text", "T"}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(run.s.gl.back().typ, c.want_typ) << c.id;
    EXPECT_EQ(run.s.gl.back().cat, c.want_cat) << c.id;
  }
}

TEST(Fs00, StoresTheAccountAsTyped) {
  LangScope en(Lang::en);
  Client run;
  run.s.gl.mut(5).ci = "BENI";  // the commitment item exists once an account of the chart names it
  // The default cost center must exist before the account can name it, or the request is refused.
  run.s.ccs.push_back(CostCenter{"1101", "Admin", "1010"});
  // Outer blanks are cut from the account number but its case is kept, unlike a partner's id. The
  // reconciliation kind is still raised to AR.
  Result<TxResult> r = run(tx_fs00, {{"id", " abc "},
                                     {"typ", "PL"},
                                     {"text", "Lower"},
                                     {"recon", "ar"},
                                     {"oim", "on"},
                                     {"group", "TAX"},
                                     {"def_cc", "1101"},
                                     {"ci", "BENI"}});
  ASSERT_TRUE(r) << r.error();
  GlAccount want = fixture::account("abc", "PL", "Lower", "AR");
  want.cat = "1";
  want.oim = true;
  want.group = "TAX";
  want.def_cc = "1101";
  want.ci = "BENI";
  EXPECT_EQ(run.s.gl.back(), want);
  EXPECT_EQ(r->message, "G/L account abc created in chart of accounts and company code");
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(r->calc.size(), 1u);
  // ABC and abc are two accounts, so this succeeds, while abc a second time is a duplicate.
  ASSERT_TRUE(run(tx_fs00, {{"id", "ABC"}, {"typ", "BS"}, {"text", "Upper"}}));
  EXPECT_EQ(run(tx_fs00, {{"id", "abc"}, {"typ", "BS"}, {"text", "Again"}}).error(),
            "Account abc already exists");
}

// Each company's exposure stands in its own currency: a customer has a row in every company it
// owes something to, and one in the first when it owes nothing anywhere.
TEST(UkmBp, ShowsEveryCustomersExposureInEachCompany) {
  LangScope en(Lang::en);
  Client run;
  Bp c1 = fixture::partner("C1", "One", true);
  c1.credit_limit = 1000;
  c1.risk = "A";
  Bp s1 = fixture::partner("S1", "Supplier", false);
  s1.supp = true;
  Bp c2 = fixture::partner("C2", "Two", true);
  c2.risk = "C";
  // A blocked customer still has to appear in the report. The supplier S1 must not, as it lacks
  // the customer role.
  c2.blocked = true;
  run.s.bps = {c1, s1, c2};
  // The same customer owes money in two companies with different currencies, which is what splits
  // it into two rows.
  run.s.journal.push_back(fixture::entry(
      "1010", "2025-01-10", {{"12100000", 155.55, "", "", "C1"}, {"41000000", -155.55}}));
  run.s.journal.push_back(
      fixture::entry("2010", "2025-01-11", {{"12100000", 500, "", "", "C1"}, {"41000000", -500}}));
  So so;
  so.cust = "C1";
  so.company = "1010";
  SoItem item;
  // Five of ten pieces are billed, so half of net plus tax is still open: (100 + 100) × 5 / 10 =
  // 100.
  item.qty = 10;
  item.net = 100;
  item.tax = 100;
  item.bill_qty = 5;
  so.items.push_back(item);
  run.s.sos.push_back(so);

  auto row = [](const char* bp, const char* name, const char* company, const char* curr,
                double limit, double ar, double orders, double exp, double use, const char* risk) {
    return json{{"ar", ar},     {"bp", bp},       {"company", company}, {"curr", curr},
                {"exp", exp},   {"limit", limit}, {"name", name},       {"orders", orders},
                {"risk", risk}, {"use", use}};
  };
  // Exposure is 155.55 + 100 = 255.55, and use is its share of the limit of 1000 in percent,
  // rounded to one decimal: 25.6. The order belongs to company 1010 and adds nothing to 2010,
  // where 500 of 1000 makes 50.
  const json one_1010 = row("C1", "One", "1010", "EUR", 1000, 155.55, 100, 255.55, 25.6, "A");
  const json one_2010 = row("C1", "One", "2010", "USD", 1000, 500, 0, 500, 50, "A");
  // Gathers the keys of the columns marked as adding up, each followed by a space. An empty result
  // means the report offers no totals.
  auto adds = [](const TxResult& r) {
    std::string keys;
    for (const ReportCol& c : r.main->cols)
      if (c.adds) keys += c.key + " ";
    return keys;
  };

  TxResult all = *run(tx_ukm_bp, json::object());
  EXPECT_EQ(all.type, 'I');
  EXPECT_EQ(all.message, "3 rows selected");
  EXPECT_EQ(all.main->title, "Credit exposure");
  // C2 has a limit of 0, for which use is shown as 0 instead of dividing by it.
  EXPECT_EQ(
      fixture::rows(all),
      (std::vector<json>{one_1010, one_2010, row("C2", "Two", "1010", "EUR", 0, 0, 0, 0, 0, "C")}));
  EXPECT_EQ(adds(all), "");  // euros and dollars
  EXPECT_EQ(all.calc, (std::vector<std::string>{
                          "Exposure = open AR items + value of orders not yet billed (incl. "
                          "tax), per company code in its currency. Utilization = exposure / limit",
                          "Exposure in company code 1010", "Exposure in company code 2010"}));

  // With a company given, each customer gets one row there, even without any exposure. An unknown
  // company is not refused: its rows hold zeros and an empty currency.
  struct Case {
    const char* company;
    std::vector<json> rows;
  } cases[] = {
      {"1010", {one_1010, row("C2", "Two", "1010", "EUR", 0, 0, 0, 0, 0, "C")}},
      {"2010", {one_2010, row("C2", "Two", "2010", "USD", 0, 0, 0, 0, 0, "C")}},
      {"9999",
       {row("C1", "One", "9999", "", 1000, 0, 0, 0, 0, "A"),
        row("C2", "Two", "9999", "", 0, 0, 0, 0, 0, "C")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    TxResult r = *run(tx_ukm_bp, {{"company", c.company}});
    EXPECT_EQ(fixture::rows(r), c.rows);
    // All rows of one company share a currency, so the money columns may be summed. The limit and
    // the percentage stay out of the totals.
    EXPECT_EQ(adds(r), "ar orders exp ");
    EXPECT_EQ(r.calc.back(), std::string("Exposure in company code ") + c.company);
  }

  Client empty;
  EXPECT_EQ(empty(tx_ukm_bp, json::object())->message, "0 rows selected");
}

}  // namespace
