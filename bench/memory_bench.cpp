// The program's resident memory under a burst of changes: 64 connections posting (FB50) for 10 s
// on the 24-month volume-L client. The server runs in a process of its own, this program started
// again to run only the server, so that its memory is the server's alone, read from
// /proc/PID/status: once the client is loaded (the client's size in memory), at its peak during
// the load, and after 1 and 5 s of idle. The target: a peak of at most twice the loaded size plus
// 64 MB, given back within a few seconds of idle. The load makes the client itself grow, by tens
// of thousands of postings: its loaded size is taken at the larger of the start and the end, the
// end read by a new server loading the client as the load left it. Measured as main starts the
// program (the allocator kept to a heap a core, free memory given back when idle) and, for
// comparison in the same run, with neither.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"
#include "sim_clients.h"

extern char** environ;

namespace {

// Set in the server's process: "<data folder>\n<how main starts it: 1, or 0 for neither>".
constexpr const char* kServerEnv = "ZELBO_BENCH_MEMORY_SERVER";

// The server's process: loads client 100 of the folder, serves it and writes its port to the
// file "port" there, then waits to be ended. It ends with the benchmark that started it.
void BM_MemoryServer(benchmark::State& st) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::string setting = std::getenv(kServerEnv);
  std::string dir = setting.substr(0, setting.find('\n'));
  bool as_main = setting.substr(setting.find('\n') + 1) == "1";
  if (as_main) platform::limit_allocator_heaps();
  for (auto _ : st) {
    auto ctx = make_app_ctx(dir, "");
    if (!get_client(*ctx, "100", now_stamp().today, "it")) std::abort();
    if (as_main) std::thread([ctx] { release_memory_when_idle(*ctx); }).detach();
    uint16_t port = loopback::serve(ctx);
    std::ofstream(dir + "/port.tmp") << port;
    std::rename((dir + "/port.tmp").c_str(), (dir + "/port").c_str());
    while (true) pause();
  }
}
// Only the server's own process registers it.
[[maybe_unused]] const bool kMemoryServerRegistered = [] {
  if (std::getenv(kServerEnv))
    benchmark::RegisterBenchmark("BM_MemoryServer", BM_MemoryServer)->Iterations(1);
  return true;
}();

double resident_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The server's process on `dir` started as `how` says; its pid, and its port once it serves (0
// when it does not within a minute).
pid_t start_server(const std::string& dir, const std::string& how, uint16_t* port) {
  std::filesystem::remove(dir + "/port");
  std::string setting = std::string(kServerEnv) + "=" + dir + "\n" + how;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(setting.data());
  env.push_back(nullptr);
  std::string filter = "--benchmark_filter=^BM_MemoryServer/";
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, self.c_str(), &fa, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&fa);
  *port = 0;
  if (spawned != 0) return 0;
  for (int i = 0; i < 600 && *port == 0; ++i) {
    sleep_s(0.1);
    std::ifstream in(dir + "/port");
    int p = 0;
    if (in >> p) *port = static_cast<uint16_t>(p);
  }
  return pid;
}

void stop_server(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The peaks of each way of starting, for the comparison.
std::map<std::string, double>& memory_peaks() {
  static std::map<std::string, double> m;
  return m;
}

void BM_MemoryUnder64Connections(benchmark::State& st, const char* how) {
  std::string dir = sim_clients::folder_with(std::string("memory-") + how, "L");
  uint16_t port = 0;
  pid_t pid = start_server(dir, how, &port);
  if (port == 0) {
    stop_server(pid);
    st.SkipWithError("the server gave no port");
    return;
  }
  sleep_s(0.5);
  double loaded = resident_mb(pid), peak = loaded, idle_1s = 0, idle_5s = 0;
  std::string text =
      loopback::admin_request(port, "POST", "/api/tx/FB50", sim_clients::fb50_body());
  std::atomic<bool> sampling = true;
  std::thread sampler([&] {
    while (sampling) {
      peak = std::max(peak, resident_mb(pid));
      sleep_s(0.05);
    }
  });
  loopback::Load load;
  for (auto _ : st) load = loopback::run(port, text, 64, 0, loopback::kPosted, 10);
  sleep_s(1);
  idle_1s = resident_mb(pid);
  sleep_s(4);
  idle_5s = resident_mb(pid);
  sampling = false;
  sampler.join();
  stop_server(pid);
  // The client as the load left it, loaded by a new server: what idle should come back to.
  pid = start_server(dir, how, &port);
  sleep_s(0.5);
  double reloaded = port != 0 ? resident_mb(pid) : 0;
  stop_server(pid);

  memory_peaks()[how] = peak;
  const double target = 2 * std::max(loaded, reloaded) + 64;
  st.counters["loaded_MB"] = loaded;
  st.counters["peak_MB"] = peak;
  st.counters["target_MB"] = target;
  st.counters["peak_over_target"] = peak / target;
  st.counters["idle_1s_MB"] = idle_1s;
  st.counters["idle_5s_MB"] = idle_5s;
  st.counters["reloaded_MB"] = reloaded;
  st.counters["idle_5s_over_reloaded"] = reloaded > 0 ? idle_5s / reloaded : 0;
  st.counters["postings"] = static_cast<double>(load.ms.size());
  st.counters["per_s"] = load.per_second();
  st.counters["p50_ms"] = load.at(0.5);
  st.counters["errors"] = load.errors;
  if (std::string(how) != "0" && memory_peaks().count("0"))
    st.counters["peak_over_plain"] = peak / memory_peaks()["0"];
}
BENCHMARK_CAPTURE(BM_MemoryUnder64Connections, plain, "0")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryUnder64Connections, as_main_starts, "1")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
