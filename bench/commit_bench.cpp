// What a committed change costs on the clients users have: a posting (FB50) over loopback HTTP on
// a fresh client, on client 100 and on the 24-month volume-L client, beside the floor no durable
// change goes below, one small append flushed to the same disk. A change must cost the size of
// the change, so the large client's median stays close to the fresh one's (at most 1.5 times)
// and to the floor (at most 3 times). Sixteen connections posting at once on one client must
// together post at least 4 times what one connection posts, with a median of at most 5 ms on
// client 100. Every ratio compares figures of this run: the one-connection benchmark prints its
// own, the last benchmark those of the sixteen connections against one connection posting just
// before and after them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback.h"
#include "sim_clients.h"

namespace {

// The figures the ratios are made of, by name, as this run measured them.
std::map<std::string, double>& commit_figures() {
  static std::map<std::string, double> m;
  return m;
}

struct CommitServer {
  std::shared_ptr<AppCtx> ctx;
  uint16_t port = 0;
  std::string dir;
};

// One server per kind of client for the whole run, its client loaded and its password checked
// by a first few postings, so that the figures hold only the postings themselves.
CommitServer& commit_server(const std::string& kind) {
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<CommitServer>> made;
  std::lock_guard<std::mutex> lock(mu);
  auto& s = made[kind];
  if (!s) {
    s = std::make_unique<CommitServer>();
    s->dir = sim_clients::folder_with("commit-" + kind, kind);
    s->ctx = make_app_ctx(s->dir, "");
    s->port = loopback::serve(s->ctx);
    if (s->port == 0) std::abort();
    std::string text =
        loopback::admin_request(s->port, "POST", "/api/tx/FB50", sim_clients::fb50_body());
    if (loopback::run(s->port, text, 1, 5, loopback::kPosted).errors > 0) std::abort();
  }
  return *s;
}

// Latencies gathered over several rounds.
struct Rounds {
  std::vector<double> ms;
  double seconds = 0;
  int errors = 0;

  void add(const loopback::Load& load) {
    ms.insert(ms.end(), load.ms.begin(), load.ms.end());
    seconds += load.seconds;
    errors += load.errors;
  }
  double p50() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
};

// One entry of about a posting's size appended to a file of the large client's data folder and
// flushed; the milliseconds it took.
double append_flushed(int fd, bool data_only) {
  static const std::string entry(1000, 'x');
  auto t0 = std::chrono::steady_clock::now();
  if (write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()) ||
      (data_only ? fdatasync(fd) : fsync(fd)) != 0)
    std::abort();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One connection posting on each client in turn, round after round, with the small appends
// between them: the disk and the machine are shared, and what disturbs one round disturbs every
// kind alike. The append is flushed with fdatasync, the floor, and with fsync, the flush the
// platform layer makes.
void BM_PostingOneConnection(benchmark::State& st) {
  const char* kinds[] = {"fresh", "100", "L"};
  std::map<std::string, Rounds> rounds;
  std::map<std::string, std::string> texts;
  for (const char* kind : kinds) {
    CommitServer& server = commit_server(kind);
    texts[kind] =
        loopback::admin_request(server.port, "POST", "/api/tx/FB50", sim_clients::fb50_body());
  }
  std::string path = commit_server("L").dir + "/append.bench";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    st.SkipWithError("cannot open");
    return;
  }
  for (auto _ : st) {
    for (int round = 0; round < 10; ++round) {
      for (const char* kind : kinds)
        rounds[kind].add(
            loopback::run(commit_server(kind).port, texts[kind], 1, 20, loopback::kPosted));
      for (int i = 0; i < 20; ++i) {
        rounds["append"].ms.push_back(append_flushed(fd, true));
        rounds["append_fsync"].ms.push_back(append_flushed(fd, false));
      }
    }
  }
  close(fd);
  unlink(path.c_str());
  auto& m = commit_figures();
  int errors = 0;
  for (auto& [kind, r] : rounds) {
    m[kind + "_p50"] = r.p50();
    st.counters[kind + "_p50_ms"] = m[kind + "_p50"];
    if (r.seconds > 0) m[kind + "_per_s"] = static_cast<double>(r.ms.size()) / r.seconds;
    errors += r.errors;
  }
  for (const char* kind : kinds) fold_client_files(*commit_server(kind).ctx);
  st.counters["errors"] = errors;
  st.counters["L_over_fresh"] = m["L_p50"] / m["fresh_p50"];
  st.counters["L_over_append"] = m["L_p50"] / m["append_p50"];
}
BENCHMARK(BM_PostingOneConnection)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sixteen connections posting on one client at once, after a few postings on each, so that the
// rate is the steady one and not that of the server's first sixteen threads starting. One
// connection posts on the same client just before and just after, so that the two rates are
// compared at the same moment of a shared machine, whose disk and cores change speed from one
// minute to the next. The client file is brought up to date afterwards, so that no background
// rewrite of this load runs into the next.
void BM_Postings16Connections(benchmark::State& st, const char* kind) {
  CommitServer& server = commit_server(kind);
  std::string text =
      loopback::admin_request(server.port, "POST", "/api/tx/FB50", sim_clients::fb50_body());
  (void)loopback::run(server.port, text, loopback::kConnections, 5, loopback::kPosted);
  loopback::Load load, before, after;
  for (auto _ : st) {
    before = loopback::run(server.port, text, 1, 60, loopback::kPosted);
    load = loopback::run(server.port, text, loopback::kConnections, 100, loopback::kPosted);
    after = loopback::run(server.port, text, 1, 60, loopback::kPosted);
  }
  fold_client_files(*server.ctx);
  const double one_per_s =
      static_cast<double>(before.ms.size() + after.ms.size()) / (before.seconds + after.seconds);
  st.counters["p50_ms"] = load.at(0.5);
  st.counters["p99_ms"] = load.at(0.99);
  st.counters["per_s"] = load.per_second();
  st.counters["one_per_s"] = one_per_s;
  st.counters["errors"] = load.errors + before.errors + after.errors;
  commit_figures()[std::string(kind) + "_16_p50"] = load.at(0.5);
  commit_figures()[std::string(kind) + "_16_per_s"] = load.per_second();
  commit_figures()[std::string(kind) + "_1_beside_16_per_s"] = one_per_s;
}
BENCHMARK_CAPTURE(BM_Postings16Connections, client100, "100")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Postings16Connections, L_24_months, "L")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The targets of 16 connections: 16_over_1 >= 4 on each client, and 100_16_p50_ms <= 5.
void BM_CommitRatios(benchmark::State& st) {
  for (auto _ : st) {
  }
  auto& m = commit_figures();
  auto ratio = [&](const char* name, const std::string& a, const std::string& b) {
    if (m.count(a) && m.count(b) && m[b] > 0) st.counters[name] = m[a] / m[b];
  };
  ratio("100_16_over_1", "100_16_per_s", "100_1_beside_16_per_s");
  ratio("L_16_over_1", "L_16_per_s", "L_1_beside_16_per_s");
  if (m.count("100_16_p50")) st.counters["100_16_p50_ms"] = m["100_16_p50"];
}
BENCHMARK(BM_CommitRatios)->Iterations(1);

}  // namespace
