// The first posting after a start, as a user meets it: the program itself (Zelbo, in a process of
// its own, started as a user starts it) on a data folder holding client 100, or client 100 with its
// history repeated over 60 earlier years (history_client.h). A start reads the client before it
// serves it (the first request waits for that, and logs the user on); then one kind of posting is
// timed, over loopback HTTP with its flush, first and then again and again. What a posting needs is
// made ready when the client is read, so the first posting on the large client costs what it costs
// on client 100: the target is the median of the firsts of every kind on the large client at most
// 1.5 times the one on client 100, the two clients taking turns start after start (one flush is a
// noisy figure, so each kind's own ratio, over a few starts, is printed for information only). The
// first over the next ones on each client is printed beside it: what a start leaves cold in any
// process (code never run yet, caches) shows there on both clients alike.
//
// Two ways a start finds its client: as the program's last clean stop left it, the file and a
// change log naming it, and a file alone (put into the folder by hand, restored from a copy), timed
// with FB50.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "figures.h"
#include "history_client.h"
#include "loopback.h"
#include "model/writer.h"
#include "sim_clients.h"

extern char** environ;

// Named, since the benchmarks are compiled as one unit.
namespace first_posting {

using figures::median;
using nlohmann::json;

constexpr int kHistoryYears = 60;
constexpr int kStartsPerKind = 5;
constexpr int kNext = 15;

// The program running on a folder of its own (a copy of it there, its data folder beside it), on a
// free port, until it is stopped.
struct Program {
  pid_t pid = -1;
  int out = -1;
  uint16_t port = 0;
};

// Starts the copy in `dir` and reads its console up to the address line; port 0 when it gave none
// within a few minutes.
Program start(const std::string& dir) {
  Program p;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return p;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipe_fds[0]);
  std::string exe = dir + "/Zelbo";
  std::vector<std::string> args = {exe, "--no-browser", "--no-update", "--port", "0"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&p.pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) p.pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  close(pipe_fds[1]);
  p.out = pipe_fds[0];
  std::string console;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (p.pid > 0 && std::chrono::steady_clock::now() < until) {
    pollfd pfd{p.out, POLLIN, 0};
    if (poll(&pfd, 1, 1000) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(p.out, buf, sizeof buf);
    if (n <= 0) break;
    console.append(buf, static_cast<size_t>(n));
    const size_t at = console.find("http://localhost:");
    if (at != std::string::npos && console.find("/app/\n", at) != std::string::npos) {
      p.port = static_cast<uint16_t>(std::stoi(console.substr(at + 17)));
      break;
    }
  }
  return p;
}

// A clean stop, as Ctrl+C makes it: the program writes its client files whole and ends.
void stop(Program& p) {
  if (p.pid > 0) {
    kill(p.pid, SIGINT);
    waitpid(p.pid, nullptr, 0);
  }
  if (p.out >= 0) close(p.out);
  p = Program{};
}

std::string today() { return now_stamp().today; }

// Each kind's request, and the message type of its success.
struct Kind {
  const char* name;
  const char* code;
  json (*body)();
  const char* type;
};

const Kind kKinds[] = {
    {"FB50", "FB50", [] { return json::parse(sim_clients::fb50_body()); }, "S"},
    {"FB70", "FB70",
     [] {
       return json{{"company", "1010"},
                   {"bp", "10200001"},
                   {"tax", "A0"},
                   {"pdate", today()},
                   {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}};
     },
     "S"},
    {"VA01", "VA01",
     [] {
       return json{{"company", "1010"},
                   {"cust", "10200001"},
                   {"items", json::array({{{"mat", "FG201"}, {"qty", 1}}})}};
     },
     "S"},
    {"ME21N", "ME21N",
     [] {
       return json{
           {"supp", "10100001"},
           {"company", "1010"},
           {"items",
            json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 4.5}, {"plant", "1010"}}})}};
     },
     "S"},
    {"MIGO561", "MIGO",
     [] {
       return json{{"mvt", "561"}, {"material", "RM101"}, {"plant", "1010"},
                   {"qty", 5},     {"value", 22.5},       {"pdate", today()}};
     },
     "S"},
};

// The milliseconds of one posting over loopback, -1 when its reply is not the success expected.
double posted_ms(uint16_t port, const Kind& kind) {
  const std::string text = loopback::admin_request(
      port, "POST", std::string("/api/tx/") + kind.code, kind.body().dump());
  const auto t0 = std::chrono::steady_clock::now();
  const std::string reply = loopback::exchange(port, text);
  const auto t1 = std::chrono::steady_clock::now();
  if (loopback::status_of(reply) != 200 ||
      reply.find(std::string("\"type\":\"") + kind.type + "\"") == std::string::npos)
    return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// A folder holding a copy of the program and, in its data folder, the client's file alone.
std::string folder_with_client(const std::string& name, const std::string& file_text) {
  const std::string dir = sim_clients::folder(name);
  std::filesystem::copy_file(ZELBO_BINARY, dir + "/Zelbo");
  std::filesystem::create_directories(dir + "/data");
  std::ofstream(dir + "/data/client-100.json", std::ios::binary) << file_text;
  return dir;
}

// The firsts and the next ones of one kind of start on one client.
struct Times {
  std::vector<double> first, next;
};

// One start on `dir`: once the client is read and the user logged on, the first posting of the
// kind and the next ones, then a clean stop. False when the program did not serve or post.
bool one_start(const std::string& dir, const Kind& kind, Times& t) {
  Program p = start(dir);
  bool ok = p.port != 0 && loopback::one_request(
                               p.port, loopback::admin_request(p.port, "GET", "/api/login")) == 200;
  if (ok) {
    const double f = posted_ms(p.port, kind);
    ok = f >= 0;
    t.first.push_back(f);
    for (int i = 0; ok && i < kNext; ++i) {
      const double n = posted_ms(p.port, kind);
      ok = n >= 0;
      t.next.push_back(n);
    }
  }
  stop(p);
  return ok;
}

void BM_FirstPostingAfterAStart(benchmark::State& st) {
  const State base = sim_clients::read_started("100");
  const std::map<std::string, std::string> files = {
      {"100", sim_clients::file_text("100")},
      {"60y", write_state_json(history::with_history(base, kHistoryYears))}};
  int errors = 0;
  std::map<std::string, std::map<std::string, Times>> times;  // by kind and client
  for (auto _ : st) {
    std::map<std::string, std::string> dirs;
    for (const auto& [client, file] : files) {
      // As a clean stop leaves it: a first start takes the file as it comes and stops cleanly.
      dirs[client] = folder_with_client("first-posting-" + client, file);
      Times ignored;
      if (!one_start(dirs[client], kKinds[0], ignored)) ++errors;
    }
    for (const Kind& kind : kKinds) {
      for (int i = 0; i < kStartsPerKind; ++i) {
        for (const auto& [client, dir] : dirs) {
          if (!one_start(dir, kind, times[kind.name][client])) ++errors;
        }
      }
    }
    for (int i = 0; i < kStartsPerKind; ++i) {
      for (const auto& [client, file] : files) {
        const std::string bare = folder_with_client("first-posting-alone-" + client, file);
        if (!one_start(bare, kKinds[0], times["file_alone_FB50"][client])) ++errors;
      }
    }
  }
  st.counters["errors"] = errors;
  st.counters["large_file_MB"] = static_cast<double>(files.at("60y").size()) / 1e6;
  st.counters["target_large_over_100"] = 1.5;
  std::map<std::string, std::vector<double>> all_firsts;  // by client, of the clean restarts
  for (auto& [kind, by_client] : times) {
    for (auto& [client, t] : by_client) {
      st.counters[kind + "_" + client + "_first_ms"] = median(t.first);
      if (median(t.next) > 0)
        st.counters[kind + "_" + client + "_first_over_next"] = median(t.first) / median(t.next);
      if (kind != "file_alone_FB50")
        all_firsts[client].insert(all_firsts[client].end(), t.first.begin(), t.first.end());
    }
    const double m = median(by_client["100"].first), l = median(by_client["60y"].first);
    if (m > 0) st.counters[kind + "_first_large_over_100"] = l / m;
  }
  if (median(all_firsts["100"]) > 0)
    st.counters["first_large_over_100"] = median(all_firsts["60y"]) / median(all_firsts["100"]);
}
BENCHMARK(BM_FirstPostingAfterAStart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace first_posting
