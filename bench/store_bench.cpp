// The client store's reads under load over loopback HTTP, 16 connections at once, on a client with
// no journal, with 2,000 and with 20,000 entries: pings and a report (FAGLB03). A read shares the
// client's snapshot, so its cost must not grow with the client or with the readers beside it; a
// report pays for its own scan of the journal. Each figure gives the requests per second, the
// median and the 99th percentile, and the replies that were not a 200. What a change costs is
// measured on simulated clients (commit_bench.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "bench_client.h"
#include "loopback.h"
#include "model/writer.h"
#include "platform/platform.h"
#include "seed/client.h"

namespace {

// A new client with `entries` journal entries of an earlier year beside its own, written to a data
// folder of its own and served on a port of its own; one server per size for every run.
uint16_t port_for(int64_t entries) {
  static std::mutex mu;
  static std::map<int64_t, uint16_t> made;
  std::lock_guard<std::mutex> lock(mu);
  auto& port = made[entries];
  if (port == 0) {
    auto created =
        create_client(nlohmann::json{{"client", "100"}, {"mode", "empty"}}, "2025-03-14");
    if (!created) std::abort();
    State s = std::move(*created);
    State big = bench_client();
    for (int64_t i = 0; i < entries; ++i) {
      JDoc d = big.journal[static_cast<size_t>(i % static_cast<int64_t>(big.journal.size()))];
      d.company = "1010";
      d.year = 2024;
      d.pdate = d.ddate = "2024-06-30";
      d.doc = std::to_string(900000000 + i);
      s.journal.push_back(std::move(d));
    }
    auto dir = std::filesystem::temp_directory_path() /
               ("zelbo-bench-" + std::to_string(entries) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "client-100.json", std::ios::binary) << write_state_json(s);
    port = loopback::serve(make_app_ctx(dir.string(), ""));
  }
  return port;
}

// `each` requests from each of the 16 connections, after one that loads the client and verifies
// the password, which later ones remember.
void run_load(benchmark::State& st, const std::string& method, const std::string& target,
              const std::string& body, int each) {
  uint16_t port = port_for(st.range(0));
  if (port == 0) {
    st.SkipWithError("no port");
    return;
  }
  std::string text = loopback::admin_request(port, method, target, body);
  if (loopback::one_request(port, loopback::admin_request(port, "GET", "/api/ping")) != 200) {
    st.SkipWithError("the first request failed");
    return;
  }
  loopback::Load load;
  for (auto _ : st) load = loopback::run(port, text, loopback::kConnections, each);
  st.counters["per_s"] = load.per_second();
  st.counters["median_ms"] = load.at(0.5);
  st.counters["p99_ms"] = load.at(0.99);
  st.counters["errors"] = load.errors;
}

void BM_Ping(benchmark::State& st) { run_load(st, "GET", "/api/ping", "", 100); }
BENCHMARK(BM_Ping)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Faglb03(benchmark::State& st) {
  run_load(st, "POST", "/api/tx/FAGLB03", "{\"company\":\"1010\",\"year\":\"2024\"}", 5);
}
BENCHMARK(BM_Faglb03)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
