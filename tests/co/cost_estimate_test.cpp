// Material cost estimates (cost_estimate and CK11N) on the production client (see
// tests/support/pp_client.h) with a kit FG102 at a standard price of 20.00, made of 2 SG101 at a
// standard of 10.00 and 1 SG102 at a standard of 5.555, without routing.
#include "co/cost_estimate.h"

#include <gtest/gtest.h>

#include "model/lookups.h"
#include "support/pp_client.h"

namespace {

using namespace pp_test;
using fi_client::expect_refusals;

// Built once, on the first call, and shared by the tests as a constant. A test that changes
// something copies it into its own State; the shared one also serves as the unchanged state to
// compare with.
const State& kit_client() {
  static const State s = [] {
    // MM01 gives out the numbers itself, so the order of the calls matters: the first HALB becomes
    // SG101 and the second SG102, and the bill of material below relies on that.
    State st = production_client();
    must(st, "MM01", {{"mtype", "FERT"}, {"desc", "Kit"}, {"price", 20}});
    must(st, "MM01", {{"mtype", "HALB"}, {"desc", "Frame"}, {"price", 10}});
    must(st, "MM01", {{"mtype", "HALB"}, {"desc", "Cover"}, {"price", 5}});
    // A price with a third decimal makes it visible where rounding takes place: the value of a row
    // becomes 5.56 while the price stays 5.555.
    find_mut<Material>(st, "SG102")->std = 5.555;
    must(
        st, "CS01",
        {{"mat", "FG102"},
         {"comps", json::array({{{"mat", "SG101"}, {"qty", 2}}, {{"mat", "SG102"}, {"qty", 1}}})}});
    return st;
  }();
  return s;
}

TEST(CostEstimate, ValuesEachRowInCentsAndAddsTheOverhead) {
  LangScope en(Lang::en);
  Result<CostEstimate> est = cost_estimate(kit_client(), "FG102", 2025);
  ASSERT_TRUE(est) << est.error();
  // Each row is rounded before adding: 20.00 + 5.56 = 25.56, 5% of it is 1.278, so 1.28, and the
  // sum is 26.84. Rounding only at the end would give 25.555 × 1.05 = 26.83.
  EXPECT_EQ(est->unit_cost, 26.84);
  EXPECT_EQ(est->table.title, "Cost estimate FG102 - Kit");
  EXPECT_EQ(
      est->table.rows,
      (std::vector<json>{
          {{"cat", "M"}, {"res", "SG101 Frame"}, {"qty", 2}, {"price", 10}, {"value", 20}},
          {{"cat", "M"}, {"res", "SG102 Cover"}, {"qty", 1}, {"price", 5.555}, {"value", 5.56}},
          {{"cat", "G"},
           {"res", "Overhead 5% (costing sheet)"},
           {"qty", 1},
           {"price", 1.28},
           {"value", 1.28}}}));
  // The text shows the price with two decimals, 5.56, although the row above keeps 5.555.
  EXPECT_EQ(est->calc, (std::vector<std::string>{
                           "Material SG101: 2 × 10.00 = 20.00", "Material SG102: 1 × 5.56 = 5.56",
                           "Overhead = 5% × 25.56 = 1.28", "Unit standard cost = 26.84"}));
}

// The pump: 2 RM101 and 1 TG101 at their valuation price, 0.5 h LAB and 0.25 h MAC.
TEST(CostEstimate, ValuesComponentsAtTheirValuationPriceAndActivitiesAtThePlannedPrice) {
  LangScope en(Lang::en);
  struct Case {
    const char* price_ctrl;
    double component;  // the value of 2 RM101 at standard 7.00, moving average 10.00
  };
  // Only "S" uses the standard, 2 × 7.00 = 14. "V", an empty value and the unknown "X" all use the
  // moving average, 2 × 10.00 = 20.
  for (const Case& c : {Case{"S", 14}, Case{"V", 20}, Case{"", 20}, Case{"X", 20}}) {
    State s = production_client();
    Material& rm = *find_mut<Material>(s, "RM101");
    rm.price_ctrl = c.price_ctrl;
    rm.std = 7;
    Result<CostEstimate> est = cost_estimate(s, "FG101", 2025);
    ASSERT_TRUE(est) << est.error();
    EXPECT_EQ(est->table.rows[0]["value"], c.component) << c.price_ctrl;
    // Components come first and operations after them, so with two components index 2 is the first
    // operation: 0.5 × 45 = 22.50.
    EXPECT_EQ(est->table.rows[2], (json{{"cat", "E"},
                                        {"res", "0010 1010PROD/LAB"},
                                        {"qty", 0.5},
                                        {"price", 45},
                                        {"value", 22.5}}));
    EXPECT_EQ(est->calc[2], "Activity op. 0010 LAB: 0.5 h × rate 45.00 = 22.50");
  }

  // Prices of earlier years only: the latest serves; an operation without any price adds 0.
  State s = production_client();
  erase_if(s.rates, [](const ActRate& a) { return a.act == "MAC" || a.year == 2025; });
  // This older price is added behind the one of 2024, so taking simply the last entry of the list
  // would give 30. The year has to decide.
  s.rates.push_back({"1010PROD", "LAB", 2023, 30});
  Result<CostEstimate> est = cost_estimate(s, "FG101", 2025);
  ASSERT_TRUE(est) << est.error();
  EXPECT_EQ(est->table.rows[2]["price"], 45);  // 2024's, not 2023's
  EXPECT_EQ(est->table.rows[3]["value"], 0);
  // Materials 25.00, LAB 22.50 and MAC 0.00 make the 47.50; 5% of that is 2.375, rounded to 2.38.
  EXPECT_EQ(est->unit_cost, 49.88);  // 47.50 and an overhead of 2.38
}

TEST(CostEstimate, Refusals) {
  LangScope en(Lang::en);
  State s = kit_client();
  // SG101 gets a routing but still has no bill of material. The estimate is refused all the same,
  // so operations alone are not enough.
  must(
      s, "CA01",
      {{"mat", "SG101"}, {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 1}}})}});
  // The last bill of material is the one of FG102 made in kit_client. The missing component is
  // added to it directly and stands behind two valid ones.
  s.boms.mut_back().comps.push_back({"GONE", 1});
  expect_refusals(s, {
                         {"CK11N", json::object(), "Fill in required entry field 'Material'"},
                         {"CK11N", {{"material", "NOPE"}}, "Material NOPE does not exist"},
                         {"CK11N", {{"material", "SG101"}}, "No BOM for SG101 (CS01)"},
                         {"CK11N", {{"material", "FG102"}}, "Material GONE does not exist"},
                     });
}

TEST(Ck11n, EstimateOnlyChangesNothing) {
  LangScope en(Lang::en);
  State s = kit_client();
  Result<TxResult> r = run(s, "CK11N", {{"material", "FG102"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'I');
  EXPECT_EQ(r->message, "Calculated cost 26.84 (current standard 20.00)");
  ASSERT_TRUE(r->main);
  EXPECT_EQ(r->main->rows.size(), 3u);
  EXPECT_EQ(r->calc.back(), "Unit standard cost = 26.84");
  EXPECT_TRUE(r->docs.empty());
  // Without the release flag not even the standard price may change, so the whole state is
  // compared with the shared client.
  EXPECT_EQ(s, kit_client());
}

// Stock of 10 in plant 1010 (two storage locations) and 5 in plant 1710, old price 20.00, new
// 26.84: one entry per plant, in the company of the plant.
TEST(Ck11n, ReleaseRevaluesTheStockOfEachPlant) {
  LangScope en(Lang::en);
  State s = kit_client();
  put_stock(s, "FG102", 6);
  put_stock(s, "FG102", 4, "0002");
  put_stock(s, "FG102", 5, "0001", "1710");
  Result<TxResult> r = run(s, "CK11N", {{"material", "FG102"}, {"release", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->type, 'S');
  EXPECT_EQ(r->message, "Cost estimate released: new standard price FG102 = 26.84");
  // Both entries have the same number because each company counts its own documents; only the
  // company tells them apart.
  EXPECT_EQ(r->docs,
            (std::vector<DocLink>{{"JE", "1010/520000001/2025"}, {"JE", "1710/520000001/2025"}}));
  // The lines of the estimate come first, and the revaluation adds one line per plant at the end.
  const std::vector<std::string> reval(r->calc.end() - 2, r->calc.end());
  EXPECT_EQ(reval,
            (std::vector<std::string>{"Stock revaluation 1010: 10 × (26.84 − 20.00) = 68.40",
                                      "Stock revaluation 1710: 5 × (26.84 − 20.00) = 34.20"}));
  const JDoc& je = *find_doc(s, "1010", "520000001", 2025);
  EXPECT_EQ(je.typ, "PR");
  EXPECT_EQ(je.src, "CK24");
  EXPECT_EQ(je.text, "CK24 FG102");
  ASSERT_EQ(je.lines.size(), 2u);
  // 10 × 6.84 = 68.40 is added to the stock account, with the same amount against it on 52200000.
  // Both lines name the material and the plant.
  EXPECT_EQ(std::tie(je.lines[0].gl, je.lines[0].amt, je.lines[0].material, je.lines[0].plant),
            std::make_tuple("13200000", 68.4, "FG102", "1010"));
  EXPECT_EQ(std::tie(je.lines[1].gl, je.lines[1].amt, je.lines[1].material, je.lines[1].plant),
            std::make_tuple("52200000", -68.4, "FG102", "1010"));
  EXPECT_EQ(find<Material>(s, "FG102")->std, 26.84);
  EXPECT_EQ(find<Material>(s, "FG102")->map, find<Material>(kit_client(), "FG102")->map);

  // Released again with nothing changed: the price stays, nothing is posted.
  const size_t entries = s.journal.size();
  // The text "X" works as a set flag, like true above. The difference is now 26.84 − 26.84 = 0, so
  // there is no amount to post.
  r = run(s, "CK11N", {{"material", "FG102"}, {"release", "X"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(s.journal.size(), entries);
}

TEST(Ck11n, ReleaseRevaluesOnlyStandardPriceStockOncePerPlant) {
  LangScope en(Lang::en);
  struct Case {
    const char* label;
    const char* price_ctrl;
    double old_price;
    bool shared_plant;           // both companies on plant 1010
    std::vector<double> posted;  // the inventory line of each entry
  };
  // The first case is 10 × (26.84 − 30.00) = −31.60. In the second, both companies point to the
  // same 10 pieces, which must be revalued once with 68.40; going by company would post them
  // twice.
  const Case cases[] = {
      {"lower price turns the signs", "S", 30, false, {-31.6}},
      {"a plant of two companies", "S", 20, true, {68.4}},
      {"moving average stock keeps its value", "V", 20, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = kit_client();
    put_stock(s, "FG102", 10);
    Material& kit = *find_mut<Material>(s, "FG102");
    kit.price_ctrl = c.price_ctrl;
    // The kit's own price and price control play no part in its estimate, so the new price is
    // 26.84 in each case.
    kit.std = c.old_price;
    if (c.shared_plant) s.companies.mut(1).plant = "1010";
    const size_t entries = s.journal.size();
    Result<TxResult> r = run(s, "CK11N", {{"material", "FG102"}, {"release", true}});
    ASSERT_TRUE(r) << r.error();
    std::vector<double> posted;
    // Starts at the count taken before the run, so only entries made by the release are collected.
    for (size_t i = entries; i < s.journal.size(); ++i) posted.push_back(s.journal[i].lines[0].amt);
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(r->docs.size(), c.posted.size());
    // The standard price is replaced for moving average material too, even though its stock is not
    // revalued.
    EXPECT_EQ(find<Material>(s, "FG102")->std, 26.84);
  }

  // No stock anywhere: no entry, the standard price changes all the same.
  State s = kit_client();
  Result<TxResult> r = run(s, "CK11N", {{"material", "FG102"}, {"release", true}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->docs.empty());
  EXPECT_EQ(s.journal.size(), kit_client().journal.size());
  EXPECT_EQ(find<Material>(s, "FG102")->std, 26.84);
}

}  // namespace
