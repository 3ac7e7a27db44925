// The OData read path on a client with a few thousand partners and documents: one page of
// business partners in-process, and the same read over loopback HTTP from 16 connections at
// once, through the real listener, store and dispatcher. The loopback figure reports the median
// and the 99th percentile of the request latencies and counts every reply that is not a 200.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "../tests/support/credentials.h"
#include "bench_client.h"
#include "http/auth.h"
#include "model/writer.h"
#include "odata/odata.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "server/connection.h"
#include "server/context.h"
#include "util/password.h"

namespace {

constexpr int kPartners = 3000;
constexpr int kDocuments = 2000;  // journal entries, and as many purchase and sales orders
constexpr int kConnections = 16;
constexpr int kRequestsEach = 40;
const char* const kTarget =
    "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner?$top=50&$inlinecount=allpages";

// The benchmark client cut to a few thousand documents, with partners enough, and the users and
// token client creation gives.
const State& client() {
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

std::string basic_student() { return credentials::basic("STUDENT", kInitialPassword); }

void BM_ODataPartnerPageInProcess(benchmark::State& st) {
  const State& s = client();
  Request req;
  req.method = "GET";
  req.path = "/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner";
  req.query = "$top=50&$inlinecount=allpages";
  req.headers = {{"authorization", basic_student()}};
  req.base_url = "http://localhost:4300";
  size_t bytes = 0;
  for (auto _ : st) {
    Response r;
    handle_odata(r, s, req, req.path);
    if (r.status != 200) st.SkipWithError("not 200");
    bytes = r.body.size();
    benchmark::DoNotOptimize(r);
  }
  st.counters["reply_kB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK(BM_ODataPartnerPageInProcess)->Unit(benchmark::kMicrosecond);

// One request on a fresh connection, as every client of this server sends it; the reply's
// status, or 0 when the connection gave none.
int one_request(uint16_t port, const std::string& text) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return 0;
  }
  send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[65536];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
  close(fd);
  return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(reply.substr(9, 3)) : 0;
}

void BM_ODataPartnerPageOverLoopback(benchmark::State& st) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("zelbo-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "client-100.json", std::ios::binary) << write_state_json(client());
  std::shared_ptr<AppCtx> ctx = make_app_ctx((dir / "data").string(), "");

  platform::Socket listener = platform::kNoSocket;
  uint16_t port = 0;
  std::string error;
  if (!platform::listen_loopback(0, 128, &listener, &port, &error)) {
    st.SkipWithError(error.c_str());
    return;
  }
  std::thread([ctx, listener, port] {
    platform::Socket conn;
    while (platform::accept_connection(listener, &conn))
      std::thread([ctx, conn, port] { handle_connection(ctx, conn, port); }).detach();
  }).detach();

  const std::string text = std::string("GET ") + kTarget +
                           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nAuthorization: " + basic_student() + "\r\n\r\n";
  // The first request loads the client and verifies the password, which later ones remember.
  if (one_request(port, text) != 200) {
    st.SkipWithError("the first read failed");
    return;
  }

  std::vector<double> latencies;
  std::atomic<int> errors = 0;
  for (auto _ : st) {
    std::vector<std::vector<double>> each(kConnections);
    std::vector<std::thread> workers;
    for (int c = 0; c < kConnections; ++c) {
      workers.emplace_back([&, c] {
        for (int i = 0; i < kRequestsEach; ++i) {
          auto start = std::chrono::steady_clock::now();
          if (one_request(port, text) != 200) ++errors;
          each[static_cast<size_t>(c)].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
        }
      });
    }
    for (std::thread& w : workers) w.join();
    for (auto& l : each) latencies.insert(latencies.end(), l.begin(), l.end());
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * (latencies.size() - 1))]; };
  // What the client store spends copying this client for each request, beside the read itself.
  auto copy_start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(clone_state(client()));
  st.counters["client_copy_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copy_start)
          .count() /
      10;
  st.counters["median_ms"] = at(0.5);
  st.counters["p99_ms"] = at(0.99);
  st.counters["errors"] = errors.load();
  st.counters["requests"] = static_cast<double>(latencies.size());
  platform::close_socket(listener);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ODataPartnerPageOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
