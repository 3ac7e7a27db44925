// The program's resident memory, the server running in a process of its own (this program started
// again to run only the server), so that its memory is the server's alone, read from
// /proc/PID/status.
//
// Under a burst of changes: 64 connections posting (FB50) for 10 s on the 24-month volume-L
// client. Its memory once the client is loaded (the client's size in memory), at its peak during
// the load, and after 1 and 5 s of idle. The target: a peak of at most twice the loaded size plus
// 64 MB, given back within a few seconds of idle. The load makes the client itself grow, by tens
// of thousands of postings: its loaded size is taken at the larger of the start and the end, the
// end read by a new server loading the client as the load left it. Measured as main starts the
// program (the allocator kept to a heap a core, free memory given back when idle) and, for
// comparison in the same run, with neither.
//
// After a start: a server makes a large client itself (the volume-L client and 100,000 postings
// more, through the users' runner), saves it and takes 3 s of postings from 64 connections. Its
// files are then copied as a kill would leave them (the file and a log of the burst's changes, the
// server held still meanwhile); it folds its log and idles, and what it holds then is what the run
// that wrote the file held; it stops cleanly. A new server is started on each folder, with no
// connection at all, and measured 5 s after it has read the client: what it holds then at most
// 1.2 times what the writing run held, its peak (VmHWM) at most 1.5 times.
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

// Set in the server's process: "<data folder>\n<how main starts it: 1, or 0 for neither>\n<its
// client>", the client's number followed by "+" when the server makes the large client itself
// rather than read its files.
constexpr const char* kServerEnv = "ZELBO_BENCH_MEMORY_SERVER";

// The client the restart figures are taken on, and the postings that make it large.
constexpr const char* kLarge = "200";
constexpr int kLargePostings = 100000;

// The server whose clients a stop request writes out, as main's.
std::atomic<AppCtx*> g_server{nullptr};

// The server's process: loads its client from the folder (or makes it and saves it there),
// serves it and writes its port to the file "port" there, then waits to be ended: killed, or
// stopped cleanly by SIGTERM. It ends with the benchmark that started it.
void BM_MemoryServer(benchmark::State& st) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  std::istringstream setting(std::getenv(kServerEnv));
  std::string dir, how, client;
  std::getline(setting, dir);
  std::getline(setting, how);
  std::getline(setting, client);
  const bool as_main = how == "1", make = client.ends_with('+');
  if (make) client.pop_back();
  // As main: before any thread starts.
  if (as_main) platform::limit_allocator_heaps();
  platform::on_stop([] {
    AppCtx* ctx = g_server.load();
    return ctx && !flush_client_files(*ctx) ? 1 : 0;
  });
  for (auto _ : st) {
    auto ctx = make_app_ctx(dir, "");
    g_server = ctx.get();
    if (as_main) std::thread([ctx] { release_memory_when_idle(*ctx); }).detach();
    if (make && !save_client(*ctx, sim_clients::grown_client(client, kLargePostings))) std::abort();
    if (!get_client(*ctx, client, now_stamp().today, "it")) std::abort();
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

// A figure of /proc/PID/status in MB: "VmRSS" what the process holds now, "VmHWM" its peak.
double status_mb(pid_t pid, const std::string& key = "VmRSS") {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  }
  return 0;
}
double resident_mb(pid_t pid) { return status_mb(pid); }

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The server's process on `dir` started as `how` says, on `client` (see kServerEnv); its pid, and
// its port once it serves (0 when it does not within a minute).
pid_t start_server(const std::string& dir, const std::string& how, uint16_t* port,
                   const std::string& client = "100") {
  std::filesystem::remove(dir + "/port");
  std::string setting = std::string(kServerEnv) + "=" + dir + "\n" + how + "\n" + client;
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

double file_mb(const std::string& path) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(bytes) / (1 << 20);
}

// What a server started on `dir` holds once it has read the large client and idled for 5 s
// without a connection, and its peak.
struct Restart {
  double idle_mb = 0, peak_mb = 0, read_s = 0;
};

Restart restart_on(const std::string& dir) {
  uint16_t port = 0;
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = start_server(dir, "1", &port, kLarge);
  Restart r;
  r.read_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (port != 0) {
    sleep_s(5);
    r.idle_mb = resident_mb(pid);
    r.peak_mb = status_mb(pid, "VmHWM");
  }
  stop_server(pid);
  return r;
}

void BM_RestartMemory(benchmark::State& st) {
  const std::string stopped = sim_clients::folder("restart-stopped");
  const std::string killed = sim_clients::folder("restart-killed");
  uint16_t port = 0;
  pid_t pid = start_server(stopped, "1", &port, std::string(kLarge) + "+");
  if (port == 0) {
    stop_server(pid);
    st.SkipWithError("the writing server gave no port");
    return;
  }
  const std::string fb50 = loopback::admin_request(
      port, "POST", std::string("/api/tx/FB50?sap-client=") + kLarge, sim_clients::fb50_body());
  double written = 0, log_mb = 0;
  loopback::Load load;
  Restart after_stop, after_kill;
  for (auto _ : st) {
    load = loopback::run(port, fb50, 64, 0, loopback::kPosted, 3);
    // The files a kill would leave just after the load, its changes in the log: the server is held
    // still while they are copied, before its fold a moment after the last change.
    kill(pid, SIGSTOP);
    for (const auto& f : std::filesystem::directory_iterator(stopped)) {
      const std::string name = f.path().filename().string();
      if (name.rfind(std::string("client-") + kLarge + ".", 0) == 0)
        std::filesystem::copy_file(f.path(), killed + "/" + name);
    }
    log_mb = file_mb(killed + "/client-" + kLarge + ".log");
    kill(pid, SIGCONT);
    // Its fold a second after the last change, and its release three seconds after that.
    sleep_s(8);
    written = resident_mb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      st.SkipWithError("the writing server did not stop cleanly");
      return;
    }
    after_stop = restart_on(stopped);
    after_kill = restart_on(killed);
  }
  st.counters["file_MB"] = file_mb(stopped + "/client-" + kLarge + ".json");
  st.counters["killed_log_MB"] = log_mb;
  st.counters["postings"] = static_cast<double>(load.ms.size());
  st.counters["errors"] = load.errors;
  st.counters["written_MB"] = written;
  st.counters["target_idle_over_written"] = 1.2;
  st.counters["target_peak_over_written"] = 1.5;
  const std::pair<const char*, const Restart*> restarts[] = {{"stop", &after_stop},
                                                             {"kill", &after_kill}};
  for (const auto& [when, r] : restarts) {
    const std::string w = when;
    st.counters[w + "_idle_MB"] = r->idle_mb;
    st.counters[w + "_peak_MB"] = r->peak_mb;
    st.counters[w + "_read_s"] = r->read_s;
    if (written > 0) {
      st.counters[w + "_idle_over_written"] = r->idle_mb / written;
      st.counters[w + "_peak_over_written"] = r->peak_mb / written;
    }
  }
}
BENCHMARK(BM_RestartMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
