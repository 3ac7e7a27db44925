// Creating a simulated client: what the first start costs for client 100 (6 months at volume M)
// and what the wizard costs for the longest and largest history. The counters give the size of
// the result, so the time per document can be compared across lengths: it should stay flat as
// the history grows.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "model/writer.h"
#include "seed/client.h"

namespace {

void BM_CreateSimulatedClient(benchmark::State& st, int64_t months, const char* volume) {
  const nlohmann::json params = {{"client", "100"},
                                 {"client_name", "Zelbo DEMO"},
                                 {"mode", "sim"},
                                 {"months", months},
                                 {"volume", volume}};
  size_t entries = 0, documents = 0, bytes = 0;
  for (auto _ : st) {
    Result<State> s = create_client(params, "2025-06-13");
    if (!s) {
      st.SkipWithError(s.error().c_str());
      return;
    }
    entries = s->journal.size();
    documents = entries + s->pos.size() + s->matdocs.size() + s->sos.size() + s->dlvs.size() +
                s->bills.size() + s->orders.size();
    st.PauseTiming();
    bytes = write_state_json(*s).size();
    st.ResumeTiming();
    benchmark::DoNotOptimize(s);
  }
  st.counters["journal_entries"] = static_cast<double>(entries);
  st.counters["documents"] = static_cast<double>(documents);
  st.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  st.counters["time_per_document"] = benchmark::Counter(
      static_cast<double>(documents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_CreateSimulatedClient, client100_6m_M, 6, "M")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateSimulatedClient, wizard_6m_L, 6, "L")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateSimulatedClient, wizard_12m_L, 12, "L")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CreateSimulatedClient, wizard_24m_L, 24, "L")->Unit(benchmark::kMillisecond);

}  // namespace
