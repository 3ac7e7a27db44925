// The client listing (GET /api/clients, which needs no logon) over a data folder holding ten
// client files of the 24-month volume-L client, about 4 MB each, none of them loaded. The first
// listing reads each file for its client's name; a repeated one must not read any again (at most
// 5 ms), and after one file changes, only that one is read again: about a tenth of the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loopback.h"
#include "sim_clients.h"

namespace {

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
  double first = 0, after_change = 0;
  std::vector<double> repeated;
  int unnamed = 0;
  for (auto _ : st) {
    first = listing_ms(port, text, &unnamed);
    for (int i = 0; i < 50; ++i) repeated.push_back(listing_ms(port, text, &unnamed));
    // A file that changes grows by a byte; the others stay as they were read.
    std::ofstream(dir + "/client-205.json", std::ios::binary | std::ios::app) << ' ';
    after_change = listing_ms(port, text, &unnamed);
  }
  std::sort(repeated.begin(), repeated.end());
  st.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  st.counters["first_ms"] = first;
  st.counters["repeated_p50_ms"] = repeated[repeated.size() / 2];
  st.counters["repeated_max_ms"] = repeated.back();
  st.counters["one_changed_ms"] = after_change;
  st.counters["first_over_repeated"] = first / repeated[repeated.size() / 2];
  st.counters["first_over_one_changed"] = first / after_change;
  st.counters["listed_without_name"] = unnamed;
}
BENCHMARK(BM_ListingUnloadedClients)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
