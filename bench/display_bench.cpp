// A journal entry's display on the 24-month volume-L client against client 100, as a start reads
// each: the entries of every source that posts (invoices and their payments, goods movements,
// billing documents, reversals), the middle one of each source on each client, so that both
// clients show entries of the same kinds. A display reads the entry, its lines and the documents
// its flow names, found through the indexes kept with the client: its cost follows what it shows,
// not the journal's length. Target: the median over the entries on L at most 1.5 times the one on
// M, in the same run; the clients take turns, entry after entry.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "docs/document.h"
#include "figures.h"
#include "model/references.h"
#include "sim_clients.h"

namespace {

using figures::median;

constexpr int kRepeats = 200;

// The key of the middle entry of each source, in source order.
std::map<std::string, std::string> middle_entries(const State& s) {
  std::map<std::string, std::vector<const JDoc*>> by_source;
  for (const JDoc& e : s.journal) by_source[e.src].push_back(&e);
  std::map<std::string, std::string> out;
  for (const auto& [src, entries] : by_source) out[src] = entry_key(*entries[entries.size() / 2]);
  return out;
}

void BM_EntryDisplayLOverM(benchmark::State& st) {
  const State m = sim_clients::read_started("100");
  const State l = sim_clients::read_started("L");
  const std::map<std::string, std::string> on_m = middle_entries(m), on_l = middle_entries(l);
  const std::string today = now_stamp().today;
  std::vector<double> us_m, us_l;
  int errors = 0;
  auto shown = [&](const State& s, const std::string& key, std::vector<double>& us) {
    auto t0 = std::chrono::steady_clock::now();
    Result<nlohmann::json> d = display_document(s, "JE", key, today);
    auto t1 = std::chrono::steady_clock::now();
    if (!d) ++errors;
    benchmark::DoNotOptimize(d);
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  };
  size_t kinds = 0;
  for (auto _ : st) {
    for (const auto& [src, key] : on_m) {
      auto other = on_l.find(src);
      if (other == on_l.end()) continue;
      ++kinds;
      for (int i = 0; i < kRepeats; ++i) {
        shown(m, key, us_m);
        shown(l, other->second, us_l);
      }
    }
  }
  st.counters["errors"] = errors;
  st.counters["sources"] = static_cast<double>(kinds);
  st.counters["target_L_over_M"] = 1.5;
  st.counters["M_p50_us"] = median(us_m);
  st.counters["L_p50_us"] = median(us_l);
  if (median(us_m) > 0) st.counters["L_over_M"] = median(us_l) / median(us_m);
}
BENCHMARK(BM_EntryDisplayLOverM)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
