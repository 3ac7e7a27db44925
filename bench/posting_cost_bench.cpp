// What a posting costs in itself on client 100 (six simulated months at volume M) and on the
// 24-month volume-L client: FB50, VA01 with its credit check, FF67 paying an open invoice and
// F-28 clearing one, each through the users' runner on the client as a start reads it. A
// posting's cost must follow what it posts, not the client's history: the target is each code's
// median on L at most 1.3 times its median on M.
//
// Each code runs on the client as it stands and its change is dropped, so that every posting
// meets the same partner with the same history; between rounds the client moves on by one
// committed FB50, so that the postings meet the journal's last chunk at every fill and its index
// at every stage, as a client in use does. The clients take turns, round after round, so that
// what disturbs the machine disturbs both alike; the disk is no part of it (commit_bench.cpp
// measures a change with its flush).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/numbers.h"
#include "model/lookups.h"
#include "model/reader.h"
#include "registry/run.h"
#include "sim_clients.h"

namespace {

using nlohmann::json;

// A named customer of both clients, with a credit limit, so that VA01 checks its credit.
constexpr const char* kCustomer = "10200001";
constexpr double kInvoice = 1234.56;
// Two rounds for each fill of the journal's last chunk.
constexpr int kRounds = 2 * RecordList<JDoc>::kChunk;

// A client as the program holds it after a start, read from its file with its counters raised,
// and the open invoice its FF67 and F-28 pay. The invoice opens a chunk of the journal, filled
// up by the postings between rounds, so that the chunk its clearing copies holds the same entries
// on both clients: what a chunk costs to copy depends on its entries, not on the journal's length.
struct Client {
  State state;
  User user;
  std::string today;
  std::string invoice;
};

// Runs `code` on the client; `keep` commits the change. The microseconds of the run, -1 when it
// failed. A dropped change is destroyed after the clock stops, as the store drops a snapshot
// outside the request that replaced it.
double timed(Client& c, const char* code, const json& params, bool keep) {
  ClientSession session{c.state, std::nullopt};
  const Stamp at = now_stamp();
  auto t0 = std::chrono::steady_clock::now();
  Result<TxRun> r = run_transaction(session, c.user, code, params, c.today, at.now);
  auto t1 = std::chrono::steady_clock::now();
  if (!r || !r->committed) return -1;
  if (keep) c.state = std::move(*session.next);
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

json sales_order() {
  return {{"company", "1010"},
          {"cust", kCustomer},
          {"items", json::array({{{"mat", "FG201"}, {"qty", 1}}})}};
}

Client started(const std::string& kind) {
  Result<State> read = read_state(sim_clients::file_text(kind));
  if (!read) std::abort();
  Client c{std::move(*read), {}, now_stamp().today, {}};
  raise_counters(c.state);
  const User* admin = find<User>(std::as_const(c.state), "ADMIN");
  if (admin == nullptr) std::abort();
  c.user = *admin;
  const json fb50 = json::parse(sim_clients::fb50_body());
  while (c.state.journal.size() % RecordList<JDoc>::kChunk != 0) {
    if (timed(c, "FB50", fb50, true) < 0) std::abort();
  }
  const json invoice = {{"company", "1010"},
                        {"bp", kCustomer},
                        {"tax", "A0"},
                        {"pdate", c.today},
                        {"lines", json::array({{{"gl", "41000000"}, {"amt", kInvoice}}})}};
  if (timed(c, "FB70", invoice, true) < 0) std::abort();
  c.invoice = c.state.journal.back().doc;
  // A client in use has taken an order since its start, and with it indexed its sales orders.
  if (timed(c, "VA01", sales_order(), true) < 0) std::abort();
  return c;
}

double p50(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PostingCostLOverM(benchmark::State& st) {
  const char* kinds[] = {"100", "L"};
  std::map<std::string, Client> clients;
  for (const char* kind : kinds) clients.emplace(kind, started(kind));
  const json fb50 = json::parse(sim_clients::fb50_body());
  std::map<std::string, std::vector<double>> us;  // by code and kind
  int errors = 0;
  for (auto _ : st) {
    for (int round = 0; round < kRounds; ++round) {
      for (const char* kind : kinds) {
        Client& c = clients.at(kind);
        const std::pair<const char*, json> runs[] = {
            {"FB50", fb50},
            {"VA01", sales_order()},
            {"FF67",
             {{"company", "1010"},
              {"date", c.today},
              {"lines", json::array({{{"amt", kInvoice}, {"ref", c.invoice}}})}}},
            {"F-28",
             {{"company", "1010"},
              {"bp", kCustomer},
              {"pdate", c.today},
              {"docs", c.invoice},
              {"amount", kInvoice}}},
        };
        for (const auto& [code, params] : runs) {
          const double t = timed(c, code, params, false);
          if (t < 0)
            ++errors;
          else
            us[std::string(code) + "_" + kind].push_back(t);
        }
        if (timed(c, "FB50", fb50, true) < 0) ++errors;
      }
    }
  }
  st.counters["errors"] = errors;
  st.counters["target_L_over_M"] = 1.3;
  for (const char* code : {"FB50", "VA01", "FF67", "F-28"}) {
    const std::string c = code;
    const double m = p50(us[c + "_100"]), l = p50(us[c + "_L"]);
    st.counters[c + "_M_p50_us"] = m;
    st.counters[c + "_L_p50_us"] = l;
    if (m > 0) st.counters[c + "_L_over_M"] = l / m;
  }
}
BENCHMARK(BM_PostingCostLOverM)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
