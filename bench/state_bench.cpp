// The client file's hot paths: every request copies its client and every change writes the whole
// file. The synthetic client is about the size a few months of simulated business produce.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "bench_client.h"
#include "model/check.h"
#include "model/reader.h"
#include "model/writer.h"
#include "sim_clients.h"

namespace {

const State& big_client() {
  static const State s = bench_client();
  return s;
}

void BM_CloneState(benchmark::State& st) {
  const State& s = big_client();
  for (auto _ : st) {
    State c = clone_state(s);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CloneState)->Unit(benchmark::kMillisecond);

// A real client, read from the file the simulation leaves: 24 months at volume L, the largest
// history the wizard makes, with the texts, sparse lines and documents of real business beside
// the synthetic client's uniform ones. The writer should keep both at 1 GB/s or more.
const State& simulated_l_client() {
  static const State s = [] {
    auto read = read_state(sim_clients::file_text("L"));
    if (!read) std::abort();
    return std::move(*read);
  }();
  return s;
}

void BM_WriteStateJson(benchmark::State& st, const State& (*client)(), const char* counter) {
  const State& s = client();
  size_t bytes = 0;
  for (auto _ : st) {
    std::string text = write_state_json(s);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  st.SetBytesProcessed(static_cast<int64_t>(bytes) * st.iterations());
  st.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  st.counters[counter] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_WriteStateJson, synthetic, &big_client, "synthetic_MB")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteStateJson, sim_24m_L, &simulated_l_client, "sim_24m_L_MB")
    ->Unit(benchmark::kMillisecond);

// What every committed change pays to be sure no number it holds is lost in the file: compare
// with BM_WriteStateJson of the same client, which the save pays anyway.
void BM_CheckNumbersFinite(benchmark::State& st) {
  const State& s = big_client();
  for (auto _ : st) {
    Result<void> r = check_numbers_finite(s);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CheckNumbersFinite)->Unit(benchmark::kMillisecond);

// The form a committed change runs: one entry posted to the client above.
void BM_CheckChangeFinite(benchmark::State& st) {
  const State& before = big_client();
  State after = before;
  if (!after.journal.empty()) after.journal.push_back(after.journal.back());
  for (auto _ : st) {
    Result<void> r = check_change_finite(before, after);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CheckChangeFinite)->Unit(benchmark::kMicrosecond);

// The same content through a document tree: what the writer saves us.
void BM_NlohmannTreeAndDump(benchmark::State& st) {
  const State& s = big_client();
  size_t bytes = 0;
  for (auto _ : st) {
    std::string text = state_as_tree(s).dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  st.SetBytesProcessed(static_cast<int64_t>(bytes) * st.iterations());
}
BENCHMARK(BM_NlohmannTreeAndDump)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
