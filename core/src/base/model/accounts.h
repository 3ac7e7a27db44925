// The fixed accounts of the chart that every client starts with: the ones a transaction posts to
// by itself, whatever the user typed, and the dummy profit center. The names say each account's
// role, so a handler reads kGrIrClearing rather than a number; the seeded chart (seed/) holds
// every one of them, with its texts.
//
// Accounts that depend on a record (a partner's reconciliation account, an asset class's
// accounts, a material's inventory account by valuation class) are read from that record; the
// constants below are for the postings that have no record to ask.
#pragma once

#include <string_view>

// Bank.
inline constexpr std::string_view kBankAccount = "11001000";
inline constexpr std::string_view kBankOutgoingInTransit = "11001010";  // the payment run's credit
inline constexpr std::string_view kBankUnassignedReceipts = "11001020";

// Partners: the reconciliation accounts a new partner gets, and their valuation adjustments.
inline constexpr std::string_view kReceivables = "12100000";
inline constexpr std::string_view kPayables = "21100000";
inline constexpr std::string_view kReceivablesValuation = "12100099";
inline constexpr std::string_view kPayablesValuation = "21100099";

// Taxes.
inline constexpr std::string_view kInputTax = "12600000";
inline constexpr std::string_view kOutputTax = "22000000";

// Inventory by valuation class: raw materials, finished goods, semi-finished goods, trading goods.
inline constexpr std::string_view kInventoryRaw = "13100000";
inline constexpr std::string_view kInventoryFinished = "13200000";
inline constexpr std::string_view kInventorySemiFinished = "13250000";
inline constexpr std::string_view kInventoryTrading = "13300000";
inline constexpr bool is_inventory_account(std::string_view gl) {
  return gl == kInventoryRaw || gl == kInventoryFinished || gl == kInventorySemiFinished ||
         gl == kInventoryTrading;
}

// Clearing accounts.
inline constexpr std::string_view kMigrationClearing = "19900000";  // initial stock entries
inline constexpr std::string_view kGrIrClearing = "21700000";
inline constexpr std::string_view kAssetAcquisitionClearing = "21950000";

// Payroll.
inline constexpr std::string_view kEmployeePayables = "23000000";
inline constexpr std::string_view kWithholdingTaxPayables = "23100000";
inline constexpr std::string_view kSocialSecurityPayables = "23200000";
inline constexpr std::string_view kSalaries = "61000000";
inline constexpr std::string_view kEmployerContributions = "61100000";

// Equity: where the results of earlier years stand.
inline constexpr std::string_view kRetainedEarnings = "33000000";

// Revenue: domestic, foreign, and with a trading partner of the group.
inline constexpr std::string_view kRevenueDomestic = "41000000";
inline constexpr std::string_view kRevenueForeign = "41000100";
inline constexpr std::string_view kRevenueIntercompany = "41100000";

// Materials and production.
inline constexpr std::string_view kCostOfGoodsSold = "50000000";
inline constexpr std::string_view kConsumption = "51100000";  // goods issues
inline constexpr std::string_view kProductionOrderCredit = "52000000";
inline constexpr std::string_view kPriceDifferences = "52100000";
inline constexpr std::string_view kStockRevaluation = "52200000";  // offset of a new standard
inline constexpr std::string_view kProductionVariances = "52300000";
inline constexpr std::string_view kInventoryDifferences = "53000000";
inline constexpr std::string_view kScrapping = "53100000";
// The expense of an account-assigned purchase item that names no account.
inline constexpr std::string_view kDefaultPurchaseExpense = "61500000";

// Assets.
inline constexpr std::string_view kDepreciation = "64000000";
inline constexpr std::string_view kAssetSaleGain = "72000000";
inline constexpr std::string_view kAssetRetirementLoss = "73000000";

// Foreign-currency valuation.
inline constexpr std::string_view kExchangeGain = "72100000";
inline constexpr std::string_view kExchangeLoss = "73100000";

// Secondary cost elements of controlling.
inline constexpr std::string_view kActivityAllocation = "94100000";
inline constexpr std::string_view kAssessment = "94200000";
inline constexpr std::string_view kOrderSettlement = "94300000";

// The profit center of a line that nothing else determines.
inline constexpr std::string_view kDefaultProfitCenter = "YB900";
