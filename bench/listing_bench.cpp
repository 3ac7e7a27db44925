// The client listing (GET /api/clients, which needs no logon) over a data folder holding ten
// client files of the 24-month volume-L client, about 4 MB each, none of them loaded. The first
// listing reads each file for its client's name; a repeated one must not read any again (at most
// 5 ms), and after one file changes, only that one is read again: about a tenth of the first. The
// listing counts the clients it shows without the name their file gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loopback.h"
#include "sim_clients.h"

namespace {

using namespace std::chrono_literals;

// The time of one listing; `*unnamed` counts the clients of the folder it listed without the name
// their file gives.
double listing_ms(uint16_t port, const std::string& text, int* unnamed) {
  auto t0 = std::chrono::steady_clock::now();
  std::string reply = loopback::exchange(port, text);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  size_t body = reply.find("\r\n\r\n");
  if (loopback::status_of(reply) != 200 || body == std::string::npos) std::abort();
  auto list = nlohmann::json::parse(reply.substr(body + 4));
  *unnamed = 0;
  for (const auto& c : list["clients"])
    if (c["client"] != "100" && c["name"] != "Zelbo 100") ++*unnamed;
  return ms;
}

void BM_ListingUnloadedClients(benchmark::State& st) {
  std::string dir = sim_clients::folder("listing");
  const std::string& file = sim_clients::file_text("L");
  for (int n = 201; n <= 210; ++n)
    std::ofstream(dir + "/client-" + std::to_string(n) + ".json", std::ios::binary) << file;
  uint16_t port = loopback::serve(make_app_ctx(dir, ""));
  std::string text = "GET /api/clients HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                     "\r\nContent-Length: 0\r\n\r\n";
  double first = 0;
  std::vector<double> repeated, after_change;
  int unnamed = 0;
  for (auto _ : st) {
    first = listing_ms(port, text, &unnamed);
    for (int i = 0; i < 50; ++i) repeated.push_back(listing_ms(port, text, &unnamed));
    // One file after another changes its time, the others stay as they were read. Only the time
    // moves, so that the figure is the listing's reading of one file and not the disk's writing
    // back of a file just written.
    for (int n = 201; n <= 205; ++n) {
      std::filesystem::path f = dir + "/client-" + std::to_string(n) + ".json";
      std::filesystem::last_write_time(f, std::filesystem::last_write_time(f) + 5s);
      after_change.push_back(listing_ms(port, text, &unnamed));
    }
  }
  std::sort(repeated.begin(), repeated.end());
  std::sort(after_change.begin(), after_change.end());
  double one_changed = after_change[after_change.size() / 2];
  st.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  st.counters["first_ms"] = first;
  st.counters["repeated_p50_ms"] = repeated[repeated.size() / 2];
  st.counters["repeated_max_ms"] = repeated.back();
  st.counters["one_changed_p50_ms"] = one_changed;
  st.counters["first_over_repeated"] = first / repeated[repeated.size() / 2];
  st.counters["first_over_one_changed"] = first / one_changed;
  st.counters["listed_without_name"] = unnamed;
}
BENCHMARK(BM_ListingUnloadedClients)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
