// What the steps of a run share, defined below the run so that the steps need nothing of it: the
// generator's draws, the calendar day, the one way a step runs a transaction and the record
// finders of the day steps.
#include "seed/sim_run.h"

#include "model/accounts.h"
#include "registry/run.h"
#include "util/dates.h"
#include "util/format.h"

uint32_t sim_step(SimRng& rng) {
  // The unsigned multiply and add wrap modulo 2^64, which the generator relies on.
  rng.state = rng.state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<uint32_t>(rng.state >> 33);
}

// A step's output stays below 2^31, so the cast is never negative and the result lies in 0 to n -
// 1; n = 0 would divide by zero.
int64_t draw_below(SimRng& rng, int64_t n) { return static_cast<int64_t>(sim_step(rng)) % n; }

// An output of 12345 gives 2345 / 10000 = 0.2345; 1.0 is never reached.
double fraction_draw(SimRng& rng) { return static_cast<double>(sim_step(rng) % 10000) / 10000.0; }

// With k = 1 the answer is always true, yet the step is still taken, so later draws keep their
// place in the sequence.
bool chance_one_in(SimRng& rng, int64_t k) { return static_cast<int64_t>(sim_step(rng)) % k == 0; }

SimDay sim_day(int64_t day) {
  SimDay d;
  d.day = day;
  const DateParts p = civil_from_days(day);
  d.date = date_text(p);
  d.year = static_cast<int32_t>(p.year);
  d.month = static_cast<int32_t>(p.month);
  d.mday = static_cast<int32_t>(p.day);
  // Day 0 gives 3, a Thursday. Since % keeps the sign of a negative day, 7 is added and the
  // remainder taken again: day -4 goes from -1 to 6, a Sunday.
  d.weekday = static_cast<int>(((day + 3) % 7 + 7) % 7);
  return d;
}

Result<TxResult> sim_tx(SimRun& run, std::string_view user, const std::string& date,
                        std::string_view code, const nlohmann::json& params) {
  return run_transaction_as(run.state, std::string(user), date, code, params);
}

size_t next_deliverable_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.sos.size(); ++i) {
    const So& so = state.sos[i];
    if (so.credit_block || day_number(so.date) >= cutoff) continue;
    for (const SoItem& it : so.items) {
      // One open item is enough; an order without items is never found.
      if (it.qty > it.dlv_qty) return i;
    }
  }
  return state.sos.size();
}

size_t next_blocked_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.sos.size(); ++i) {
    const So& so = state.sos[i];
    // With cutoff 100, an order of day 97 is found and one of day 98 is not.
    if (so.credit_block && cutoff - day_number(so.date) > 2) return i;
  }
  return state.sos.size();
}

namespace {

// The ids of every record that a `next_` finder yields over `list`, in list order.
template <class R>
std::vector<std::string> collect(const State& state, const RecordList<R>& list, int64_t cutoff,
                                 size_t (*next)(const State&, int64_t, size_t)) {
  std::vector<std::string> ids;
  // `list` must be the one that `next` scans, because its size is the end mark. Resuming at i + 1
  // keeps the same record from being found again.
  for (size_t i = next(state, cutoff, 0); i < list.size(); i = next(state, cutoff, i + 1)) {
    ids.push_back(list[i].id);
  }
  return ids;
}

}  // namespace

std::vector<std::string> collect_blocked_orders(const State& state, int64_t cutoff) {
  return collect(state, state.sos, cutoff, next_blocked_order);
}

std::vector<std::string> collect_deliverable_orders(const State& state, int64_t cutoff) {
  return collect(state, state.sos, cutoff, next_deliverable_order);
}

size_t next_confirmable_order(const State& state, int64_t cutoff, size_t from) {
  for (size_t i = from; i < state.orders.size(); ++i) {
    const Order& o = state.orders[i];
    // A partly confirmed order no longer matches, since the confirmed quantity must be exactly 0.
    if (o.otype == "PP" && o.status == "REL" && o.conf_qty == 0 && day_number(o.created) < cutoff) {
      return i;
    }
  }
  return state.orders.size();
}

std::vector<std::string> collect_confirmable_orders(const State& state, int64_t cutoff) {
  return collect(state, state.orders, cutoff, next_confirmable_order);
}

std::string entry_number(const std::string& key) {
  const size_t slash = key.find('/');
  if (slash == std::string::npos) return {};
  const size_t end = key.find('/', slash + 1);
  // For "1000/4900/2024" the slashes are at 4 and 9, so 4 characters from position 5 give "4900";
  // without a second slash the rest of the key is taken.
  return key.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}

double outgoing_clearing_balance(const RecordList<JDoc>& journal, std::string_view company) {
  double sum = 0;
  for (const JDoc& d : journal) {
    if (d.company != company) continue;
    for (const Line& l : d.lines) {
      if (l.gl == kBankOutgoingInTransit) sum += l.amt;
    }
  }
  // Rounded once after adding the signed amounts, so that binary fractions leave no residue in a
  // cleared balance.
  return round_cents(sum);
}

size_t count_company_documents(const RecordList<JDoc>& journal, std::string_view company) {
  size_t n = 0;
  for (const JDoc& d : journal) n += d.company == company;
  return n;
}
