/*
 * Runs asset transactions against in-memory states and checks the reply, the last journal entry
 * and the stored asset. Most tests take a state seeded with master data, create an asset with
 * AS01, give it value with an acquisition, and then sell, scrap or display it. The order matters,
 * because a sale or scrapping reads the cost and depreciation that earlier steps left on the
 * asset. Tables of cases start from a new state or a copy, so that document numbers and asset
 * values don't carry over from one case to the next. Expected texts depend on the language scope
 * in force.
 */
#include "aa/assets.h"

#include <gtest/gtest.h>

#include "model/lookups.h"
#include "model/references.h"
#include "support/asset_client.h"
#include "support/lang_scope.h"
#include "support/runner_client.h"

namespace {

using asset_client::acquire;
using asset_client::asset_lines;
using asset_client::create;
using fi_client::expect_refusals;
using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::Refusal;
using fi_client::run;
using nlohmann::json;

// No company is given in the first call, and the asset still lands in 1010. The useful life is
// absent too and comes from class 3000, and the blanks around the description are cut off.
TEST(As01, CreatesAnAssetWithoutValueNumberedPerCompany) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  Result<TxResult> r = run(
      s, "AS01", {{"cls", "3000"}, {"cc", "10101101"}, {"desc", " Pressa "}, {"serial", "SN-1"}});
  // Stops the test here when the transaction was refused, since the lines below read the reply
  // through `r->`, which a failed result doesn't hold.
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Asset 100001-0 created");
  EXPECT_EQ(r->docs, (std::vector<DocLink>{{"AS", "100001"}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{
                         "Useful life 120 months taken from class 3000 (Machinery and equipment); "
                         "accounts determined by class: acquisition 16000000, accumulated dep. "
                         "16010000"}));
  Asset expected;
  expected.id = "100001";
  expected.cls = "3000";
  expected.desc = "Pressa";
  expected.company = "1010";
  expected.cc = "10101101";
  expected.life_m = 120;
  expected.serial = "SN-1";
  // Compares the whole asset and the whole list, so the fields not set on `expected`, such as
  // cost, capitalization date and the retired mark, must still have their default values.
  EXPECT_EQ(s.assets, std::vector<Asset>{expected});

  // One range per company, whatever the class: a second class never starts again at 100001.
  EXPECT_EQ(create(s, "1010", 0, "3200"), "100002");
  EXPECT_EQ(create(s, "1010", 0, "3100"), "100003");
  // Company 1710 starts its own range at 100001 although 1010 has already reached 100003, and the
  // next asset of 1010 goes on with 100004.
  EXPECT_EQ(create(s, "1710"), "100001");
  EXPECT_EQ(create(s, "1010"), "100004");
  // A cost center of another company is refused: the depreciation would post on it.
  r = run(s, "AS01",
          {{"cls", "3000"}, {"company", "1710"}, {"cc", "10101101"}, {"desc", "Tornio"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(),
            "Cost center 10101101 belongs to company code 1010, not to company code 1710");
  ASSERT_TRUE(run(s, "AS01",
                  {{"cls", "3000"}, {"company", "1710"}, {"cc", "17101101"}, {"desc", "Tornio"}}));
  // 1710 had used 100001 only. The refused attempt with the foreign cost center left no gap, so
  // the accepted one gets 100002.
  EXPECT_EQ(s.assets.back().id, "100002");

  // From here on the messages are Italian. The number expected below is 100005 because 1010 has
  // created four assets so far, and those of 1710 don't count.
  LangScope it(Lang::it);
  r = run(s, "AS01", {{"cls", "3100"}, {"cc", "10101101"}, {"desc", "Scrivania"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->message, "Cespite 100005-0 creato");
}

TEST(As01, UsefulLifeComesFromTheFieldWhenPositiveElseFromTheClass) {
  LangScope en(Lang::en);
  struct Case {
    json life;
    int64_t life_m;
  };
  // Null, zero, a negative number and an empty string all fall back to the 120 months of the
  // class. A numeric string and a float without a fraction count as whole numbers, so "36" gives
  // 36 and 48.0 gives 48.
  const Case cases[] = {{nullptr, 120}, {0, 120}, {-12, 120}, {"36", 36}, {48.0, 48}, {"", 120}};
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    Result<TxResult> r = run(
        s, "AS01", {{"cls", "3000"}, {"cc", "10101101"}, {"desc", "Pressa"}, {"life_m", c.life}});
    ASSERT_TRUE(r) << c.life << ": " << r.error();
    EXPECT_EQ(s.assets.back().life_m, c.life_m) << c.life;
    EXPECT_NE(r->calc.at(0).find("Useful life " + std::to_string(c.life_m) + " months"),
              std::string::npos)
        << r->calc.at(0);
  }
  // A fraction is neither rounded nor replaced by the class's life: 48.9 is refused with the
  // field's name in the message.
  fi_client::expect_refusals(
      fi_client::seeded(),
      {{"AS01",
        {{"cls", "3000"}, {"cc", "10101101"}, {"desc", "Pressa"}, {"life_m", 48.9}},
        "Invalid whole number in field 'Useful life (months)': 48.9"}});
}

TEST(As01, RefusesMissingAndUnknownMasterData) {
  LangScope en(Lang::en);
  const json ok = {{"cls", "3000"}, {"cc", "10101101"}, {"desc", "Pressa"}};
  // Copies the valid parameters and overwrites just the keys in `change`. A null in `change` is
  // stored as a null value and doesn't remove the key, so the null cost center below tests a field
  // that is present but empty.
  auto with = [&](json change) {
    json p = ok;
    p.update(change);
    return p;
  };
  expect_refusals(
      fi_client::seeded(),
      {{"AS01", with({{"cls", ""}}), "Fill in required entry field 'Asset class'"},
       {"AS01", with({{"cls", "9999"}}), "Asset class 9999 does not exist"},
       {"AS01", with({{"cls", "3000 "}, {"company", "9999"}}), "Company code 9999 does not exist"},
       {"AS01", with({{"cc", nullptr}}), "Fill in required entry field 'Cost center'"},
       {"AS01", with({{"cc", "10109999"}}), "Cost center 10109999 does not exist"}});

  // The description is read after the number is drawn: the second runner keeps the range moved.
  State s = fi_client::seeded();
  // A description of blanks only counts as empty, just as " Pressa " above loses its outer blanks.
  Result<TxResult> r = run(s, "AS01", with({{"desc", " "}}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Fill in required entry field 'Description'");
  EXPECT_TRUE(s.assets.empty());

  // A class typed in another case is another class.
  State lower = fi_client::seeded();
  // Renames the first class so that its id contains a letter; a lookup that ignored case would
  // then find it under "m100".
  lower.asset_classes.mut(0).id = "M100";
  EXPECT_EQ(run(lower, "AS01", with({{"cls", "m100"}})).error(), "Asset class m100 does not exist");
}

TEST(F90, PostsTheSupplierFormWithInputTaxAndTheClearingFormWithout) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    json extra;
    std::vector<asset_client::AssetLine> lines;
    const char* how;
    const char* tax_code = "";
  };
  // Each expected line is account, amount and asset, with debits positive and credits negative, so
  // the amounts of a case add up to zero. V1 is the tax code when none is given: 22 % of 1,000.00
  // is 220.00 and the supplier gets 1,220.00. A lower-case "v2" is stored as V2 and gives 10 %.
  // The code ZZ gives no tax, yet its line of 0.00 and the code itself stay in the entry.
  // "1.000,00" is read as one thousand even though the language is English.
  const Case cases[] = {
      {"F-90",
       {{"bp", kSupplier}},
       {{"16000000", 1000, "100001"}, {"12600000", 220, ""}, {"21100000", -1220, ""}},
       "Integrated acquisition with supplier (F-90): debit asset 1,000.00 + tax 220.00 / credit "
       "supplier 1,220.00",
       "V1"},
      {"F-90",
       {{"bp", kSupplier}, {"tax", "v2"}},
       {{"16000000", 1000, "100001"}, {"12600000", 100, ""}, {"21100000", -1100, ""}},
       "Integrated acquisition with supplier (F-90): debit asset 1,000.00 + tax 100.00 / credit "
       "supplier 1,100.00",
       "V2"},
      {"F-90",
       {{"bp", kSupplier}, {"tax", "ZZ"}},
       {{"16000000", 1000, "100001"}, {"12600000", 0, ""}, {"21100000", -1000, ""}},
       "Integrated acquisition with supplier (F-90): debit asset 1,000.00 + tax 0.00 / credit "
       "supplier 1,000.00",
       "ZZ"},
      // ABZON's form follows the partner field; F-90 refuses to go without one.
      {"ABZON",
       {{"bp", kSupplier}},
       {{"16000000", 1000, "100001"}, {"12600000", 220, ""}, {"21100000", -1220, ""}},
       "Integrated acquisition with supplier (F-90): debit asset 1,000.00 + tax 220.00 / credit "
       "supplier 1,220.00",
       "V1"},
      {"ABZON",
       {{"amount", "1.000,00"}},
       {{"16000000", 1000, "100001"}, {"21950000", -1000, ""}},
       "Acquisition with automatic offsetting entry (ABZON) to account 21950000"},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps the asset number at 100001 and the document number at
    // 200000001, which the checks below spell out.
    State s = fi_client::with_partners();
    const std::string id = create(s);
    json p = {{"asset", id}, {"amount", 1000}, {"pdate", "2025-02-10"}};
    p.update(c.extra);
    Result<TxResult> r = run(s, c.code, p);
    ASSERT_TRUE(r) << c.code << " " << c.extra << ": " << r.error();
    const JDoc& e = s.journal.back();
    EXPECT_EQ(r->message, "Asset 100001 acquired: document " + e.doc);
    EXPECT_EQ(r->docs,
              (std::vector<DocLink>{{"JE", "1010/" + e.doc + "/" + std::to_string(e.year)}}));
    EXPECT_EQ(r->calc, (std::vector<std::string>{c.how,
                                                 "Capitalization date 2025-02-10 → depreciation "
                                                 "starts from the capitalization month"}));
    EXPECT_EQ(asset_lines(s), c.lines) << c.code << " " << c.extra;
    EXPECT_EQ(e.typ, "AA");
    EXPECT_EQ(e.doc, "200000001");
    // The entry carries ABZON as its source for both codes, even when F-90 was the transaction
    // run.
    EXPECT_EQ(e.src, "ABZON");
    EXPECT_EQ(e.text, "Acquisition 100001");
    EXPECT_EQ(e.lines[0].ttype, "100");
    EXPECT_EQ(e.lines[0].cc, "10101101");
    // Three lines mean the supplier form, with tax at index 1 and the supplier at index 2. The
    // clearing form has two lines, so reading index 2 there would go past the end.
    if (e.lines.size() == 3) {
      EXPECT_EQ(e.lines[2].bp, kSupplier);
      EXPECT_EQ(e.lines[1].tax, c.tax_code);
    }
    // The asset holds the net amount, never the tax.
    EXPECT_EQ(s.assets.back().acq, 1000);
    EXPECT_EQ(s.assets.back().cap_date, "2025-02-10");
  }
}

// The second amount is typed with a decimal comma, and 1,000.00 + 250.55 makes 1,250.55. Its
// posting date in May must not move the February capitalization date, from which the months of
// depreciation are counted.
TEST(F90, ALaterAcquisitionAddsValueAndKeepsTheCapitalizationDate) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  const std::string id = create(s);
  acquire(s, id, 1000, "2025-02-10");
  Result<TxResult> r =
      run(s, "ABZON", {{"asset", id}, {"amount", "250,55"}, {"pdate", "2025-05-02"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(s.assets.back().acq, 1250.55);
  EXPECT_EQ(s.assets.back().cap_date, "2025-02-10");
  EXPECT_EQ(r->calc.at(1),
            "Data capitalizzazione 2025-02-10 → inizio ammortamento dal mese di "
            "capitalizzazione");
  EXPECT_EQ(s.journal.back().text, "Acquisizione 100001");
  EXPECT_EQ(r->message, "Cespite 100001 acquisito: documento 200000002");
}

TEST(F90, RefusesWithoutChangingTheAsset) {
  LangScope en(Lang::en);
  State start = fi_client::with_partners();
  const std::string id = create(start);
  // The two variants are copies, so retiring the asset in one and renaming its class in the other
  // leaves `start` usable for the first table of refusals.
  State retired = start;
  ASSERT_TRUE(run(retired, "ABAVN", {{"asset", id}}));
  State classless = start;
  classless.assets.mut_back().cls = "GONE";
  auto acq = [&](json change) {
    json p = {{"asset", id}, {"amount", 100}};
    p.update(change);
    return p;
  };
  // Each case breaks one thing in an otherwise valid acquisition. F-90 with no extra field fails
  // for lack of a supplier, where ABZON would post against the clearing account. An amount of
  // 0.004 is positive but less than half a cent, and is refused as missing just like a negative
  // one.
  expect_refusals(start,
                  {{"F-90", acq({{"asset", ""}}), "Fill in required entry field 'Asset'"},
                   {"F-90", acq(json::object()), "Fill in required entry field 'Supplier'"},
                   {"F-90", acq({{"asset", "999999"}}), "Asset 999999 does not exist"},
                   {"ABZON", acq({{"amount", 0.004}}), "Acquisition amount missing"},
                   {"ABZON", acq({{"amount", "-5"}}), "Acquisition amount missing"},
                   {"ABZON", acq({{"amount", nullptr}}), "Fill in required entry field 'Amount'"},
                   {"ABZON", acq({{"pdate", "2025-13-01"}}), "Invalid date '2025-13-01'"},
                   {"F-90", acq({{"bp", "NOBODY"}}), "Business partner NOBODY does not exist"},
                   {"F-90", acq({{"bp", kCustomer}}), "BP 10300002 has no supplier role (FLVN01)"},
                   {"ABZON", acq({{"pdate", "2026-01-10"}}),
                    "Posting period 1/2026 is not open for company code 1010 (see OB52)"}});
  expect_refusals(retired, {{"ABZON", acq(json::object()), "Asset already retired"}});
  expect_refusals(classless, {{"ABZON", acq(json::object()),
                               "Asset class GONE of asset 100001 does not exist"}});
}

// acq 10,000.00 with 4,000.00 depreciated: net book value 6,000.00.
State half_depreciated() {
  // 10,000.00 over 10 months is 1,000.00 a month; capitalized in January and run up to period 4,
  // that makes four full months, or 4,000.00. The checks in here are EXPECT and not ASSERT because
  // ASSERT returns without a value, which doesn't compile in a function that returns a State.
  State s = fi_client::with_partners();
  const std::string id = create(s, "1010", 10);
  acquire(s, id, 10000, "2025-01-20");
  EXPECT_TRUE(asset_client::depreciate(s, 4));
  EXPECT_EQ(s.assets.back().accum, 4000);
  return s;
}

// An asset sale is taxed as its company taxes: 22 % in 1010, nothing in 1710, which charges no
// VAT.
TEST(Abaon, ASaleIsTaxedAsItsCompanyTaxes) {
  LangScope en(Lang::en);
  struct Case {
    const char* company;
    const char* code;
    double tax;
  };
  // Revenue equals the cost and nothing is depreciated, so there is neither gain nor loss and the
  // entry ends with the tax line.
  for (const Case& c : {Case{"1010", "A1", 220}, Case{"1710", "A0", 0}}) {
    State s = fi_client::with_partners();
    const std::string id = create(s, c.company);
    ASSERT_TRUE(runner_client::run(
        s, "ABZON",
        {{"company", c.company}, {"asset", id}, {"amount", 1000}, {"pdate", "2025-01-20"}}));
    Result<TxResult> r = runner_client::run(
        s, "ABAON", {{"company", c.company}, {"asset", id}, {"revenue", 1000}, {"bp", kCustomer}});
    ASSERT_TRUE(r) << c.company << ": " << r.error();
    const JDoc& e = s.journal.back();
    // The customer owes the gross amount, 1,220.00 in 1010 and 1,000.00 in 1710. The tax line
    // exists even at zero, with code A0; its expected amount is then a negative zero, which
    // compares equal to 0.
    EXPECT_EQ(e.lines.at(2).amt, 1000 + c.tax) << c.company;
    EXPECT_EQ(e.lines.at(3).tax, c.code) << c.company;
    EXPECT_EQ(e.lines.at(3).amt, -c.tax) << c.company;
  }
}

TEST(Abaon, SaleAndScrappingPostGainOrLoss) {
  LangScope en(Lang::en);
  struct Case {
    const char* code;
    json revenue;
    std::vector<asset_client::AssetLine> lines;
    std::vector<std::string> calc;
  };
  const std::string nbv = "Net book value = 10,000.00 − 4,000.00 = 6,000.00";
  // Each entry takes the cost and the accumulated depreciation off their accounts, adds the
  // customer and tax lines for a sale, and closes with the gain or loss. For revenue of 7,000.00
  // the tax is 1,540.00, the customer owes 8,540.00 and the gain of 1,000.00 is a credit: −10,000
  // + 4,000 + 8,540 − 1,540 − 1,000 = 0. Revenue equal to the net book value of 6,000.00 leaves
  // out the last line and its explanation. A sale at zero keeps its customer and tax lines, both
  // at 0.00.
  const Case cases[] = {
      {"ABAVN",
       nullptr,
       {{"16000000", -10000, "100001"}, {"16010000", 4000, "100001"}, {"73000000", 6000, "100001"}},
       {nbv, "Gain/loss = revenue 0.00 − NBV 6,000.00 = -6,000.00 → account 73000000"}},
      {"ABAON",
       7000,
       {{"16000000", -10000, "100001"},
        {"16010000", 4000, "100001"},
        {"12100000", 8540, ""},
        {"22000000", -1540, ""},
        {"72000000", -1000, "100001"}},
       {nbv, "Sales revenue 7,000.00 (+ tax 1,540.00) charged to customer 10300002",
        "Gain/loss = revenue 7,000.00 − NBV 6,000.00 = 1,000.00 → account 72000000"}},
      {"ABAON",
       "6.000,00",
       {{"16000000", -10000, "100001"},
        {"16010000", 4000, "100001"},
        {"12100000", 7320, ""},
        {"22000000", -1320, ""}},
       {nbv, "Sales revenue 6,000.00 (+ tax 1,320.00) charged to customer 10300002"}},
      // A sale for nothing is accepted: the whole net book value is a loss.
      {"ABAON",
       "0",
       {{"16000000", -10000, "100001"},
        {"16010000", 4000, "100001"},
        {"12100000", 0, ""},
        {"22000000", 0, ""},
        {"73000000", 6000, "100001"}},
       {nbv, "Sales revenue 0.00 (+ tax 0.00) charged to customer 10300002",
        "Gain/loss = revenue 0.00 − NBV 6,000.00 = -6,000.00 → account 73000000"}},
  };
  for (const Case& c : cases) {
    State s = half_depreciated();
    json p = {{"asset", "100001"}, {"pdate", "2025-05-05"}, {"bp", kCustomer}};
    // Scrapping has no revenue, so the key is left out altogether and not sent as null.
    if (!c.revenue.is_null()) p["revenue"] = c.revenue;
    Result<TxResult> r = run(s, c.code, p);
    ASSERT_TRUE(r) << c.code << " " << c.revenue << ": " << r.error();
    const JDoc& e = s.journal.back();
    EXPECT_EQ(r->message, "Asset 100001 retired: document " + e.doc);
    EXPECT_EQ(r->docs,
              (std::vector<DocLink>{{"JE", "1010/" + e.doc + "/" + std::to_string(e.year)}}));
    EXPECT_EQ(r->calc, c.calc);
    EXPECT_EQ(asset_lines(s), c.lines) << c.code << " " << c.revenue;
    EXPECT_EQ(e.typ, "AA");
    EXPECT_EQ(e.src, c.code);
    // `c.code` is a character pointer; comparing it with a std::string compares the text and not
    // the addresses.
    EXPECT_EQ(e.text,
              std::string(c.code == std::string("ABAON") ? "Sale" : "Scrapping") + " 100001");
    EXPECT_EQ(e.lines[0].ttype, "210");
    // Four or more lines can only be a sale here: the customer stands at index 2 and the tax at
    // index 3. Scrapping gives three.
    if (e.lines.size() >= 4) {
      EXPECT_EQ(e.lines[2].bp, kCustomer);
      EXPECT_EQ(e.lines[3].tax, "A1");
    }
    // An odd count means that a gain or loss line was added at the end: three lines for scrapping,
    // five for a sale. That line carries the asset's cost center. The sale at exactly net book
    // value has four lines and is passed over.
    if (e.lines.size() % 2 == 1) {
      EXPECT_EQ(e.lines.back().cc, "10101101");
    }
    const Asset& a = s.assets.back();
    EXPECT_TRUE(a.retired);
    EXPECT_EQ(a.ret_date, "2025-05-05");
    // Retirement clears the accounts through the journal but leaves the asset's own cost and
    // depreciation as they were, so the record still shows what was retired.
    EXPECT_EQ(a.acq, 10000);
    EXPECT_EQ(a.accum, 4000);
  }
}

TEST(Abaon, ScrapsAFullyDepreciatedAndANeverAcquiredAssetWithTwoLines) {
  LangScope it(Lang::it);
  State s = fi_client::with_partners();
  const std::string full = create(s, "1010", 2);
  acquire(s, full, 500, "2025-01-31");
  // A life of 2 months is over before period 3, and the depreciation stops at the cost: three
  // months at 250.00 would be 750.00, but 500.00 is posted. With a net book value of zero, the
  // scrapping below needs no loss line.
  ASSERT_TRUE(asset_client::depreciate(s, 3));
  ASSERT_TRUE(run(s, "ABAVN", {{"asset", full}, {"pdate", "2025-03-31"}}));
  EXPECT_EQ(asset_lines(s), (std::vector<asset_client::AssetLine>{{"16000000", -500, full},
                                                                  {"16010000", 500, full}}));
  EXPECT_EQ(s.journal.back().text, "Rottamazione " + full);

  const std::string bare = create(s);
  Result<TxResult> r = run(s, "ABAVN", {{"asset", bare}});
  ASSERT_TRUE(r) << r.error();
  // An asset that never had a value still gets its two lines at 0.00, and no loss line, since the
  // net book value is zero.
  EXPECT_EQ(asset_lines(s),
            (std::vector<asset_client::AssetLine>{{"16000000", 0, bare}, {"16010000", 0, bare}}));
  EXPECT_EQ(r->calc, (std::vector<std::string>{"Valore contabile netto = 0,00 − 0,00 = 0,00"}));
  EXPECT_TRUE(s.assets.back().retired);
  // No posting date was given, so the retirement takes the test's current day.
  EXPECT_EQ(s.assets.back().ret_date, fi_client::kToday);
}

TEST(Abaon, RefusesWithoutChangingTheAsset) {
  LangScope en(Lang::en);
  State start = half_depreciated();
  State retired = start;
  // Retiring on 2025-04-30, the day of the last depreciation, is accepted. The table below refuses
  // 2025-04-29, so the earliest allowed date is the day of the last posting itself.
  ASSERT_TRUE(run(retired, "ABAVN", {{"asset", "100001"}, {"pdate", "2025-04-30"}}));
  State classless = start;
  classless.assets.mut_back().cls = "GONE";
  const json sale = {
      {"asset", "100001"}, {"revenue", 100}, {"bp", kCustomer}, {"pdate", "2025-05-05"}};
  auto with = [&](json change) {
    json p = sale;
    p.update(change);
    return p;
  };
  // Most cases change one field of a valid sale or scrapping. Negative revenue is refused, whereas
  // zero is a valid sale in the test above; an empty revenue field is refused as missing and not
  // read as zero.
  expect_refusals(
      start,
      {{"ABAON", with({{"asset", nullptr}}), "Fill in required entry field 'Asset'"},
       {"ABAVN", {{"asset", "7"}}, "Asset 7 does not exist"},
       {"ABAON", with({{"bp", ""}}), "Fill in required entry field 'Customer'"},
       {"ABAON", with({{"bp", kSupplier}}), "BP 10300001 has no customer role (FLCU01)"},
       {"ABAON", with({{"revenue", ""}}), "Fill in required entry field 'Sales revenue'"},
       {"ABAVN", {{"asset", "100001"}, {"pdate", "x"}}, "Invalid date 'x' (format YYYY-MM-DD)"},
       {"ABAON", with({{"revenue", -1000}}),
        "Sales revenue -1,000.00 is not valid: enter an amount of 0 or more"},
       // Before the depreciation of April: the asset did not hold that value then.
       {"ABAVN",
        {{"asset", "100001"}, {"pdate", "2025-04-29"}},
        "Retirement date 2025-04-29 is before the asset's last posting (2025-04-30)"},
       {"ABAVN",
        {{"asset", "100001"}, {"pdate", "2025-01-10"}},
        "Retirement date 2025-01-10 is before the asset's last posting (2025-04-30)"},
       {"ABAVN",
        {{"asset", "100001"}, {"pdate", "2026-01-31"}},
        "Posting period 1/2026 is not open for company code 1010 (see OB52)"}});
  expect_refusals(retired, {{"ABAVN", {{"asset", "100001"}}, "Asset already retired"},
                            {"ABAON", sale, "Asset already retired"}});
  expect_refusals(classless, {{"ABAON", sale, "Asset class GONE of asset 100001 does not exist"}});
}

// Both companies hold asset 100001: 1010's on cost center 10101101 (profit center YB600) with
// 1,000.00, 1710's on 1710PROD (YB110) with 2,000.00 and a life of 36 months.
State two_companies_one_number() {
  // The order of the steps sets the numbers: each company's first asset gets 100001. The
  // acquisition for 1710 must name its company, because the bare number 100001 stands for the
  // asset of 1010.
  State s = fi_client::with_partners();
  EXPECT_EQ(create(s, "1010"), "100001");
  acquire(s, "100001", 1000, "2025-01-10");
  Result<TxResult> made = run(s, "AS01",
                              {{"cls", "3000"},
                               {"company", "1710"},
                               {"cc", "1710PROD"},
                               {"desc", "Tornio"},
                               {"life_m", 36}});
  EXPECT_TRUE(made) << made.error();
  EXPECT_EQ(s.assets.back().id, "100001");
  EXPECT_TRUE(
      run(s, "ABZON",
          {{"asset", "100001"}, {"company", "1710"}, {"amount", 2000}, {"pdate", "2025-01-10"}}));
  return s;
}

// The lookup's result is dereferenced without a check, so `company` must hold an asset 100001, as
// both do in the state built above.
const Asset& asset_of(const State& s, std::string_view company) {
  return *find_asset(s, company, "100001");
}

TEST(AssetsOfTwoCompanies, EachTransactionWorksOnTheAssetOfTheCompanyItNames) {
  LangScope en(Lang::en);
  const State start = two_companies_one_number();
  EXPECT_EQ(asset_of(start, "1010").acq, 1000);
  EXPECT_EQ(asset_of(start, "1710").acq, 2000);
  EXPECT_EQ(start.journal.back().company, "1710");
  struct Case {
    const char* code;
    json params;
    const char* company;  // of the asset that changes and of the entry; the other stays as it was
  };
  // The cases cover the ways to say which asset is meant: the company field, a "company/number"
  // key, both together when they agree, the number with "-0", and no company at all, which means
  // 1010.
  const Case cases[] = {
      {"ABZON", {{"amount", 100}, {"company", "1710"}}, "1710"},
      {"F-90", {{"amount", 100}, {"company", "1710"}, {"bp", kSupplier}}, "1710"},
      {"ABAON", {{"company", "1710"}, {"bp", kCustomer}, {"revenue", 500}}, "1710"},
      {"ABAVN", {{"company", "1710"}}, "1710"},
      // Naming no company is naming the first one.
      {"ABZON", {{"amount", 100}}, "1010"},
      {"ABAVN", json::object(), "1010"},
      // The key of the asset's own link names its company.
      {"ABZON", {{"amount", 100}, {"asset", "1710/100001"}}, "1710"},
      {"ABAVN", {{"asset", "1710/100001"}, {"company", "1710"}}, "1710"},
      {"ABZON", {{"amount", 100}, {"asset", "1010/100001"}}, "1010"},
      // The number as AS01 announces it, with its sub-number.
      {"ABZON", {{"amount", 100}, {"asset", "1710/100001-0"}}, "1710"},
      {"F-90", {{"amount", 100}, {"asset", "100001-0"}, {"bp", kSupplier}}, "1010"},
      {"ABAON",
       {{"asset", "100001-0"}, {"company", "1710"}, {"bp", kCustomer}, {"revenue", 500}},
       "1710"},
      {"ABAVN", {{"asset", "100001-0"}}, "1010"},
  };
  for (const Case& c : cases) {
    State s = start;
    json p = c.params;
    // Cases that don't name an asset are about the company field alone and get the number that
    // both companies hold.
    if (!p.contains("asset")) p["asset"] = "100001";
    p["pdate"] = "2025-02-10";
    Result<TxResult> r = run(s, c.code, p);
    ASSERT_TRUE(r) << c.code << " " << c.params << ": " << r.error();
    const std::string other = std::string(c.company) == "1710" ? "1010" : "1710";
    EXPECT_EQ(s.journal.back().company, c.company) << c.code << " " << c.params;
    EXPECT_EQ(r->docs.at(0).id, entry_key(s.journal.back()));
    // The two comparisons belong together: the named company's asset must differ from its starting
    // value and the other one must equal it. Checking only the first would miss a posting that
    // touched both.
    EXPECT_NE(asset_of(s, c.company), asset_of(start, c.company)) << c.code << " " << c.params;
    EXPECT_EQ(asset_of(s, other), asset_of(start, other)) << c.code << " " << c.params;
    // A line on the asset without a cost center takes its profit center from the asset's.
    for (const Line& l : s.journal.back().lines) {
      // Lines with a cost center are passed over, because only a line without one shows that the
      // profit center came from the asset: YB110 through 1710PROD, YB600 through 10101101.
      if (!l.asset.empty() && l.cc.empty()) {
        EXPECT_EQ(l.pc, std::string(c.company) == "1710" ? "YB110" : "YB600") << c.code;
      }
    }
  }

  State view = start;
  Result<TxResult> explorer = run(view, "AW01N", {{"asset", "100001"}, {"company", "1710"}});
  ASSERT_TRUE(explorer) << explorer.error();
  EXPECT_EQ(explorer->data["asset"]["company"], "1710");
  // 1710's asset cost 2,000.00 and has no depreciation, so its net book value equals its cost.
  // 1010's asset would give 1,000.00.
  EXPECT_EQ(explorer->data["nbv"], 2000.0);
  explorer = run(view, "AW01N", {{"asset", "100001"}});
  ASSERT_TRUE(explorer) << explorer.error();
  EXPECT_EQ(explorer->data["asset"]["company"], "1010");
  explorer = run(view, "AW01N", {{"asset", "1710/100001"}});
  ASSERT_TRUE(explorer) << explorer.error();
  EXPECT_EQ(explorer->data["asset"]["company"], "1710");
  explorer = run(view, "AW01N", {{"asset", "100001-0"}, {"company", "1710"}});
  ASSERT_TRUE(explorer) << explorer.error();
  EXPECT_EQ(explorer->data["asset"]["company"], "1710");

  // A company in the key that contradicts the company field is an error, and neither of the two
  // wins silently. Only "-0" is taken as a sub-number: "100001-1" names no asset, and "-0" alone
  // has no number before it.
  expect_refusals(
      start,
      {{"ABZON",
        {{"asset", "100002"}, {"company", "1710"}, {"amount", 1}},
        "Asset 100002 does not exist in company code 1710"},
       {"AW01N", {{"asset", "100001"}, {"company", "9999"}}, "Company code 9999 does not exist"},
       {"ABZON",
        {{"asset", "1710/100001"}, {"company", "1010"}, {"amount", 1}},
        "1710/100001 names company code 1710, but the company code field holds 1010"},
       {"ABZON",
        {{"asset", "1710/100002"}, {"amount", 1}},
        "Asset 100002 does not exist in company code 1710"},
       // Every asset is the only sub-number 0 of its number.
       {"AW01N", {{"asset", "100001-1"}}, "Asset 100001-1 does not exist"},
       {"AW01N", {{"asset", "-0"}}, "Asset -0 does not exist"}});
}

// A number that one company alone holds names its asset without a company, as the number of the
// first company's asset always did: the link AS01 answers works as well.
TEST(AssetsOfTwoCompanies, ANumberOnlyOneCompanyHoldsNeedsNoCompany) {
  LangScope en(Lang::en);
  State s = two_companies_one_number();
  Result<TxResult> made =
      run(s, "AS01", {{"cls", "3000"}, {"company", "1710"}, {"cc", "1710PROD"}, {"desc", "Fresa"}});
  ASSERT_TRUE(made) << made.error();
  ASSERT_EQ(made->docs.at(0).id, "1710/100002");
  // "Asset 100002-0 created": the number as the message gives it.
  const std::string announced = made->message.substr(6, made->message.find(' ', 6) - 6);
  // "Asset " is 6 characters long and the next blank is at position 14, so the 8 characters
  // between them are the number with its sub-number.
  ASSERT_EQ(announced, "100002-0");
  // The bare number, the link's key and the announced number must all reach the same asset. Each
  // is tried on its own copy, so the cost is 100.00 every time and doesn't add up over the loop.
  for (const std::string& named : {std::string("100002"), made->docs.at(0).id, announced}) {
    State t = s;
    Result<TxResult> r =
        run(t, "ABZON", {{"asset", named}, {"amount", 100}, {"pdate", "2025-02-10"}});
    ASSERT_TRUE(r) << named << ": " << r.error();
    EXPECT_EQ(t.journal.back().company, "1710") << named;
    EXPECT_EQ(find_asset(t, "1710", "100002")->acq, 100) << named;
    EXPECT_EQ(t.journal.back().lines.front().asset, "100002") << named;
  }
  // The search across companies applies only when no company is named: with 1010 in the field, the
  // asset of 1710 isn't used in its place.
  expect_refusals(s, {{"ABZON",
                       {{"asset", "100002"}, {"company", "1010"}, {"amount", 1}},
                       "Asset 100002 does not exist in company code 1010"}});
}

TEST(AssetsOfTwoCompanies, TheSecondCompanysAssetLivesOnAfterTheFirstOnesRetirement) {
  LangScope en(Lang::en);
  State s = two_companies_one_number();
  // Without a company this retires the asset of 1010. The steps after it name 1710, whose asset
  // has the same number and must not be taken for the retired one.
  ASSERT_TRUE(run(s, "ABAVN", {{"asset", "100001"}, {"pdate", "2025-02-01"}}));
  ASSERT_TRUE(asset_of(s, "1010").retired);
  const json in_1710 = {{"asset", "100001"}, {"company", "1710"}, {"pdate", "2025-02-28"}};
  json acquisition = in_1710;
  acquisition["amount"] = 1600;
  acquisition["pdate"] = "2025-02-10";
  Result<TxResult> r = run(s, "ABZON", acquisition);
  ASSERT_TRUE(r) << r.error();
  // 2,000.00 from the setup plus 1,600.00 makes 3,600.00, or 100.00 a month over 36 months.
  // Capitalization stays in January, so the run for February finds two months due on the full
  // cost.
  EXPECT_EQ(asset_of(s, "1710").acq, 3600);
  r = run(s, "AFAB", {{"company", "1710"}, {"year", 2025}, {"period", 2}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(asset_of(s, "1710").accum, 200);  // two months of 3,600.00 over 36
  // The retirement date is the last day of February, the month just depreciated. An earlier day
  // would be refused as lying before the asset's last posting, so the run and the retirement have
  // to fit together.
  r = run(s, "ABAVN", in_1710);
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(asset_of(s, "1710").retired);
  EXPECT_EQ(s.journal.back().company, "1710");
}

}  // namespace
