// The journal's actuals are kept summed in a memo as the journal grows; everything else is summed
// afresh on every call, since budgets and commitments are short lists.
#include "engine/funds.h"

#include <algorithm>
#include <compare>
#include <map>
#include <string>
#include <vector>

#include "model/state.h"
#include "util/format.h"

double commit_open_amount(const FmCommit& c) {
  if (c.closed) return 0.0;
  return std::max(0.0, round_cents(c.amt - c.consumed));
}

namespace {
// The actuals of every (fc, ci, year) in the journal, summed in journal order, so that a posting
// in a company with funds management does not rescan the whole journal: the simulation posts
// months of entries into one State. The memo remembers which State and journal buffer it summed
// and the relevant content of the last entry it took; anything else (a copy, a reallocated or
// rewritten journal) starts it afresh. Posted entries never change their amounts, funds fields,
// year or ledger, so the entries before the last one need no check. Sums are added in the same
// order as a full scan would add them, so the result is bit for bit the same.
struct PairKey {
  std::string fc;
  std::string ci;
  int32_t year = 0;
  auto operator<=>(const PairKey&) const = default;
};

struct LineMark {
  std::string fc;
  std::string ci;
  double amt = 0.0;
  bool operator==(const LineMark&) const = default;
};

struct EntryMark {
  std::string company;
  std::string doc;
  int32_t year = 0;
  std::string ledger;
  std::vector<LineMark> lines;
  bool operator==(const EntryMark&) const = default;
};

EntryMark mark_of(const JDoc& d) {
  EntryMark m{d.company, d.doc, d.year, d.ledger, {}};
  m.lines.reserve(d.lines.size());
  for (const Line& l : d.lines) m.lines.push_back({l.fc, l.ci, l.amt});
  return m;
}

struct ActualsMemo {
  const State* state = nullptr;
  const JDoc* data = nullptr;
  size_t size = 0;
  EntryMark last;
  std::map<PairKey, double> sums;
};

thread_local ActualsMemo t_memo;

double scan_actuals(const State& state, std::string_view fc, std::string_view ci, int32_t year) {
  double actual = 0.0;
  for (const JDoc& d : state.journal) {
    if (d.year != year || !d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      if (l.fc == fc && l.ci == ci) actual += l.amt;
    }
  }
  return actual;
}

double memo_actuals(const State& state, std::string_view fc, std::string_view ci, int32_t year) {
  ActualsMemo& m = t_memo;
  const auto& journal = state.journal;
  bool valid = m.state == &state && m.data == journal.data() && journal.size() >= m.size &&
               (m.size == 0 || mark_of(journal[m.size - 1]) == m.last);
  if (!valid) {
    m.sums.clear();
    m.size = 0;
  }
  for (size_t i = m.size; i < journal.size(); ++i) {
    const JDoc& d = journal[i];
    if (!d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      if (!l.fc.empty() && !l.ci.empty()) m.sums[PairKey{l.fc, l.ci, d.year}] += l.amt;
    }
  }
  if (m.size != journal.size() && !journal.empty()) m.last = mark_of(journal.back());
  m.state = &state;
  m.data = journal.data();
  m.size = journal.size();
  auto it = m.sums.find(PairKey{std::string(fc), std::string(ci), year});
  return it == m.sums.end() ? 0.0 : it->second;
}

// The one rounding of the rule: each sum in cents, then their difference.
FundsFigures figures_of(double budget, double committed, double actual) {
  FundsFigures f{round_cents(budget), round_cents(committed), round_cents(actual), 0.0};
  f.available = round_cents(f.budget - f.committed - f.actual);
  return f;
}
}  // namespace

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
  // Lines without funds fields are not indexed; an empty pair is rare and summed directly.
  double actual = fc.empty() || ci.empty() ? scan_actuals(state, fc, ci, year)
                                           : memo_actuals(state, fc, ci, year);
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
    if (d.year != year || !d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      if (FundsFigures* f = pair_of(l.fc, l.ci)) f->actual += l.amt;
    }
  }
  for (auto& [pair, f] : sums) f = figures_of(f.budget, f.committed, f.actual);
  return sums;
}
