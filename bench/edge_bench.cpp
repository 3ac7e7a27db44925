// The whole server under load on the loopback: 16 connections at once, each sending in turn a
// posting (FB50) and a ping, over real sockets into the real connection handler, for a fixed
// number of requests. The figures are the requests per second and the slowest reply seen; the
// postings all queue on one client's change lock, which is what the ping must not wait for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "loopback.h"
#include "seed/client.h"
#include "server/context.h"
#include "server/routes.h"
#include "server/store.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

// A server on a free loopback port with an empty client 100 in a folder of its own, running
// for the life of the benchmark program.
struct LoadServer {
  uint16_t port = 0;
  std::shared_ptr<AppCtx> ctx;

  LoadServer() {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("zelbo-edge-bench-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(dir);
    static std::string folder = dir;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    ctx = make_app_ctx(dir, "");
    set_lang(Lang::it);
    auto s = create_client({{"client", "100"}, {"mode", "empty"}}, now_stamp().today);
    if (!s) std::abort();
    if (!save_client(*ctx, std::move(*s))) std::abort();
    port = loopback::serve(ctx);
    if (port == 0) std::abort();
  }
};

LoadServer& server() {
  static LoadServer* s = new LoadServer;  // the accept thread uses it until the program ends
  return *s;
}

std::string http(uint16_t port, const std::string& method, const std::string& target,
                 const std::string& body) {
  // ADMIN with the initial password, in Base64.
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAuthorization: Basic QURNSU46UXVhcnRpbzY=\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

void BM_PostingsAndPingsOn16Connections(benchmark::State& st) {
  uint16_t port = server().port;
  const std::string posting =
      http(port, "POST", "/api/tx/FB50",
           R"({"company":"1010","text":"Carico","lines":[{"gl":"63000000","amt":"100","dc":"S",)"
           R"("cc":"10101101"},{"gl":"11001000","amt":"100","dc":"H"}]})");
  const std::string ping = http(port, "GET", "/api/ping", "");
  // Totals over the connections, written by the last one to finish.
  static std::atomic<int64_t> posted{0}, failed{0}, slowest_ping_us{0}, slowest_post_us{0};
  static std::atomic<int> finished{0};
  int64_t n = 0;
  for (auto _ : st) {
    bool post = (n++ + st.thread_index()) % 2 == 0;
    auto start = std::chrono::steady_clock::now();
    std::string reply = loopback::exchange(port, post ? posting : ping);
    int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    auto& slowest = post ? slowest_post_us : slowest_ping_us;
    int64_t seen = slowest.load();
    while (us > seen && !slowest.compare_exchange_weak(seen, us)) {
    }
    bool ok = reply.rfind("HTTP/1.1 200", 0) == 0 &&
              (!post || reply.find("\"type\":\"S\"") != std::string::npos);
    if (!ok) {
      ++failed;
    } else if (post) {
      ++posted;
    }
  }
  if (++finished == st.threads()) {
    st.counters["postings"] = static_cast<double>(posted.load());
    st.counters["failed"] = static_cast<double>(failed.load());
    st.counters["slowest_ping_ms"] = static_cast<double>(slowest_ping_us.load()) / 1000;
    st.counters["slowest_posting_ms"] = static_cast<double>(slowest_post_us.load()) / 1000;
  }
  st.counters["requests_per_s"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PostingsAndPingsOn16Connections)
    ->Threads(16)
    ->Iterations(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
