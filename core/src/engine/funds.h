// Funds availability: what is left of the budget of a funds center and commitment item in a
// fiscal year. The posting engine's availability control, the budget transaction and the earmark
// and commitment transactions all ask this one computation.
#pragma once

#include <cstdint>
#include <string_view>

struct State;
struct FmCommit;

// What an earmark or commitment still holds: nothing once closed, else amt - consumed rounded
// to cents, never below 0.
double commit_open_amount(const FmCommit& c);

// Budget - open commitments - actuals of the pair in the year, each sum rounded to cents and the
// result again. Actuals are the journal lines of entries posted to all ledgers (ledger ""), of
// every sign, so a reversal cancels its original.
double budget_available(const State& state, std::string_view fc, std::string_view ci, int32_t year);
