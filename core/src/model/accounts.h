// The fixed accounts of the chart that transactions post to by themselves, named once. The chart
// of accounts (seed/chart_of_accounts.cpp) holds each of them; a transaction that names one of
// these accounts names it through its constant here.
#pragma once

#include <string_view>

namespace account {

inline constexpr std::string_view kBank = "11001000";
// Credited by the payment run, debited when the bank statement shows the money gone.
inline constexpr std::string_view kOutgoingInTransit = "11001010";
// Credited by a receipt that the bank statement cannot match to an invoice.
inline constexpr std::string_view kUnassignedReceipts = "11001020";
// Key-date valuation adjustments of receivables and payables in foreign currency.
inline constexpr std::string_view kReceivablesAdjustment = "12100099";
inline constexpr std::string_view kPayablesAdjustment = "21100099";
inline constexpr std::string_view kExchangeGain = "72100000";
inline constexpr std::string_view kExchangeLoss = "73100000";

}  // namespace account
