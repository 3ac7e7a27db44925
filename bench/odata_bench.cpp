// The OData read path on a client with a few thousand partners and documents: one page of
// business partners in-process, and the same read over loopback HTTP from 16 connections at
// once, through the real listener, store and dispatcher, on that client and on client 100 as the
// first start simulates it. The loopback figure reports the median
// and the 99th percentile of the request latencies and counts every reply that is not a 200.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "../tests/support/credentials.h"
#include "bench_client.h"
#include "http/auth.h"
#include "loopback.h"
#include "model/writer.h"
#include "odata/odata.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "server/context.h"
#include "server/routes.h"
#include "util/password.h"

namespace {

constexpr int kPartners = 3000;
constexpr int kDocuments = 2000;  // journal entries, and as many purchase and sales orders
constexpr int kRequestsEach = 40;
const char* const kTarget =
    "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner?$top=50&$inlinecount=allpages";

// The benchmark client cut to a few thousand documents, with partners enough, and the users and
// token client creation gives.
const State& partners_client() {
  static const State s = [] {
    State c = bench_client();
    for (int i = static_cast<int>(c.bps.size()); i < kPartners; ++i) {
      Bp b = c.bps[static_cast<size_t>(i) % 400];
      b.id = std::to_string(10100000 + i);
      b.name = "Partner S.p.A. " + std::to_string(i);
      c.bps.push_back(b);
    }
    c.journal.resize(kDocuments);
    c.pos.resize(kDocuments / 2);
    c.sos.resize(kDocuments / 2);
    c.matdocs.resize(kDocuments / 2);
    auto made = create_client(nlohmann::json{{"client", "100"}, {"mode", "empty"}}, "2025-03-14");
    if (!made) std::abort();
    c.users = made->users;
    c.csrf = made->csrf;
    return c;
  }();
  return s;
}

// Client 100 as the first start makes it: six simulated months at volume M.
const State& simulated_client() {
  static const State s = [] {
    auto made = create_client(nlohmann::json{{"client", "100"},
                                             {"client_name", "Zelbo DEMO"},
                                             {"mode", "sim"},
                                             {"months", 6},
                                             {"volume", "M"}},
                              "2025-06-13");
    if (!made) std::abort();
    return std::move(*made);
  }();
  return s;
}

std::string basic_student() { return credentials::basic("STUDENT", kInitialPassword); }

void BM_ODataPartnerPageInProcess(benchmark::State& st) {
  // A read answers from the shared snapshot as it is, without a copy.
  ClientSession session{partners_client(), std::nullopt};
  Request req;
  req.method = "GET";
  req.path = "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner";
  req.query = "$top=50&$inlinecount=allpages";
  req.headers = {{"authorization", basic_student()}};
  req.base_url = "http://localhost:4300";
  size_t bytes = 0;
  for (auto _ : st) {
    Response r;
    handle_odata(r, session, req, req.path);
    if (r.status != 200) st.SkipWithError("not 200");
    bytes = r.body.size();
    benchmark::DoNotOptimize(r);
  }
  st.counters["reply_kB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_ODataPartnerPageInProcess)->Unit(benchmark::kMicrosecond);

void BM_ODataPartnerPageOverLoopback(benchmark::State& st, const State& (*make)()) {
  const State& c = make();
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("zelbo-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "client-100.json", std::ios::binary) << write_state_json(c);
  std::shared_ptr<AppCtx> ctx = make_app_ctx((dir / "data").string(), "");

  uint16_t port = loopback::serve(ctx);
  if (port == 0) {
    st.SkipWithError("no port");
    return;
  }

  const std::string text = std::string("GET ") + kTarget +
                           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nAuthorization: " + basic_student() + "\r\n\r\n";
  // The first request loads the client and verifies the password, which later ones remember.
  if (loopback::one_request(port, text) != 200) {
    st.SkipWithError("the first read failed");
    return;
  }

  loopback::Load load;
  for (auto _ : st) load = loopback::run(port, text, loopback::kConnections, kRequestsEach);
  // What one copy of this client costs: a change pays it once, a read not at all.
  auto copy_start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(clone_state(c));
  st.counters["client_copy_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copy_start)
          .count() /
      10;
  st.counters["median_ms"] = load.at(0.5);
  st.counters["p99_ms"] = load.at(0.99);
  st.counters["errors"] = load.errors;
  st.counters["requests"] = static_cast<double>(load.ms.size());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK_CAPTURE(BM_ODataPartnerPageOverLoopback, synthetic, partners_client)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ODataPartnerPageOverLoopback, simulated_client_100, simulated_client)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
