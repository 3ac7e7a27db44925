// Reading a client file back: the reader against a general JSON parser that only builds its tree,
// on the same text of the synthetic client. The reader fills every record as well and should still
// be the faster of the two by a wide margin.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bench_client.h"
#include "model/reader.h"
#include "model/writer.h"

namespace {

const std::string& client_text() {
  static const std::string text = write_state_json(bench_client());
  return text;
}

void BM_ReadState(benchmark::State& st) {
  const std::string& text = client_text();
  for (auto _ : st) {
    auto s = read_state(text);
    if (!s) {
      st.SkipWithError(s.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(s);
  }
  st.SetBytesProcessed(static_cast<int64_t>(text.size()) * st.iterations());
}
BENCHMARK(BM_ReadState)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& st) {
  const std::string& text = client_text();
  for (auto _ : st) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  st.SetBytesProcessed(static_cast<int64_t>(text.size()) * st.iterations());
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace
