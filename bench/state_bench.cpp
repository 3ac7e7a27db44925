// The client file's hot paths: every request copies its client and every change writes the whole
// file. The synthetic client is about the size a few months of simulated business produce.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench_client.h"
#include "model/writer.h"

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

void BM_WriteStateJson(benchmark::State& st) {
  const State& s = big_client();
  size_t bytes = 0;
  for (auto _ : st) {
    std::string text = write_state_json(s);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  st.SetBytesProcessed(static_cast<int64_t>(bytes) * st.iterations());
  st.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteStateJson)->Unit(benchmark::kMillisecond);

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
