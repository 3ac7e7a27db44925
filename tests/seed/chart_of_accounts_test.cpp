/*
 * Checks the chart of accounts that coa_account_names returns for a language and a default cost
 * center. The tests compare the two languages row by row, gather accounts by attribute into sets,
 * and check the order of the list. The last one looks up the fixed account constants in the chart,
 * so a change to either side that breaks the match is caught here.
 */
#include "seed/chart_of_accounts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

#include "model/accounts.h"

namespace {

// Returns null when the id is missing. The pointer leads into the vector passed in, so the tests
// keep the chart in a local variable while they use the result.
const GlAccount* find(const std::vector<GlAccount>& gl, const std::string& id) {
  for (const GlAccount& a : gl) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

TEST(SeedChart, LanguagePicksOnlyTheTexts) {
  // Both calls get the same cost center, which leaves the language as the one difference between
  // the lists.
  const auto it = coa_account_names(Lang::it, "10101101");
  const auto en = coa_account_names(Lang::en, "10101101");
  ASSERT_EQ(it.size(), 61u);
  ASSERT_EQ(en.size(), it.size());
  for (size_t i = 0; i < it.size(); ++i) {
    // Replacing the text in a copy and comparing whole accounts covers the other fields without
    // naming them. Since rows are paired by position, the two lists must also have the same order.
    GlAccount a = it[i];
    a.text = en[i].text;
    EXPECT_EQ(a, en[i]) << it[i].id;
  }
  struct Case {
    const char* id;
    const char* it;
    const char* en;
  };
  const Case cases[] = {
      {"11000000", "Cassa", "Petty cash"},
      {"12110000", "Crediti verso società del gruppo", "Receivables from affiliates"},
      {"21700000", "Conto transitorio EM/FR", "GR/IR clearing"},
      {"66000000", "Pubblicità e fiere", "Advertising and trade fairs"},
      {"94300000", "Liquidazione ordini", "Order settlement"},
  };
  for (const Case& c : cases) {
    // One null check serves both lookups, as the loop above expects the same id at each position
    // of the two lists.
    ASSERT_NE(find(it, c.id), nullptr) << c.id;
    EXPECT_EQ(find(it, c.id)->text, c.it);
    EXPECT_EQ(find(en, c.id)->text, c.en);
  }
}

// Gathers the ids that share an attribute and compares complete sets, so an account that wrongly
// gains an attribute fails just as one that loses it.
TEST(SeedChart, AttributesFollowTheAccountKind) {
  const auto gl = coa_account_names(Lang::it, "20001101");
  std::map<std::string, int> by_type;
  std::set<std::string> ids, open_items, with_def_cc, inventory, tax;
  for (const GlAccount& a : gl) {
    ids.insert(a.id);
    ++by_type[a.typ];
    if (a.oim) open_items.insert(a.id);
    if (!a.def_cc.empty()) {
      with_def_cc.insert(a.id);
      // The cost center given to the call must arrive unchanged in the accounts that have a
      // default.
      EXPECT_EQ(a.def_cc, "20001101");
    }
    if (a.recon == "MM") inventory.insert(a.id);
    if (a.group == "TAX") tax.insert(a.id);
    EXPECT_FALSE(a.blocked) << a.id;
    // Compares two truth values, so it holds in both directions: a BS account has no category, and
    // an account of another type must have one.
    EXPECT_EQ(a.typ == "BS", a.cat.empty()) << a.id;
  }
  // A set drops duplicates, so equal sizes mean that no account id occurs twice.
  EXPECT_EQ(ids.size(), gl.size());
  // The three counts add up to 61, the size of the whole chart.
  EXPECT_EQ(by_type, (std::map<std::string, int>{{"BS", 31}, {"PL", 27}, {"SEC", 3}}));
  EXPECT_EQ(open_items,
            (std::set<std::string>{"11000000", "11001000", "11001010", "11001020", "21700000"}));
  EXPECT_EQ(with_def_cc, (std::set<std::string>{"67000000", "73000000", "73100000"}));
  EXPECT_EQ(inventory, (std::set<std::string>{"13100000", "13200000", "13250000", "13300000"}));
  EXPECT_EQ(tax, (std::set<std::string>{"12600000", "22000000"}));
  EXPECT_EQ(find(gl, "12100000")->recon, "AR");
  EXPECT_EQ(find(gl, "21110000")->recon, "AP");
  EXPECT_EQ(find(gl, "16210000")->recon, "AA");
  EXPECT_EQ(find(gl, "63000000")->ci, "GODIMENTO");
  EXPECT_EQ(find(gl, "94200000")->cat, "42");
}

TEST(SeedChart, KeepsItsOwnOrderRatherThanNumberOrder) {
  // The cost center has no bearing on the order, so a placeholder text will do.
  const auto gl = coa_account_names(Lang::en, "x");
  EXPECT_EQ(gl.front().id, "11000000");
  EXPECT_EQ(gl.back().id, "94300000");
  size_t i = 0;
  while (i < gl.size() && gl[i].id != "72000000") ++i;
  // Covers a missing account too: i then equals the size, and i + 4 exceeds it. Otherwise it keeps
  // the three reads below within the list.
  ASSERT_LE(i + 4, gl.size());
  EXPECT_EQ(gl[i + 1].id, "73000000");
  EXPECT_EQ(gl[i + 2].id, "72100000");
  EXPECT_EQ(gl[i + 3].id, "73100000");
}

// Every named fixed account is an account of the seeded chart, of the kind its role needs: a
// constant that named another account would have transactions post to it without a complaint.
TEST(SeedChart, HoldsEveryFixedAccountInItsRole) {
  // The expected accounts come from the constants, not from literals, so the check follows a
  // constant when its value changes.
  const auto chart = coa_account_names(Lang::it, "10101101");
  struct Case {
    std::string_view id;
    const char* typ;
    const char* recon;  // or, for the tax accounts, the group
  };
  const Case cases[] = {
      {kBankAccount, "BS", ""},
      {kBankOutgoingInTransit, "BS", ""},
      {kBankUnassignedReceipts, "BS", ""},
      {kReceivables, "BS", "AR"},
      {kPayables, "BS", "AP"},
      {kReceivablesValuation, "BS", ""},
      {kPayablesValuation, "BS", ""},
      {kInputTax, "BS", "TAX"},
      {kOutputTax, "BS", "TAX"},
      {kInventoryRaw, "BS", "MM"},
      {kInventoryFinished, "BS", "MM"},
      {kInventorySemiFinished, "BS", "MM"},
      {kInventoryTrading, "BS", "MM"},
      {kMigrationClearing, "BS", ""},
      {kGrIrClearing, "BS", ""},
      {kAssetAcquisitionClearing, "BS", ""},
      {kEmployeePayables, "BS", ""},
      {kWithholdingTaxPayables, "BS", ""},
      {kSocialSecurityPayables, "BS", ""},
      {kRetainedEarnings, "BS", ""},
      {kRevenueDomestic, "PL", ""},
      {kRevenueForeign, "PL", ""},
      {kRevenueIntercompany, "PL", ""},
      {kCostOfGoodsSold, "PL", ""},
      {kConsumption, "PL", ""},
      {kProductionOrderCredit, "PL", ""},
      {kPriceDifferences, "PL", ""},
      {kStockRevaluation, "PL", ""},
      {kProductionVariances, "PL", ""},
      {kInventoryDifferences, "PL", ""},
      {kScrapping, "PL", ""},
      {kSalaries, "PL", ""},
      {kEmployerContributions, "PL", ""},
      {kDefaultPurchaseExpense, "PL", ""},
      {kDepreciation, "PL", ""},
      {kAssetSaleGain, "PL", ""},
      {kAssetRetirementLoss, "PL", ""},
      {kExchangeGain, "PL", ""},
      {kExchangeLoss, "PL", ""},
      {kActivityAllocation, "SEC", ""},
      {kAssessment, "SEC", ""},
      {kOrderSettlement, "SEC", ""},
  };
  for (const Case& c : cases) {
    // The constants are string views while the lookup takes a string, hence the conversion.
    const GlAccount* a = find(chart, std::string(c.id));
    ASSERT_NE(a, nullptr) << c.id;
    EXPECT_EQ(a->typ, c.typ) << c.id;
    // A tax account is recognised by its group, the others by their reconciliation kind. An
    // expected empty text therefore demands that the account is neither: kBankAccount would fail
    // with AR as well as with TAX.
    EXPECT_EQ(a->group == "TAX" ? a->group : a->recon, c.recon) << c.id;
  }
}

}  // namespace
