#include "engine/funds.h"

#include <algorithm>

#include "model/state.h"
#include "util/format.h"

double commit_open_amount(const FmCommit& c) {
  if (c.closed) return 0.0;
  return std::max(0.0, round_cents(c.amt - c.consumed));
}

double budget_available(const State& state, std::string_view fc, std::string_view ci,
                        int32_t year) {
  double budget = 0.0;
  for (const FmBudget& b : state.budget) {
    if (b.fc == fc && b.ci == ci && b.year == year) budget += b.amt;
  }
  double committed = 0.0;
  for (const FmCommit& c : state.commits) {
    if (c.fc == fc && c.ci == ci && c.year == year) committed += commit_open_amount(c);
  }
  double actual = 0.0;
  for (const JDoc& d : state.journal) {
    if (d.year != year || !d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      if (l.fc == fc && l.ci == ci) actual += l.amt;
    }
  }
  return round_cents(round_cents(budget) - round_cents(committed) - round_cents(actual));
}
