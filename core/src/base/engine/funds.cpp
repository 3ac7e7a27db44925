// The journal's actuals are kept summed in a memo as the journal grows; everything else is summed
// afresh on every call, since budgets and commitments are short lists.
#include "engine/funds.h"

#include <algorithm>
#include <string>

#include "model/state.h"
#include "util/format.h"
#include "util/lang.h"

double commit_open_amount(const FmCommit& c) {
  if (c.closed) return 0.0;
  return std::max(0.0, round_cents(c.amt - c.consumed));
}

namespace {

// Whether an entry's lines count as actuals at all: only entries posted to all ledgers do.
bool counts_as_actual(const JDoc& d) { return d.ledger.empty(); }

double actual_of(const State& state, std::string_view fc, std::string_view ci, int32_t year) {
  const FundsActuals& index = state.funds_actuals;
  const auto& journal = state.journal;
  double actual = 0.0;
  size_t from = 0;
  // The index holds only pairs that name both fields, and only while it covers a prefix of the
  // journal; the entries after that prefix are added in journal order, as a full scan adds them,
  // so the sum is bit for bit the one a scan gives.
  if (!fc.empty() && !ci.empty() && index.entries <= journal.size()) {
    if (const double* sum = index.sums.get(FundsKey{std::string(fc), std::string(ci), year}))
      actual = *sum;
    from = index.entries;
  }
  for (size_t i = from; i < journal.size(); ++i) {
    const JDoc& d = journal[i];
    if (d.year != year || !counts_as_actual(d)) continue;
    for (const Line& l : d.lines) {
      if (l.fc == fc && l.ci == ci) actual += l.amt;
    }
  }
  return actual;
}

}  // namespace

void index_funds_actuals(State& state) {
  FundsActuals& index = state.funds_actuals;
  const auto& journal = state.journal;
  if (index.entries > journal.size()) index = FundsActuals{};
  for (size_t i = index.entries; i < journal.size(); ++i) {
    const JDoc& d = journal[i];
    if (!counts_as_actual(d)) continue;
    for (const Line& l : d.lines) {
      if (!l.fc.empty() && !l.ci.empty()) index.sums[FundsKey{l.fc, l.ci, d.year}] += l.amt;
    }
  }
  index.entries = journal.size();
}

namespace {

// The one rounding of the rule: each sum in cents, then their difference.
FundsFigures figures_of(double budget, double committed, double actual) {
  FundsFigures f{round_cents(budget), round_cents(committed), round_cents(actual), 0.0};
  f.available = round_cents(f.budget - f.committed - f.actual);
  return f;
}

}  // namespace

Result<void> require_commitment_item(const State& state, std::string_view ci) {
  for (const GlAccount& a : state.gl) {
    if (a.ci == ci) return {};
  }
  return Err(
      fill(lang_text("Posta impegni {} non esiste", "Commitment item {} does not exist"), ci));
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
  double actual = actual_of(state, fc, ci, year);
  return figures_of(budget, committed, actual).available;
}

std::map<FundsPair, FundsFigures> budget_figures(const State& state, int32_t year) {
  // The raw sums first, added in list order as budget_available adds them.
  std::map<FundsPair, FundsFigures> sums;
  for (const FmBudget& b : state.budget) {
    if (b.year == year) sums[{b.fc, b.ci}].budget += b.amt;
  }
  auto pair_of = [&](const std::string& fc, const std::string& ci) -> FundsFigures* {
    auto it = sums.find(FundsPair(fc, ci));
    return it == sums.end() ? nullptr : &it->second;
  };
  for (const FmCommit& c : state.commits) {
    if (c.year != year) continue;
    if (FundsFigures* f = pair_of(c.fc, c.ci)) f->committed += commit_open_amount(c);
  }
  for (const JDoc& d : state.journal) {
    if (d.year != year || !counts_as_actual(d)) continue;
    for (const Line& l : d.lines) {
      if (FundsFigures* f = pair_of(l.fc, l.ci)) f->actual += l.amt;
    }
  }
  for (auto& [pair, f] : sums) f = figures_of(f.budget, f.committed, f.actual);
  return sums;
}
