// The document display of orders, materials, business partners and assets: their postings,
// prices, exposure and values, in both languages, on the financial client with records made by
// their transactions.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "docs/display.h"
#include "docs/views.h"
#include "model/lookups.h"
#include "support/asset_client.h"
#include "support/lang_scope.h"
#include "support/mm_client.h"
#include "util/format.h"
#include "util/lang.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using display::header;
using display::Rows;
using display::show;
using mm_test::must;
using nlohmann::json;

// A cost of `amt` on the order, paid from the bank; the entry's number.
std::string post_on_order(State& s, const std::string& order, double amt) {
  // The cost line alone names the order; the bank line does not, so a posting adds a single row to
  // the order's display.
  must(s, "FB50",
       {{"company", "1010"},
        {"lines", json::array({{{"gl", "63000000"}, {"amt", amt}, {"dc", "S"}, {"order", order}},
                               {{"gl", "11001000"}, {"amt", amt}, {"dc", "H"}}})}});
  // FB50 has just added its entry at the end of the journal. The number comes without company or
  // year, so callers that compare document keys put "1010/" before it and "/2025" after it.
  return s.journal.back().doc;
}

TEST(OrderDisplay, AnInternalOrderShowsItsPostingsAndBalance) {
  State s = mm_test::client();
  const std::string id =
      must(s, "KO01", {{"text", "Fiera Milano"}, {"company", "1010"}, {"settle_to", "10101101"}})
          .docs.at(0)
          .id;
  // Runs before anything is posted: an order without costs still has its table, with an empty
  // array of rows, an empty flow and a balance written as zero.
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "ORD", id);
    EXPECT_EQ(d["title"],
              (l == Lang::it ? "Ordine interno " : "Internal order ") + id + " – Fiera Milano");
    ASSERT_EQ(d["tables"].size(), 1u);
    EXPECT_EQ(d["tables"][0]["title"],
              l == Lang::it ? "Costi e accrediti sull'ordine" : "Costs and credits on the order");
    EXPECT_EQ(d["tables"][0]["rows"], json::array());
    EXPECT_EQ(d["flow"], json::array());
    // The profit center was not given to KO01, so the expected value is read from the order it
    // created rather than fixed in the test.
    const Order& o = *find<Order>(std::as_const(s), id);
    EXPECT_EQ(d["header"],
              header(l == Lang::it ? Rows{{"Stato", "REL"},
                                          {"Società", "1010"},
                                          {"Profit center", o.pc},
                                          {"Ricevente liquidazione", "10101101"},
                                          {"Quantità / confermata / entrata", "0 / 0 / 0"},
                                          {"Saldo", "0,00"}}
                                   : Rows{{"Status", "REL"},
                                          {"Company", "1010"},
                                          {"Profit center", o.pc},
                                          {"Settlement receiver", "10101101"},
                                          {"Qty / confirmed / received", "0 / 0 / 0"},
                                          {"Balance", "0.00"}}));
  }

  // A reversed cost and its reversal are both rows and net out; the one left stands.
  const std::string reversed = post_on_order(s, id, 250);
  must(s, "FB08", {{"doc", reversed}});
  const std::string reversal = s.journal.back().doc;
  const std::string kept = post_on_order(s, id, 100.5);
  LangScope en(Lang::en);
  json d = show(s, "ORD", id);
  const json& rows = d["tables"][0]["rows"];
  // Rows follow the order of posting: cost, reversal, second cost. The reversal does not remove
  // the row it reverses.
  ASSERT_EQ(rows.size(), 3u);
  // The whole row is compared, so it also fixes which fields a row has. The quantity is there as
  // 0.0 although an amount alone was posted.
  EXPECT_EQ(rows[0], json({{"amt", 250.0},
                           {"doc", "1010/" + reversed + "/2025"},
                           {"gl", "63000000"},
                           {"pdate", mm_test::kToday},
                           {"qty", 0.0},
                           {"src", "FB50"}}));
  EXPECT_EQ(rows[1]["doc"], "1010/" + reversal + "/2025");
  // The reversal carries the opposite sign and its own source. The balance is thus a plain sum of
  // the rows: 250 - 250 + 100.5 = 100.50.
  EXPECT_EQ(rows[1]["amt"], -250.0);
  EXPECT_EQ(rows[1]["src"], "FB08");
  EXPECT_EQ(rows[2]["doc"], "1010/" + kept + "/2025");
  EXPECT_EQ(d["header"][5], json::array({"Balance", "100.50"}));
}

// `amt` on the order (a credit when below 0) against the bank, by FB50 or, in one ledger, FB50L.
void charge(State& s, const std::string& order, double amt, const char* ledger = "") {
  // Lines are posted with a positive amount and the side carries the sign: -0.1 goes in as 0.1,
  // with H on the order's line and S on the bank's. Both sides swap together, so the entry stays
  // balanced.
  const bool credit = amt < 0;
  json p = {
      {"company", "1010"},
      {"lines",
       json::array(
           {{{"gl", "63000000"},
             {"amt", credit ? -amt : amt},
             {"dc", credit ? "H" : "S"},
             {"order", order}},
            {{"gl", "11001000"}, {"amt", credit ? -amt : amt}, {"dc", credit ? "S" : "H"}}})}};
  // With no ledger named, the field is left out altogether and plain FB50 is used; a ledger
  // switches the transaction as well as the field.
  if (*ledger != '\0') p["ledger"] = ledger;
  must(s, *ledger != '\0' ? "FB50L" : "FB50", p);
}

// The amounts of a table's rows, in their order.
std::vector<double> amounts(const json& rows) {
  // Works on any JSON array of rows with an "amt", which lets the display's table and KOB1's list
  // be read in the same way and compared value by value.
  std::vector<double> out;
  for (const json& r : rows) out.push_back(r["amt"].get<double>());
  return out;
}

// After each step the display shows the lines KOB1 lists and the balance KOB1 totals.
TEST(OrderDisplay, ItsLinesAndBalanceAreThoseOfKOB1) {
  LangScope en(Lang::en);
  State s = mm_test::client();
  const std::string id =
      must(s, "KO01", {{"text", "Fiera"}, {"company", "1010"}, {"settle_to", "10101101"}})
          .docs.at(0)
          .id;
  // Steps run on one client and build on each other, so each balance is the one after all the
  // steps so far. Moving or removing a step changes those that follow.
  struct Step {
    const char* what;
    std::function<void()> run;
    // Without currency, as the header shows it. The same text is set into KOB1's total line, so
    // the two cannot drift apart in the test.
    const char* balance;
  };
  // Neither posting of 1,000 moves the balance from 300.00, whether made in the leading or the
  // local ledger alone. KO88 then has exactly 300 to settle, which leaves 0.00.
  const Step steps[] = {
      {"a cost in every ledger", [&] { charge(s, id, 300); }, "300.00"},
      {"1,000 in the leading ledger alone", [&] { charge(s, id, 1000, "0L"); }, "300.00"},
      {"the same 1,000 in the local ledger", [&] { charge(s, id, 1000, "2L"); }, "300.00"},
      {"settled to its cost center",
       [&] {
         must(s, "KO88", {{"order", id}});
       },
       "0.00"},
      // 0.30 - 0.10 - 0.20 adds up to -2.8e-17, which is no amount.
      {"0.30 charged and taken back in two",
       [&] {
         charge(s, id, 0.3);
         charge(s, id, -0.1);
         charge(s, id, -0.2);
       },
       "0.00"},
  };
  for (const Step& step : steps) {
    step.run();
    const json d = show(s, "ORD", id);
    // KOB1 is run after the display of the same step, on the same client, so both look at the same
    // postings.
    const TxResult kob1 = must(s, "KOB1", {{"obj", id}});
    // Compares number and order of the rows as well as the amounts, with no tolerance: both sides
    // have to take the same lines from the journal.
    EXPECT_EQ(amounts(d["tables"][0]["rows"]), amounts(json(kob1.main->rows))) << step.what;
    EXPECT_EQ(d["header"][5], json::array({"Balance", step.balance})) << step.what;
    // The total is the report's single line of calculation. Comparing the whole vector also rules
    // out a second total, for example one per ledger.
    EXPECT_EQ(kob1.calc, std::vector<std::string>{fill("Total 1010 = {} EUR", step.balance)})
        << step.what;
  }
}

TEST(OrderDisplay, AProductionOrderAddsItsComponentsAndOperations) {
  // Three pumps of a third of a sheet and an hour and a quarter of labour each, one confirmed
  // with its backflush and receipt.
  State s = mm_test::client();
  // Bill of material and routing are made before the order, because the order's components and
  // operations come from them. Stock of the component is put in before the confirmation, which
  // draws on it.
  must(s, "CS01",
       {{"mat", "FG101"}, {"comps", json::array({{{"mat", "RM101"}, {"qty", 0.3333}}})}});
  must(s, "CA01",
       {{"mat", "FG101"},
        {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 1.25}}})}});
  mm_test::put_stock(s, "RM101", 10);
  const std::string id = must(s, "CO01", {{"mat", "FG101"}, {"qty", 3}}).docs.at(0).id;
  must(s, "CO11N", {{"order", id}, {"qty", 1}});
  // Refers to the order inside the client, so the loop below reads what the confirmation stored
  // there. Nothing is posted while it is in use.
  const Order& o = *find<Order>(std::as_const(s), id);
  // Both sizes are checked before comps[0] and ops[0] are read for the expected rows.
  ASSERT_EQ(o.comps.size(), 1u);
  ASSERT_EQ(o.ops.size(), 1u);
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "ORD", id);
    EXPECT_EQ(d["title"], (l == Lang::it ? "Ordine di produzione " : "Production order ") + id +
                              " – " + o.text);
    // The table of postings comes first, as on an internal order, with components and operations
    // after it.
    ASSERT_EQ(d["tables"].size(), 3u);
    EXPECT_EQ(d["tables"][1]["title"], l == Lang::it ? "Componenti" : "Components");
    EXPECT_EQ(d["tables"][2]["title"], l == Lang::it ? "Operazioni" : "Operations");
    // 0.9999 to three decimals is 1; 1.25 hours a piece for three pieces plan 3.75.
    EXPECT_EQ(d["tables"][1]["rows"],
              json::array({{{"issued", o.comps[0].issued}, {"mat", "RM101"}, {"req", 1.0}}}));
    // One piece confirmed of three: 1.25 hours stand against the 3.75 planned.
    EXPECT_EQ(d["tables"][2]["rows"], json::array({{{"act", "LAB"},
                                                    {"cc", "1010PROD"},
                                                    {"conf", 1.25},
                                                    {"op", o.ops[0].op},
                                                    {"plan", 3.75}}}));
    // Ordered, confirmed and received quantity: three pumps, one of them confirmed and received.
    EXPECT_EQ(d["header"][4][1], "3 / 1 / 1");
    // The confirmation's activity, component issue and receipt are on the order; the balance
    // nets them.
    std::string postings;
    // The rows are joined into one text so that accounts, amounts and order are checked together,
    // and a failure prints them all.
    for (const json& row : d["tables"][0]["rows"])
      postings +=
          row["gl"].get<std::string>() + " " + plain_number(row["amt"].get<double>()) + "; ";
    EXPECT_EQ(postings, "94100000 56.25; 51100000 3.33; 52000000 -10; ");
    // 56.25 for the activity plus 3.33 for the component less 10 for the receipt: 49.58.
    EXPECT_EQ(d["header"][5][1], l == Lang::it ? "49,58" : "49.58");
  }
  // Written straight to the record, as just the number format matters now. Whole quantities are
  // shown without decimals, like the 3 above, and 2.5 keeps its own.
  find_mut<Order>(s, id)->qty = 2.5;
  EXPECT_EQ(show(s, "ORD", id)["header"][4][1], "2.5 / 1 / 1");
}

TEST(MaterialDisplay, PricesValuationAccountAndStock) {
  State s = mm_test::client();
  // Two storage locations, so the stock table must give a row for each and not their sum of 6.5.
  // The first call names no location and its stock lies in 0001.
  mm_test::put_stock(s, "RM101", 4);
  mm_test::put_stock(s, "RM101", 2.5, "0002");
  // Different prices, so that each row shows its own: the moving price the stock of company
  // 1010 moved to is its own, and the one a display that names no company shows (the first
  // company's), not the price the material was created with.
  Material& m = *find_mut<Material>(s, "RM101");
  // Set on the record after the stock is in. The prices differ from one another, 12, 11 and
  // 1234.5, so a header row that read the wrong field would be noticed.
  m.std = 12;
  m.sales = 1234.5;
  // One valuation, that of company 1010, is what gives the header a single row naming a company at
  // its end. It also makes the index in the next line valid.
  ASSERT_EQ(m.vals.size(), 1u);
  m.vals[0].map = 11;
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "MAT", "RM101");
    EXPECT_EQ(d["title"],
              (l == Lang::it ? "Materiale" : "Material") + std::string(" RM101 – Steel sheet"));
    // The class is shown with the stock account it leads to. The account is not a field of the
    // material, so it is spelled out here and checked for further classes below.
    const std::string vclass = m.vclass + " → 13100000";
    EXPECT_EQ(d["header"], header(l == Lang::it ? Rows{{"Tipo", "ROH"},
                                                       {"UM", m.uom},
                                                       {"Controllo prezzo", "V"},
                                                       {"Prezzo standard", "12,00"},
                                                       {"Prezzo medio mobile", "11,00"},
                                                       {"Prezzo di vendita", "1.234,50"},
                                                       {"Classe valorizzazione", vclass},
                                                       {"Profit center", m.pc},
                                                       {"Prezzo medio mobile 1010", "11,00"}}
                                                : Rows{{"Type", "ROH"},
                                                       {"UM", m.uom},
                                                       {"Price control", "V"},
                                                       {"Standard price", "12.00"},
                                                       {"Moving average price", "11.00"},
                                                       {"Sales price", "1,234.50"},
                                                       {"Valuation class", vclass},
                                                       {"Profit center", m.pc},
                                                       {"Moving average price 1010", "11.00"}}));
    ASSERT_EQ(d["tables"].size(), 1u);
    EXPECT_EQ(d["tables"][0]["title"], "Stock");
    EXPECT_EQ(d["tables"][0]["rows"],
              json::array({{{"plant", "1010"}, {"qty", 4.0}, {"sloc", "0001"}},
                           {{"plant", "1010"}, {"qty", 2.5}, {"sloc", "0002"}}}));
    EXPECT_EQ(d["flow"], json::array());
  }
  LangScope en(Lang::en);
  // A material without stock keeps its table, with no rows.
  EXPECT_EQ(show(s, "MAT", "TG101")["tables"][0]["rows"], json::array());
  struct Case {
    const char* vclass;
    const char* shown;
  } classes[] = {{"7920", "7920 → 13200000"},
                 {"7900", "7900 → 13250000"},
                 {"3100", "3100 → 13300000"},
                 {"3000", "3000 → 13100000"},
                 {"", " → 13100000"}};
  // The class is changed on the record itself, so the same material passes through all the
  // accounts. Row 6 of the header is the valuation class.
  for (const Case& c : classes) {
    find_mut<Material>(s, "TG101")->vclass = c.vclass;
    EXPECT_EQ(show(s, "MAT", "TG101")["header"][6][1], c.shown);
  }
}

TEST(PartnerDisplay, RolesTermsExposureAndBlocks) {
  State s = mm_test::client();
  // An open invoice of 300 and an open sales order: the exposure in 1010 is their sum; what the
  // customer owes 1710 is its exposure there, in dollars.
  fi_client::invoice(s, "FB70", 300);
  fi_client::invoice(s, "FB70", 5000, {{"company", "1710"}, {"curr", "USD"}});
  mm_test::put_stock(s, "TG101", 5);
  // The price is set before VA01, which takes it into the order: 5 x 8 is 40 net and 48.80 with
  // 22% tax. The exposure in 1010 is then 300 + 48.80 = 348.80, so open orders count with their
  // tax.
  find_mut<Material>(s, "TG101")->sales = 8;
  must(s, "VA01",
       {{"cust", mm_test::kCustomer}, {"items", json::array({{{"mat", "TG101"}, {"qty", 5}}})}});
  // Limit, dunning level and trading partner are written after the order is entered. They serve
  // the display alone and have no part in how VA01 treated the order.
  Bp& c = *find_mut<Bp>(s, mm_test::kCustomer);
  c.credit_limit = 5000;
  c.dun_level = 2;
  c.partner = "1710";
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "BP", mm_test::kCustomer);
    EXPECT_EQ(d["title"], "Business Partner 10300002 – Cliente Uno");
    EXPECT_EQ(
        d["header"],
        header(l == Lang::it ? Rows{{"Ruoli", "FLCU01 "},
                                    {"Paese / città", c.country + " " + c.city},
                                    {"Partita IVA", c.vat},
                                    {"IBAN", c.iban},
                                    {"Condizioni di pagamento", "30 giorni"},
                                    {"Conti riconciliazione", "AR 12100000 / AP " + c.recon_ap},
                                    {"Fido", "5.000,00"},
                                    {"Esposizione 1010", "348,80 EUR"},
                                    {"Esposizione 1710", "5.000,00 USD"},
                                    {"Livello sollecito", "2"},
                                    {"Trading partner", "1710"},
                                    {"Bloccato", ""}}
                             : Rows{{"Roles", "FLCU01 "},
                                    {"Country / city", c.country + " " + c.city},
                                    {"VAT number", c.vat},
                                    {"IBAN", c.iban},
                                    {"Payment terms", "30 days"},
                                    {"Reconciliation accounts", "AR 12100000 / AP " + c.recon_ap},
                                    {"Credit limit", "5,000.00"},
                                    {"Exposure 1010", "348.80 EUR"},
                                    {"Exposure 1710", "5,000.00 USD"},
                                    {"Dunning level", "2"},
                                    {"Trading partner", "1710"},
                                    {"Blocked", ""}}));
    // A partner has neither tables nor flow, yet both fields are there as empty arrays.
    EXPECT_EQ(d["tables"], json::array());
    EXPECT_EQ(d["flow"], json::array());
  }

  // The four cases cover both roles, one alone, the other alone and none, and the same for the two
  // blocks.
  struct Case {
    bool cust, supp, blocked, pay_block;
    // The customer role brings its own trailing space, so "FLCU01 " alone ends in one while
    // "FLVN01" alone does not. The posting block does the same before the payment block.
    const char* roles;
    const char* it;
    const char* en;
  } cases[] = {
      {true, true, true, true, "FLCU01 FLVN01", "registrazioni pagamenti", "posting payments"},
      {false, true, true, false, "FLVN01", "registrazioni ", "posting "},
      {true, false, false, true, "FLCU01 ", "pagamenti", "payments"},
      {false, false, false, false, "", "", ""},
  };
  for (const Case& k : cases) {
    c.cust = k.cust;
    c.supp = k.supp;
    c.blocked = k.blocked;
    c.pay_block = k.pay_block;
    for (Lang l : {Lang::it, Lang::en}) {
      LangScope lang(l);
      json h = show(s, "BP", mm_test::kCustomer)["header"];
      EXPECT_EQ(h[0][1], k.roles);
      // Row 11 is the last of the header, the blocks in words. They depend on the language, unlike
      // the roles in row 0.
      EXPECT_EQ(h[11][1], l == Lang::it ? k.it : k.en);
    }
    // By BPCH's names, for its screen to show them as they stand.
    EXPECT_EQ(show(s, "BP", mm_test::kCustomer)["flags"],
              (json{{"blocked", k.blocked}, {"pay_block", k.pay_block}}));
  }
}

TEST(AssetDisplay, ValuesAndTheTransactionsOnItsOwnAccounts) {
  State s = fi_client::with_partners();
  const std::string id = asset_client::create(s);
  asset_client::acquire(s, id, 12000, "2025-01-02");
  // Three months of a useful life of 120: 12,000 / 120 x 3 = 300, which leaves a net book value of
  // 11,700.
  ASSERT_TRUE(asset_client::depreciate(s, 3));
  const Asset& a = *find_asset(std::as_const(s), "1010", id);
  for (Lang l : {Lang::it, Lang::en}) {
    LangScope lang(l);
    json d = show(s, "AS", id);
    EXPECT_EQ(d["title"], (l == Lang::it ? "Cespite " : "Asset ") + id + "-0 Pressa");
    EXPECT_EQ(d["header"], header(l == Lang::it ? Rows{{"Classe", "3000"},
                                                       {"Centro di costo", "10101101"},
                                                       {"Capitalizzazione", "2025-01-02"},
                                                       {"Vita utile", "120 mesi"},
                                                       {"Valore acquisizione", "12.000,00"},
                                                       {"Fondo ammortamento", "-300,00"},
                                                       {"Valore netto", "11.700,00"},
                                                       {"Dismesso", ""}}
                                                : Rows{{"Class", "3000"},
                                                       {"Cost center", "10101101"},
                                                       {"Capitalized on", "2025-01-02"},
                                                       {"Useful life", "120 months"},
                                                       {"APC", "12,000.00"},
                                                       {"Accumulated depreciation", "-300.00"},
                                                       {"Net book value", "11,700.00"},
                                                       {"Retired", ""}}));
    ASSERT_EQ(d["tables"].size(), 1u);
    EXPECT_EQ(d["tables"][0]["title"], l == Lang::it ? "Movimenti" : "Transactions");
    EXPECT_EQ(d["flow"], json::array());
  }
  // The record keeps the accumulated depreciation as a positive number, while the display shows it
  // as the account holds it, as a credit of -300.00.
  EXPECT_EQ(a.accum, 300);
  // The acquisition and the depreciation on the asset's balance-sheet accounts; the expense line
  // of the depreciation carries the asset too, but on an account of another kind.
  LangScope en(Lang::en);
  json rows = show(s, "AS", id)["tables"][0]["rows"];
  // Acquisition first and depreciation second, in the order of posting. A third row would mean
  // that the expense line had come in.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["gl"], "16000000");
  EXPECT_EQ(rows[0]["amt"], 12000.0);
  EXPECT_EQ(rows[0]["src"], "ABZON");
  EXPECT_EQ(rows[0]["pdate"], "2025-01-02");
  EXPECT_EQ(rows[1]["gl"], "16010000");
  EXPECT_EQ(rows[1]["amt"], -300.0);
  EXPECT_EQ(rows[1]["src"], "AFAB");
}

// After each step the display's values are what its transactions on the asset's accounts add up
// to, and the asset explorer's net book value is the same.
TEST(AssetDisplay, ItsValuesAreWhatItsAccountsHold) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string id = asset_client::create(s);
  struct Step {
    const char* what;
    // Returns nothing, as a fatal assertion inside a step requires. Such an assertion ends the
    // step it stands in, not the loop over the steps.
    std::function<void()> run;
    // Signed as on the accounts, so the accumulated value is negative and the net book value is
    // the plain sum: 12000 - 300 = 11700.
    double apc, accum, nbv;
    const char* retired;
  };
  // Each step continues from the one before. Scrapping empties both accounts, so all three values
  // return to 0 although the rows of the earlier postings remain, and the date of retirement
  // appears.
  const Step steps[] = {
      {"created", [] {}, 0, 0, 0, ""},
      {"acquired", [&] { asset_client::acquire(s, id, 12000, "2025-01-02"); }, 12000, 0, 12000, ""},
      {"depreciated to March", [&] { ASSERT_TRUE(asset_client::depreciate(s, 3)); }, 12000, -300,
       11700, ""},
      {"scrapped",
       [&] {
         fi_client::must(s, "ABAVN", {{"asset", id}, {"pdate", "2025-03-31"}});
       },
       0, 0, 0, "2025-03-31"},
  };
  for (const Step& step : steps) {
    step.run();
    const json d = show(s, "AS", id);
    // Rows are split by account: 16000000 goes to the acquisition value and anything else to
    // depreciation. A row on an account that does not belong here would thus show up as a wrong
    // depreciation.
    double on_acquisition = 0, on_depreciation = 0;
    for (const json& row : d["tables"][0]["rows"])
      (row["gl"] == "16000000" ? on_acquisition : on_depreciation) += row["amt"].get<double>();
    // Rounded to cents, because adding up doubles can leave a tiny remainder that an exact
    // comparison with 0 would not accept.
    EXPECT_EQ(round_cents(on_acquisition), step.apc) << step.what;
    EXPECT_EQ(round_cents(on_depreciation), step.accum) << step.what;
    const json& h = d["header"];
    // The expected number goes through the formatter of the amounts, so the header's text and the
    // sum of the rows are checked against one figure.
    EXPECT_EQ(h[4][1], format_amount(step.apc)) << step.what;
    EXPECT_EQ(h[5][1], format_amount(step.accum)) << step.what;
    EXPECT_EQ(h[6][1], format_amount(step.nbv)) << step.what;
    EXPECT_EQ(h[7][1], step.retired) << step.what;
    // The explorer returns its value as a number and is compared unformatted. It is asked after
    // each step, so it also has to agree before the acquisition and after the scrapping.
    const TxResult explorer = fi_client::must(s, "AW01N", {{"asset", id}});
    EXPECT_EQ(explorer.data["nbv"], step.nbv) << step.what;
  }
}

// Two companies number their assets alike; AS01's link and the display's key name the company
// of any but the first, and a bare number stays the first company's.
TEST(AssetDisplay, TheKeyOfAnotherCompanysAssetCarriesItsCompany) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string first = asset_client::create(s, "1010");
  // Runs AS01 directly instead of through the helper, because the links in its result are what is
  // checked. A failure is caught before the result is read.
  Result<TxResult> made = fi_client::run(
      s, "AS01", {{"cls", "3000"}, {"company", "1710"}, {"cc", "17101101"}, {"desc", "Tornio"}});
  ASSERT_TRUE(made) << made.error();
  // The second asset has the same number as the first, which is the condition the whole test rests
  // on: number alone does not tell the two apart.
  ASSERT_EQ(s.assets.back().id, first);
  EXPECT_EQ(made->docs, (std::vector<DocLink>{{"AS", "1710/" + first}}));
  // Different amounts, 500 and 700, and different descriptions show which of the two assets a key
  // has opened.
  asset_client::acquire(s, first, 500, "2025-01-02");
  fi_client::must(
      s, "ABZON",
      {{"asset", first}, {"company", "1710"}, {"amount", 700}, {"pdate", "2025-01-03"}});

  // A key, and what identifies the asset it must open: its title, the amount of its single posting
  // and that posting's company.
  struct Case {
    std::string key;
    const char* title;
    double amt;
    const char* company;
  };
  const Case cases[] = {{first, "Asset 100001-0 Pressa", 500, "1010"},
                        {"1010/" + first, "Asset 100001-0 Pressa", 500, "1010"},
                        {"1710/" + first, "Asset 100001-0 Tornio", 700, "1710"},
                        // As the title writes it.
                        {first + "-0", "Asset 100001-0 Pressa", 500, "1010"},
                        {"1710/" + first + "-0", "Asset 100001-0 Tornio", 700, "1710"}};
  for (const Case& c : cases) {
    json d = show(s, "AS", c.key);
    EXPECT_EQ(d["title"], c.title) << c.key;
    // Only the postings of the asset's own company, each naming it for the link of its entry.
    json rows = d["tables"][0]["rows"];
    // One row each, although both assets post to accounts under the same asset number. Selecting
    // by number alone would give two.
    ASSERT_EQ(rows.size(), 1u) << c.key;
    EXPECT_EQ(rows[0]["amt"], c.amt) << c.key;
    EXPECT_EQ(rows[0]["company"], c.company) << c.key;
  }
  // A number that does not exist in a known company, an unknown company, a company left blank
  // before the slash, and a sub-number other than 0. None of them may fall back to the first
  // company's asset.
  for (const char* key : {"1710/100002", "9999/100001", "/100001", "100001-1"}) {
    // Called directly, because here the error is wanted, whereas show hands back the document
    // itself. The message is in English through the scope set at the start.
    Result<json> d = display_document(s, "AS", key, display::kToday);
    ASSERT_FALSE(d) << key;
    EXPECT_EQ(d.error(), "Asset not found");
  }
}

}  // namespace
