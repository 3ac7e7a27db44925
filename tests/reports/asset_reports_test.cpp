/*
 * Drives the asset explorer (AW01N) and the asset history sheet (AR02) by transaction code on a
 * freshly built client state, and compares rows, messages, titles and calculation texts. The
 * explorer tests each create their own asset and look at its planned years, while the history
 * sheet tests start from one shared set of acquired, depreciated and scrapped assets. Rows are
 * compared as whole JSON objects, so a missing or additional column fails as surely as a wrong
 * amount. Texts follow the current language: a test that expects English sets it with a LangScope,
 * and the ones that check text without a scope expect Italian.
 */
#include "reports/asset_reports.h"

#include <gtest/gtest.h>

#include "support/asset_client.h"
#include "support/lang_scope.h"

namespace {

using asset_client::acquire;
using asset_client::create;
using fi_client::run;
using nlohmann::json;

json plan_row(int year, double start, double dep, double end) {
  return {{"year", year}, {"start", start}, {"dep", dep}, {"end", end}};
}

TEST(AssetExplorer, PlansStraightLineDepreciationByCalendarYear) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string id = create(s, "1010", 60);
  acquire(s, id, 6000, "2024-03-15");
  // The spaces around the number must be trimmed before the lookup, or the asset would not be
  // found.
  Result<TxResult> r = run(s, "AW01N", {{"asset", " " + id + " "}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  // 60 months from March 2024 are 10 in 2024, 48 in the four years 2025 to 2028 and 2 in 2029,
  // hence six calendar years and a last row of 200.
  EXPECT_EQ(r->message, "6 rows selected");
  EXPECT_EQ(r->main->title, "Asset Explorer " + id + " – Pressa");
  // Ten months of 100.00 in the first year, the capitalization month included.
  EXPECT_EQ(r->main->rows, (std::vector<json>{
                               plan_row(2024, 6000, 1000, 5000),
                               plan_row(2025, 5000, 1200, 3800),
                               plan_row(2026, 3800, 1200, 2600),
                               plan_row(2027, 2600, 1200, 1400),
                               plan_row(2028, 1400, 1200, 200),
                               plan_row(2029, 200, 200, 0),
                           }));
  EXPECT_EQ(r->calc, (std::vector<std::string>{"APC 6,000.00 − accumulated 0.00 = NBV 6,000.00. "
                                               "Straight-line plan: 6,000.00 / 60 months"}));
  EXPECT_EQ(r->data["nbv"], 6000);
  EXPECT_EQ(r->data["asset"]["id"], id);
  EXPECT_EQ(r->data["asset"]["cap_date"], "2024-03-15");
}

// The plan reads the asset record alone; these records are what AS01 and an acquisition leave,
// or what a client file may hold.
TEST(AssetExplorer, PlanEdgeCases) {
  struct Case {
    const char* name;
    const char* cap_date;
    double acq;
    int64_t life_m;
    std::vector<json> rows;
  };
  // A January start fills whole years, so 60 months give exactly five rows and no remainder row.
  // With a life of 0 there is no monthly rate to divide out: the value stays at 500 and the
  // depreciation is 0 in both rows. A cost of 0 or a negative life gives no rows at all.
  const Case cases[] = {
      {"capitalized in January",
       "2024-01-20",
       6000,
       60,
       {plan_row(2024, 6000, 1200, 4800), plan_row(2025, 4800, 1200, 3600),
        plan_row(2026, 3600, 1200, 2400), plan_row(2027, 2400, 1200, 1200),
        plan_row(2028, 1200, 1200, 0)}},
      {"never acquired", "", 0, 60, {}},
      {"no useful life",
       "2024-03-15",
       500,
       0,
       {plan_row(2024, 500, 0, 500), plan_row(2025, 500, 0, 500)}},
      {"nothing to depreciate", "2024-03-15", 0, 60, {}},
      {"a negative life of two years or more", "2024-03-15", 500, -24, {}},
  };
  for (const Case& c : cases) {
    State s = fi_client::with_partners();
    const std::string id = create(s);
    // Writing the record directly, after creation, reaches combinations such as a negative life
    // without posting anything.
    s.assets.mut_back().cap_date = c.cap_date;
    s.assets.mut_back().acq = c.acq;
    s.assets.mut_back().life_m = c.life_m;
    TxResult r = *run(s, "AW01N", {{"asset", id}});
    EXPECT_EQ(r.main->rows, c.rows) << c.name;
    // No depreciation has been posted, so the book value equals the cost even where the plan is
    // empty.
    EXPECT_EQ(r.data["nbv"], c.acq) << c.name;
  }
}

// A scrapped asset is off the books: nothing is left to depreciate, so nothing is planned.
TEST(AssetExplorer, ARetiredAssetPlansNothing) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  const std::string id = create(s, "1010", 96);
  acquire(s, id, 960, "2025-01-10");
  ASSERT_TRUE(run(s, "ABAVN", {{"asset", id}, {"pdate", "2025-03-14"}}));
  TxResult r = *run(s, "AW01N", {{"asset", id}});
  EXPECT_EQ(r.message, "0 rows selected");
  EXPECT_EQ(r.main->rows, std::vector<json>{});
  // The useful life of 96 months is still shown for the retired asset; the second text is what
  // explains the empty plan.
  EXPECT_EQ(r.calc, (std::vector<std::string>{
                        "APC 0.00 − accumulated 0.00 = NBV 0.00. Straight-line plan: 0.00 / 96 "
                        "months",
                        "Asset retired on 2025-03-14: no depreciation planned"}));
  EXPECT_EQ(r.data["nbv"], 0);
}

TEST(AssetExplorer, AnAbsurdUsefulLifeEndsThePlanInTheYear9999) {
  State s = fi_client::with_partners();
  // The life is a billion years and does not fit in 32 bits, so it also checks that the months are
  // not narrowed on the way to the plan.
  const std::string id = create(s, "1010", 12'000'000'000);
  acquire(s, id, 6000, "2024-03-15");
  TxResult r = *run(s, "AW01N", {{"asset", id}});
  // The size is asserted first because calling back() on an empty list would be undefined.
  ASSERT_EQ(r.main->rows.size(), 9999u - 2024u + 1u);
  EXPECT_EQ(r.main->rows.back()["year"], 9999);
}

TEST(AssetExplorer, RefusesAMissingOrUnknownAsset) {
  LangScope en(Lang::en);
  State s = fi_client::with_partners();
  fi_client::expect_refusals(s,
                             {{"AW01N", json::object(), "Fill in required entry field 'Asset'"},
                              {"AW01N", {{"asset", "  "}}, "Fill in required entry field 'Asset'"},
                              {"AW01N", {{"asset", "100009"}}, "Asset 100009 does not exist"}});
  // The inner scope switches the language for the rest of the test, so the same refusal is now
  // expected in Italian.
  LangScope it(Lang::it);
  fi_client::expect_refusals(s, {{"AW01N", {{"asset", "100009"}}, "Cespite 100009 non esiste"}});
}

// Retirements and depreciation carry a minus sign, so apc_end = start + add + ret and nbv =
// apc_end + dep, as in 12,000 - 1,200 = 10,800.
json sheet_row(const std::string& id, double start, double add, double ret, double end, double dep,
               double nbv) {
  return {{"asset", id}, {"cls", "3000"},  {"desc", "Pressa"}, {"apc_start", start}, {"add", add},
          {"ret", ret},  {"apc_end", end}, {"dep", dep},       {"nbv", nbv}};
}

// Company 1010, class 3000 (ten years): a press of 12,000.00 acquired in January 2024 and one of
// 6,000.00 acquired in July 2024 and scrapped in May 2025, both depreciated for 2024 and up to
// March 2025; an asset created and never acquired; an asset of company 1710 (which, numbered
// per company, is 100001 too).
struct Sheet {
  State s = fi_client::with_partners();
  std::string kept, scrapped, idle;
  // The order matters: the assets must be acquired before AFAB can depreciate them, and the
  // scrapping comes last so that the second press has depreciation to clear. Failures are reported
  // with EXPECT because gtest's ASSERT macros return from the function, which a constructor does
  // not allow.
  Sheet() {
    kept = create(s, "1010", 120);
    acquire(s, kept, 12000, "2024-01-10");
    scrapped = create(s, "1010", 120);
    acquire(s, scrapped, 6000, "2024-07-01");
    idle = create(s);
    create(s, "1710", 120);
    for (json run_for :
         {json{{"year", 2024}, {"period", 12}}, json{{"year", 2025}, {"period", 3}}}) {
      run_for["company"] = "1010";
      Result<TxResult> r = run(s, "AFAB", run_for);
      EXPECT_TRUE(r) << r.error();
    }
    Result<TxResult> r = run(s, "ABAVN", {{"asset", scrapped}, {"pdate", "2025-05-05"}});
    EXPECT_TRUE(r) << r.error();
  }
};

TEST(AssetHistorySheet, SplitsCostsByYearAndSumsTheDepreciationToTheYearEnd) {
  LangScope en(Lang::en);
  Sheet f;
  struct Case {
    int year;
    std::vector<json> rows;
  };
  // 100.00 a month for the first press, 50.00 for the second, the month of acquisition included.
  const Case cases[] = {
      {2024,
       {sheet_row(f.kept, 0, 12000, 0, 12000, -1200, 10800),
        sheet_row(f.scrapped, 0, 6000, 0, 6000, -300, 5700), sheet_row(f.idle, 0, 0, 0, 0, 0, 0)}},
      {2025,
       {sheet_row(f.kept, 12000, 0, 0, 12000, -1500, 10500),
        sheet_row(f.scrapped, 6000, 0, -6000, 0, 0, 0), sheet_row(f.idle, 0, 0, 0, 0, 0, 0)}},
      {2023,
       {sheet_row(f.kept, 0, 0, 0, 0, 0, 0), sheet_row(f.scrapped, 0, 0, 0, 0, 0, 0),
        sheet_row(f.idle, 0, 0, 0, 0, 0, 0)}},
  };
  // The sheets are drawn after the scrapping, yet 2024 must still show the second press at 6,000
  // less six months of 50, which is 5,700. The 2025 depreciation of the first press is cumulative:
  // 1,200 plus three months of 100. Three rows also prove that the asset of company 1710 is left
  // out, and that an asset without movements keeps its row of zeros.
  for (const Case& c : cases) {
    Result<TxResult> r = run(f.s, "AR02", {{"company", "1010"}, {"year", c.year}});
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->main->rows, c.rows) << c.year;
    EXPECT_EQ(r->main->title, "Asset history sheet " + std::to_string(c.year));
    EXPECT_EQ(r->message, "3 rows selected");
  }
}

TEST(AssetHistorySheet, ReadsTheYearAsAWholeNumberAndDefaultsToToday) {
  Sheet f;
  struct Case {
    json year;
    const char* title;
  };
  // A whole number is accepted in any form, the Italian decimal comma included; zero, a negative
  // number, an empty text and null all fall back to the current year, 2025.
  const Case cases[] = {
      {"2024", "Libro cespiti (asset history sheet) 2024"},
      {2024.0, "Libro cespiti (asset history sheet) 2024"},
      {"2023,0", "Libro cespiti (asset history sheet) 2023"},
      {0, "Libro cespiti (asset history sheet) 2025"},
      {"", "Libro cespiti (asset history sheet) 2025"},
      {-3, "Libro cespiti (asset history sheet) 2025"},
      {nullptr, "Libro cespiti (asset history sheet) 2025"},
  };
  for (const Case& c : cases) {
    Result<TxResult> r = run(f.s, "AR02", {{"year", c.year}});
    ASSERT_TRUE(r) << c.year << ": " << r.error();
    EXPECT_EQ(r->main->title, c.title) << c.year;
  }
  // A fraction or a word is no year, rather than the year before it or today's.
  for (const json& year : {json(2024.9), json("abc")}) {
    Result<TxResult> r = run(f.s, "AR02", {{"year", year}});
    ASSERT_FALSE(r) << year;
    // The message quotes a text as typed, without the quotation marks that dump() would add, and a
    // number as JSON writes it.
    EXPECT_EQ(r.error(), fill("Numero intero non valido nel campo 'Esercizio': {}",
                              year.is_string() ? year.get<std::string>() : year.dump()));
  }
}

TEST(AssetHistorySheet, CountsOnlyAssetLinesOfAllLedgersOnAssetAccounts) {
  Sheet f;
  // No transaction posts an asset line to one ledger alone or off the asset accounts; a client
  // file can hold both.
  JDoc local = f.s.journal[0];
  // Setting a ledger makes the copied document belong to that ledger alone; if it were counted,
  // the additions of the first press would double to 24,000.
  local.ledger = "2L";
  f.s.journal.push_back(local);
  JDoc elsewhere = f.s.journal[0];
  // These lines still name the asset, so only the account can keep them out of the sheet.
  for (Line& l : elsewhere.lines) l.gl = "63000000";
  f.s.journal.push_back(elsewhere);
  TxResult r = *run(f.s, "AR02", {{"year", 2024}});
  EXPECT_EQ(r.main->rows[0], sheet_row(f.kept, 0, 12000, 0, 12000, -1200, 10800));
  // No company is given here, and the default one still excludes the asset of company 1710.
  EXPECT_EQ(r.main->rows.size(), 3u);

  // An unknown company is answered with an empty sheet, not with a refusal.
  TxResult none = *run(f.s, "AR02", {{"company", "9999"}});
  EXPECT_TRUE(none.main->rows.empty());
  EXPECT_EQ(none.message, "0 righe selezionate");
}

}  // namespace
