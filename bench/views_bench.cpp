// The home page's figures and the document display on the benchmark client (20,000 journal
// entries, 2,000 purchase orders with their receipts, 2,000 sales orders, here each with its
// delivery, goods issue and billing document): GET /api/kpi and GET /api/doc of each kind, in
// process and over loopback HTTP one request at a time through the real listener, store and
// dispatcher. A view reads the shared snapshot, so a request costs one pass over the lists it
// reads; the loopback figures give the median and the 99th percentile and count the replies that
// were not a 200, beside a ping's for the cost of the connection itself.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "../tests/support/credentials.h"
#include "bench_client.h"
#include "docs/document.h"
#include "loopback.h"
#include "model/writer.h"
#include "reports/kpis.h"
#include "seed/client.h"
#include "util/password.h"

namespace {

constexpr int kRequests = 200;

const State& views_client() {
  static const State s = [] {
    State c = bench_client();
    auto made = create_client(nlohmann::json{{"client", "100"}, {"mode", "empty"}}, "2025-03-14");
    if (!made) std::abort();
    c.users = made->users;
    c.csrf = made->csrf;
    c.gl.insert(c.gl.end(), made->gl.begin(), made->gl.end());
    c.materials = {{"RM100", "Lamiera", "ROH", "KG", "V", 0, 12.5, 0, "3000", "YB110", ""},
                   {"FG100", "Pompa", "FERT", "PZ", "S", 60, 0, 99.9, "7920", "YB110", ""}};
    c.stock = {{"RM100", "1010", "0001", 4000}, {"FG100", "1010", "0001", 120}};
    // Each sales order delivered, issued and billed, its revenue entry one of the journal's.
    for (size_t i = 0; i < c.sos.size(); ++i) {
      const So& so = c.sos[i];
      Dlv d{std::to_string(80000000 + i), so.id, "2025-03-01", std::to_string(4900000000 + i),
            std::to_string(90000000 + i), {}};
      d.items.push_back({"10", "10", "FG100", 3, "1010", "0001"});
      MatDoc gi;
      gi.id = d.pgi_doc;
      gi.year = 2025;
      gi.date = "2025-03-01";
      gi.mvt = "601";
      gi.fi_doc = "1010/" + c.journal[i * 3].doc;
      gi.items.push_back({"FG100", "1010", "0001", -3, -180, "", "", "", "", d.id, ""});
      Bill b;
      b.id = d.bill;
      b.dlv = d.id;
      b.so = so.id;
      b.cust = so.cust;
      b.company = "1010";
      b.date = "2025-03-02";
      b.net = 299.7;
      b.tax = 65.93;
      b.fi_doc = "1010/" + c.journal[i * 3 + 3].doc;
      b.items.push_back({"10", "FG100", 3, 299.7, 65.93});
      c.dlvs.push_back(std::move(d));
      c.matdocs.push_back(std::move(gi));
      c.bills.push_back(std::move(b));
    }
    c.orders.push_back({"400001",
                        "IO",
                        "Fiera",
                        "1010",
                        "",
                        "YB110",
                        "",
                        "REL",
                        "",
                        "",
                        0,
                        0,
                        0,
                        {},
                        {},
                        "2025-01-02"});
    c.assets.push_back({"100001",
                        "3000",
                        "Pressa",
                        "1010",
                        "2025-01-02",
                        "1101",
                        12000,
                        300,
                        120,
                        {},
                        false,
                        "",
                        ""});
    return c;
  }();
  return s;
}

// Middle documents: a scan that stops at the first match pays half of its list.
struct Target {
  const char* kind;
  std::string key;
};
Target target(const std::string& name) {
  const State& s = views_client();
  const size_t mid = s.sos.size() / 2;
  if (name == "PO") return {"PO", s.pos[mid].id};
  if (name == "MD") return {"MD", s.matdocs[mid].id};
  if (name == "SO") return {"SO", s.sos[mid].id};
  if (name == "DLV") return {"DLV", s.dlvs[mid].id};
  if (name == "BILL") return {"BILL", s.bills[mid].id};
  if (name == "BP") return {"BP", s.bps[s.bps.size() / 2].id};
  if (name == "ORD") return {"ORD", "400001"};
  if (name == "MAT") return {"MAT", "FG100"};
  if (name == "AS") return {"AS", "100001"};
  const JDoc& e = s.journal[s.journal.size() / 2];
  return {"JE", e.company + "/" + e.doc};
}

void BM_DocInProcess(benchmark::State& st, std::string name) {
  const Target t = target(name);  // builds the client before the clock runs
  size_t bytes = 0;
  for (auto _ : st) {
    Result<nlohmann::json> d = display_document(views_client(), t.kind, t.key, "2025-03-14");
    if (!d) st.SkipWithError(d.error().c_str());
    bytes = d ? d->dump().size() : 0;
    benchmark::DoNotOptimize(d);
  }
  st.counters["reply_kB"] = static_cast<double>(bytes) / 1e3;
}
BENCHMARK_CAPTURE(BM_DocInProcess, JE, std::string("JE"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocInProcess, PO, std::string("PO"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocInProcess, SO, std::string("SO"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocInProcess, BP, std::string("BP"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DocInProcess, AS, std::string("AS"))->Unit(benchmark::kMicrosecond);

void BM_KpisInProcess(benchmark::State& st) {
  const State& s = views_client();  // built before the clock runs
  for (auto _ : st) benchmark::DoNotOptimize(build_kpis(s, "2025-03-15"));
}
BENCHMARK(BM_KpisInProcess)->Unit(benchmark::kMicrosecond);

// One server for every loopback figure, on a data folder of its own.
uint16_t port() {
  static const uint16_t p = [] {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zelbo-bench-views-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "client-100.json", std::ios::binary) << write_state_json(views_client());
    return loopback::serve(make_app_ctx(dir.string(), ""));
  }();
  return p;
}

void BM_OverLoopback(benchmark::State& st, std::string name) {
  const uint16_t p = port();
  if (p == 0) {
    st.SkipWithError("no port");
    return;
  }
  std::string path = name == "PING" ? "/api/ping" : "/api/kpi";
  if (name != "KPI" && name != "PING") {
    const Target t = target(name);
    path = std::string("/api/doc/") + t.kind + "/" + t.key;
  }
  const std::string text = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p) +
                           "\r\nAuthorization: " + credentials::basic("STUDENT", kInitialPassword) +
                           "\r\n\r\n";
  // The first request loads the client and verifies the password, which later ones remember.
  if (loopback::one_request(p, text) != 200) {
    st.SkipWithError("the first read failed");
    return;
  }
  loopback::Load load;
  for (auto _ : st) load = loopback::run(p, text, 1, kRequests);
  st.counters["median_ms"] = load.at(0.5);
  st.counters["p99_ms"] = load.at(0.99);
  st.counters["errors"] = load.errors;
}
// The floor of every figure below: a reply that reads nothing of the client.
BENCHMARK_CAPTURE(BM_OverLoopback, PING, std::string("PING"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, KPI, std::string("KPI"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, JE, std::string("JE"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, PO, std::string("PO"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, MD, std::string("MD"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, SO, std::string("SO"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, DLV, std::string("DLV"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, BILL, std::string("BILL"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, ORD, std::string("ORD"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, MAT, std::string("MAT"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, BP, std::string("BP"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OverLoopback, AS, std::string("AS"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
