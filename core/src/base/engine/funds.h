// Funds availability: what is left of the budget of a funds center and commitment item in a
// fiscal year. The posting engine's availability control, the budget transaction and the earmark
// and commitment transactions all ask this one computation.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "util/result.h"

struct State;
struct FmCommit;

// The commitment items are those the chart of accounts assigns to its accounts (the value help
// lists the same): an item that no account names does not exist, and is refused wherever one is
// entered, before any budget figure is read for it.
Result<void> require_commitment_item(const State& state, std::string_view ci);

// What an earmark or commitment still holds: nothing once closed, else amt - consumed rounded
// to cents, never below 0.
double commit_open_amount(const FmCommit& c);

// Budget - open commitments - actuals of the pair in the year, each sum rounded to cents and the
// result again. Actuals are the journal lines of entries posted to all ledgers (ledger ""), of
// every sign, so a reversal cancels its original.
// Reads `state` only, so any number of threads may ask of one shared client at once.
double budget_available(const State& state, std::string_view fc, std::string_view ci, int32_t year);

// The terms of that computation for one pair and year, each in cents.
struct FundsFigures {
  double budget = 0.0;     // the sum of its budget records
  double committed = 0.0;  // the open amounts of its earmarks and commitments
  double actual = 0.0;     // its journal lines in entries posted to all ledgers
  double available = 0.0;  // budget - committed - actual
};
using FundsPair = std::pair<std::string, std::string>;  // funds center, commitment item

// The figures of every pair that has a budget record in the year, in byte order of funds center
// and then commitment item. Each list is read once, so a report over all pairs costs one pass
// over the journal; every figure equals what budget_available computes for its pair.
std::map<FundsPair, FundsFigures> budget_figures(const State& state, int32_t year);

// Adds the journal entries appended since the last call to `state.funds_actuals` (all of them
// after a load, or when the journal has become shorter than what was summed). The posting engine
// calls it after every append, so a long run sums each entry once. Posted entries never change
// their amounts, funds fields, year or ledger afterwards; that is what lets a summed entry stay
// summed.
void index_funds_actuals(State& state);
