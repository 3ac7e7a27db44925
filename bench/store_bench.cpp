// The client store under load over loopback HTTP, 16 connections at once, on a client with no
// journal, with 2,000 and with 20,000 entries: pings, a report (FAGLB03) and a posting (FB50). A
// read shares the client's snapshot, so its cost must not grow with the client or with the readers
// beside it; a report pays for its own scan of the journal; a posting pays for one copy and one
// save of the file, and the postings of one client wait for each other. Each figure gives the
// requests per second, the median and the 99th percentile, and the replies that were not a 200.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "../tests/support/credentials.h"
#include "bench_client.h"
#include "loopback.h"
#include "model/writer.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "util/password.h"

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

std::string request_text(uint16_t port, const std::string& method, const std::string& target,
                         const std::string& body = "") {
  std::string text =
      method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
      "\r\nAuthorization: " + credentials::basic("ADMIN", kInitialPassword) +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n";
  return text + body;
}

// `each` requests from each of the 16 connections, after one that loads the client and verifies
// the password, which later ones remember.
// The medians the ratio benchmark below compares, all measured in this run.
std::map<std::string, double>& medians() {
  static std::map<std::string, double> m;
  return m;
}

void run_load(benchmark::State& st, const std::string& method, const std::string& target,
              const std::string& body, int each) {
  uint16_t port = port_for(st.range(0));
  if (port == 0) {
    st.SkipWithError("no port");
    return;
  }
  std::string text = request_text(port, method, target, body);
  if (loopback::one_request(port, request_text(port, "GET", "/api/ping")) != 200) {
    st.SkipWithError("the first request failed");
    return;
  }
  loopback::Load load;
  for (auto _ : st) load = loopback::run(port, text, loopback::kConnections, each);
  st.counters["per_s"] = load.per_second();
  st.counters["median_ms"] = load.at(0.5);
  st.counters["p99_ms"] = load.at(0.99);
  st.counters["errors"] = load.errors;
  if (target == "/api/tx/FB50")
    medians()["fb50_16_per_s_" + std::to_string(st.range(0))] = load.per_second();
}

const std::string kFb50Body =
    "{\"company\":\"1010\",\"pdate\":\"2025-03-14\",\"lines\":[{\"gl\":\"11000000\",\"dc\":\"S\","
    "\"amt\":\"10\"},"
    "{\"gl\":\"11001000\",\"dc\":\"H\",\"amt\":\"10\"}]}";

// One connection posting: what a change costs on a client of that size.
void BM_Fb50OneConnection(benchmark::State& st) {
  uint16_t port = port_for(st.range(0));
  std::string text = request_text(port, "POST", "/api/tx/FB50", kFb50Body);
  if (loopback::one_request(port, request_text(port, "GET", "/api/ping")) != 200) {
    st.SkipWithError("the first request failed");
    return;
  }
  loopback::Load load;
  for (auto _ : st) load = loopback::run(port, text, 1, 60);
  medians()["fb50_" + std::to_string(st.range(0))] = load.at(0.5);
  medians()["fb50_per_s_" + std::to_string(st.range(0))] = load.per_second();
  st.counters["median_ms"] = load.at(0.5);
  st.counters["errors"] = load.errors;
}
BENCHMARK(BM_Fb50OneConnection)->Arg(0)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One small append flushed to the disk: the floor a durable change cannot go below.
void BM_SmallAppendFlushed(benchmark::State& st) {
  auto path = std::filesystem::temp_directory_path() / "zelbo-bench-append.log";
  platform::File f;
  if (!platform::open_for_append(path.string(), &f, nullptr)) {
    st.SkipWithError("cannot open");
    return;
  }
  const std::string entry(300, 'x');
  std::vector<double> ms;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    if (!platform::write_all(f, entry, nullptr) || !platform::sync_file(f, nullptr)) std::abort();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  platform::close_file(f, nullptr);
  std::filesystem::remove(path);
  std::sort(ms.begin(), ms.end());
  medians()["append"] = ms[ms.size() / 2];
  st.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK(BM_SmallAppendFlushed)->Iterations(60)->Unit(benchmark::kMillisecond);

// The targets as ratios of figures of this run: a posting on the large client against one on the
// fresh client and against the small flushed append, and 16 connections against one.
void BM_Ratios(benchmark::State& st) {
  for (auto _ : st) {
  }
  auto& m = medians();
  if (m.count("fb50_0") && m.count("fb50_20000") && m.count("append")) {
    st.counters["large_over_fresh"] = m["fb50_20000"] / m["fb50_0"];
    st.counters["large_over_append"] = m["fb50_20000"] / m["append"];
  }
  if (m.count("fb50_16_per_s_20000") && m.count("fb50_per_s_20000"))
    st.counters["16_over_1_per_s"] = m["fb50_16_per_s_20000"] / m["fb50_per_s_20000"];
}

void BM_Ping(benchmark::State& st) { run_load(st, "GET", "/api/ping", "", 100); }
BENCHMARK(BM_Ping)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Faglb03(benchmark::State& st) {
  run_load(st, "POST", "/api/tx/FAGLB03", "{\"company\":\"1010\",\"year\":\"2024\"}", 5);
}
BENCHMARK(BM_Faglb03)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Fb50(benchmark::State& st) {
  run_load(st, "POST", "/api/tx/FB50",
           "{\"company\":\"1010\",\"pdate\":\"2025-03-14\",\"lines\":[{\"gl\":\"11000000\",\"dc\":"
           "\"S\",\"amt\":\"10\"},"
           "{\"gl\":\"11001000\",\"dc\":\"H\",\"amt\":\"10\"}]}",
           3);
}
BENCHMARK(BM_Fb50)->Arg(0)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace
