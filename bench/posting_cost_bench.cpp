// What a posting costs in itself on client 100 (six simulated months at volume M) and on the
// 24-month volume-L client: FB50, VA01 with its credit check, FF67 paying an open invoice and
// F-28 clearing one, each through the users' runner on the client as a start reads it. A
// posting's cost must follow what it posts, not the client's history: the target is each code's
// median on L at most 1.3 times its median on M.
//
// Each posting is made on the newest state of its client and kept, as the store makes every
// change on the snapshot the one before it published; FF67 and F-28 each pay an invoice posted
// just before them, so that every payment meets the same open item in the same place. (Several
// changes made on one snapshot and dropped, as an earlier form of this benchmark made them, is
// a path the program never takes: a change dropped after appending leaves its slot claimed in
// the shared chunk, and each change after it on that snapshot copies the chunk.) The clients take
// turns, round after round, so that what disturbs the machine disturbs both alike; the disk is no
// part of it (commit_bench.cpp measures a change with its flush).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/numbers.h"
#include "figures.h"
#include "history_client.h"
#include "loopback.h"
#include "model/lookups.h"
#include "model/reader.h"
#include "model/writer.h"
#include "registry/run.h"
#include "server/change_log.h"
#include "sim_clients.h"

namespace {

using figures::median;
using nlohmann::json;

// A named customer of both clients, with a credit limit, so that VA01 checks its credit.
constexpr const char* kCustomer = "10200001";
constexpr double kInvoice = 1234.56;
// A round posts five entries of each client: the rounds meet the journal's last chunk at every
// fill, several times over.
constexpr int kRounds = 2 * RecordList<JDoc>::kChunk;

// A client as the program holds it after a start, read from its file with its counters raised.
// Its journal is filled up to the end of a chunk, so that the postings meet the journal's chunks
// at the same fill on both clients: what a chunk costs to copy depends on its entries, not on the
// journal's length.
struct Client {
  State state;
  User user;
  std::string today;
};

// Runs `code` on the client and keeps its change. The microseconds of the run and of the change
// log's entry, which the store writes of every change; -1 when it failed. The state it replaces
// is destroyed after the clock stops, as the store drops a snapshot outside the request that
// replaced it.
double timed(Client& c, const char* code, const json& params, TxResult* result = nullptr) {
  ClientSession session{c.state, std::nullopt};
  const Stamp at = now_stamp();
  auto t0 = std::chrono::steady_clock::now();
  Result<TxRun> r = run_transaction(session, c.user, code, params, c.today, at.now);
  if (!r || !r->committed) return -1;
  benchmark::DoNotOptimize(change_entry(c.state, *session.next));
  auto t1 = std::chrono::steady_clock::now();
  c.state = std::move(*session.next);
  if (result) *result = std::move(r->result);
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

// Of each code, the medians of its times under `us[code + a.key]` and `us[code + b.key]`, printed
// as `code + a.counter` and `code + b.counter`, and the first over the second as `code + ratio`.
struct Side {
  const char* key;
  const char* counter;
};
void medians_and_ratio(benchmark::State& st, std::map<std::string, std::vector<double>>& us,
                       std::initializer_list<const char*> codes, Side a, Side b,
                       const char* ratio) {
  for (const char* code : codes) {
    const std::string c = code;
    const double of = median(us[c + a.key]), against = median(us[c + b.key]);
    st.counters[c + a.counter] = of;
    st.counters[c + b.counter] = against;
    if (against > 0) st.counters[c + ratio] = of / against;
  }
}

json sales_order() {
  return {{"company", "1010"},
          {"cust", kCustomer},
          {"items", json::array({{{"mat", "FG201"}, {"qty", 1}}})}};
}

json customer_invoice(const std::string& today, const char* customer, double amount) {
  return {{"company", "1010"},
          {"bp", customer},
          {"tax", "A0"},
          {"pdate", today},
          {"lines", json::array({{{"gl", "41000000"}, {"amt", amount}}})}};
}

// The number of a new open invoice of the customer, or "" when it could not be posted.
std::string invoice(Client& c) {
  return timed(c, "FB70", customer_invoice(c.today, kCustomer, kInvoice)) < 0
             ? std::string()
             : c.state.journal.back().doc;
}

Client started(State read) {
  Client c{std::move(read), {}, now_stamp().today};
  const User* admin = find<User>(std::as_const(c.state), "ADMIN");
  if (admin == nullptr) std::abort();
  c.user = *admin;
  const json fb50 = json::parse(sim_clients::fb50_body());
  while (c.state.journal.size() % RecordList<JDoc>::kChunk != 0) {
    if (timed(c, "FB50", fb50) < 0) std::abort();
  }
  // A client in use has taken an order since its start, and with it indexed its sales orders.
  if (timed(c, "VA01", sales_order()) < 0) std::abort();
  return c;
}

void BM_PostingCostLOverM(benchmark::State& st) {
  const char* kinds[] = {"100", "L"};
  std::map<std::string, Client> clients;
  for (const char* kind : kinds) clients.emplace(kind, started(sim_clients::read_started(kind)));
  const json fb50 = json::parse(sim_clients::fb50_body());
  std::map<std::string, std::vector<double>> us;  // by code and kind
  int errors = 0;
  for (auto _ : st) {
    for (int round = 0; round < kRounds; ++round) {
      for (const char* kind : kinds) {
        Client& c = clients.at(kind);
        auto measure = [&](const char* code, const json& params) {
          const double t = timed(c, code, params);
          if (t < 0)
            ++errors;
          else
            us[std::string(code) + "_" + kind].push_back(t);
        };
        measure("FB50", fb50);
        measure("VA01", sales_order());
        const std::string paid = invoice(c);
        measure("FF67", {{"company", "1010"},
                         {"date", c.today},
                         {"lines", json::array({{{"amt", kInvoice}, {"ref", paid}}})}});
        const std::string cleared = invoice(c);
        measure("F-28", {{"company", "1010"},
                         {"bp", kCustomer},
                         {"pdate", c.today},
                         {"docs", cleared},
                         {"amount", kInvoice}});
      }
    }
  }
  st.counters["errors"] = errors;
  st.counters["target_L_over_M"] = 1.3;
  medians_and_ratio(st, us, {"FB50", "VA01", "FF67", "F-28"}, {"_L", "_L_p50_us"},
                    {"_100", "_M_p50_us"}, "_L_over_M");
}
BENCHMARK(BM_PostingCostLOverM)->Iterations(1)->Unit(benchmark::kMillisecond);

// F-28 receiving one euro of a customer against all its open items, on client 100: once after
// 2,000 such partial payments (each leaves one more open item beside the invoice it pays), once
// of a customer that holds no open item but the invoice posted just before. A part of everything
// open is read from the sums kept of the partner's open lines, so the posting reads neither the
// items it leaves open nor copies or compares the entries that hold them. Target: as a user posts
// it, over loopback HTTP on the client read from its file with the change flushed, the first at
// most 1.3 times the second, medians of the same run. The same postings in themselves (the run
// and the change log's entry, no disk) are printed beside it.
constexpr const char* kPaidOften = "10200001";
constexpr const char* kPaidOnce = "10200002";
constexpr int kPartialPayments = 2000;

json partial_receipt(const std::string& today, const char* customer) {
  return {{"company", "1010"}, {"bp", customer},   {"pdate", today},
          {"docs", ""},        {"amount", "1.00"}, {"text", "G"}};
}
// Clears whatever the customer has open.
json settlement(const std::string& today, const char* customer) {
  return {{"company", "1010"}, {"bp", customer}, {"pdate", today}, {"docs", ""}};
}
// The milliseconds of one posting over loopback, -1 when its reply is not the one expected.
double posted_ms(uint16_t port, const char* code, const json& body, const char* type) {
  const std::string text =
      loopback::admin_request(port, "POST", std::string("/api/tx/") + code, body.dump());
  auto t0 = std::chrono::steady_clock::now();
  const std::string reply = loopback::exchange(port, text);
  auto t1 = std::chrono::steady_clock::now();
  if (loopback::status_of(reply) != 200 ||
      reply.find(std::string("\"type\":\"") + type + "\"") == std::string::npos)
    return -1;
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void BM_PartialPaymentsOfOneCustomer(benchmark::State& st) {
  Client c = started(sim_clients::read_started("100"));
  const std::string& today = c.today;
  (void)timed(c, "F-28", settlement(today, kPaidOnce));
  if (timed(c, "FB70", customer_invoice(today, kPaidOften, 1e6)) < 0) std::abort();
  for (int i = 0; i < kPartialPayments; ++i) {
    if (timed(c, "F-28", partial_receipt(today, kPaidOften)) < 0) std::abort();
  }
  std::map<std::string, std::vector<double>> t;
  int errors = 0;
  auto keep = [&](const std::string& name, double v) {
    if (v < 0)
      ++errors;
    else
      t[name].push_back(v);
  };
  auto in_process = [&] {
    for (int round = 0; round < kRounds; ++round) {
      keep("often_us", timed(c, "F-28", partial_receipt(today, kPaidOften)));
      if (timed(c, "FB70", customer_invoice(today, kPaidOnce, kInvoice)) < 0) ++errors;
      keep("once_us", timed(c, "F-28", partial_receipt(today, kPaidOnce)));
      if (timed(c, "F-28", settlement(today, kPaidOnce)) < 0) ++errors;
    }
  };
  in_process();
  const std::string dir = sim_clients::folder("partial-payments");
  std::ofstream(dir + "/client-100.json", std::ios::binary) << write_state_json(c.state);
  const uint16_t port = loopback::serve(make_app_ctx(dir, ""));
  if (port == 0 || posted_ms(port, "FB50", json::parse(sim_clients::fb50_body()), "S") < 0) {
    st.SkipWithError("the client does not post");
    return;
  }
  for (auto _ : st) {
    for (int round = 0; round < kRounds; ++round) {
      keep("often_ms", posted_ms(port, "F-28", partial_receipt(today, kPaidOften), "W"));
      if (posted_ms(port, "FB70", customer_invoice(today, kPaidOnce, kInvoice), "S") < 0) ++errors;
      keep("once_ms", posted_ms(port, "F-28", partial_receipt(today, kPaidOnce), "W"));
      if (posted_ms(port, "F-28", settlement(today, kPaidOnce), "S") < 0) ++errors;
    }
  }
  st.counters["errors"] = errors;
  st.counters["target_often_over_once"] = 1.3;
  for (const char* name : {"often_ms", "once_ms", "often_us", "once_us"})
    st.counters[std::string(name) + "_p50"] = median(t[name]);
  if (median(t["once_ms"]) > 0)
    st.counters["often_over_once"] = median(t["often_ms"]) / median(t["once_ms"]);
  if (median(t["once_us"]) > 0)
    st.counters["in_itself_often_over_once"] = median(t["often_us"]) / median(t["once_us"]);
}
BENCHMARK(BM_PartialPaymentsOfOneCustomer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The postings that name a partner, on client 100: for a partner that holds 25,000 open items of
// each side (invoices of a customer and of a supplier both) and for a fresh one, each created by
// BP with both roles and a credit limit. VA01 checks the customer's credit against the sums kept
// of its open lines; F-28 and F-53 pay one invoice posted just before them, named by its number,
// which the index of entries by number finds; FB08 reverses such a payment, which opens the
// invoice again, and tells the journal's index so rather than dropping it. Each partner's postings
// follow what they change, not what the partner holds open: the target is each code's median for
// the partner with many items at most 1.5 times its median for the fresh one, in the same run.
constexpr int kManyOpenItems = 25000;

json new_partner(const char* id) {
  return {{"id", id}, {"name", id}, {"cust", true}, {"supp", true}, {"credit_limit", 1e12}};
}
json supplier_invoice(const std::string& today, const char* supplier) {
  return {{"company", "1010"},
          {"bp", supplier},
          {"tax", "V0"},
          {"pdate", today},
          {"lines", json::array({{{"gl", "63000000"}, {"amt", 0.01}, {"cc", "10101101"}}})}};
}
json payment_of(const std::string& today, const char* bp, const std::string& doc) {
  return {{"company", "1010"}, {"bp", bp}, {"pdate", today}, {"docs", doc}};
}

void BM_PartnerWithManyOpenItems(benchmark::State& st) {
  Client c = started(sim_clients::read_started("100"));
  const std::string& today = c.today;
  constexpr const char* kMany = "MANYITEMS";
  constexpr const char* kFresh = "FRESHBP";
  for (const char* id : {kMany, kFresh}) {
    if (timed(c, "BP", new_partner(id)) < 0) std::abort();
  }
  for (int i = 0; i < kManyOpenItems; ++i) {
    if (timed(c, "FB70", customer_invoice(today, kMany, 1)) < 0 ||
        timed(c, "FB60", supplier_invoice(today, kMany)) < 0)
      std::abort();
  }
  std::map<std::string, std::vector<double>> us;
  int errors = 0;
  for (auto _ : st) {
    for (int round = 0; round < kRounds; ++round) {
      for (const char* bp : {kMany, kFresh}) {
        const std::string who = bp == kMany ? "_many_us" : "_fresh_us";
        auto measure = [&](const char* code, const json& params) {
          const double t = timed(c, code, params);
          if (t < 0)
            ++errors;
          else
            us[code + who].push_back(t);
        };
        auto posted = [&](const char* code, const json& params) {
          if (timed(c, code, params) < 0) ++errors;
          return c.state.journal.back().doc;
        };
        measure("VA01", {{"company", "1010"},
                         {"cust", bp},
                         {"items", json::array({{{"mat", "FG201"}, {"qty", 1}}})}});
        measure("F-28", payment_of(today, bp, posted("FB70", customer_invoice(today, bp, 1))));
        measure("F-53", payment_of(today, bp, posted("FB60", supplier_invoice(today, bp))));
        const std::string invoice = posted("FB70", customer_invoice(today, bp, 1));
        measure("FB08", {{"doc", posted("F-28", payment_of(today, bp, invoice))}});
      }
    }
  }
  st.counters["errors"] = errors;
  st.counters["open_items_of_each_side"] = kManyOpenItems;
  st.counters["target_many_over_fresh"] = 1.5;
  medians_and_ratio(st, us, {"VA01", "F-28", "F-53", "FB08"}, {"_many_us", "_many_us"},
                    {"_fresh_us", "_fresh_us"}, "_many_over_fresh");
}
BENCHMARK(BM_PartnerWithManyOpenItems)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Every kind of posting a course makes, each on the newest state of its client and kept: on client
// 100 and on client 100 with its history repeated over 60 earlier years (history_client.h), as a
// start reads each. The chains go as users run them (an invoice and its payment, an order, its
// receipt and its invoice, a sales order, its delivery with goods issue and its billing document),
// round after round, the clients taking turns. A posting reaches what it does not change through
// the indexes kept with the client, so its cost follows what it changes: the target is each
// kind's median on the large client at most 1.5 times its median on client 100.
constexpr int kHistoryYears = 60;
constexpr int kChainRounds = 64;
constexpr const char* kSupplier = "10100001";
constexpr const char* kKinds[] = {"FB50", "FB60", "F-53",  "FB70", "F-28",    "ME21N",  "MIGO101",
                                  "MIRO", "VA01", "VL01N", "VF01", "MIGO561", "MIGO201"};

// The id of the first link of that kind, "" when there is none.
std::string link(const TxResult& r, std::string_view kind) {
  for (const DocLink& d : r.docs) {
    if (d.kind == kind) return d.id;
  }
  return "";
}

// A cost center of the company, for the postings that need one.
std::string cost_center(const State& s) {
  for (const CostCenter& cc : s.ccs) {
    if (cc.company == "1010") return cc.id;
  }
  return s.ccs.empty() ? std::string() : s.ccs.front().id;
}

void BM_PostingKindsOn60TimesTheHistory(benchmark::State& st) {
  const State base = sim_clients::read_started("100");
  std::map<std::string, Client> clients;
  clients.emplace("100", started(base));
  clients.emplace("60y", started(sim_clients::started_from(
                             write_state_json(history::with_history(base, kHistoryYears)))));
  const std::string cc = cost_center(base);
  std::map<std::string, std::vector<double>> us;
  std::map<std::string, int> errors;
  for (auto _ : st) {
    for (int round = 0; round < kChainRounds; ++round) {
      for (const char* kind : {"100", "60y"}) {
        Client& c = clients.at(kind);
        const std::string& today = c.today;
        TxResult r;
        auto measure = [&](const char* name, const char* code, const json& params) {
          r = TxResult{};
          const double t = timed(c, code, params, &r);
          if (t < 0)
            ++errors[name];
          else
            us[std::string(name) + "_" + kind].push_back(t);
        };
        measure("FB50", "FB50", json::parse(sim_clients::fb50_body()));
        measure("FB60", "FB60",
                {{"company", "1010"},
                 {"bp", kSupplier},
                 {"tax", "V0"},
                 {"pdate", today},
                 // Small, as the funds center's budget of the expense is.
                 {"lines", json::array({{{"gl", "63000000"}, {"amt", 1}, {"cc", cc}}})}});
        measure("F-53", "F-53",
                {{"company", "1010"},
                 {"bp", kSupplier},
                 {"pdate", today},
                 {"docs", c.state.journal.back().doc}});
        measure("FB70", "FB70", customer_invoice(today, kCustomer, kInvoice));
        measure("F-28", "F-28",
                {{"company", "1010"},
                 {"bp", kCustomer},
                 {"pdate", today},
                 {"docs", c.state.journal.back().doc}});
        measure(
            "ME21N", "ME21N",
            {{"supp", kSupplier},
             {"company", "1010"},
             {"items",
              json::array({{{"mat", "RM101"}, {"qty", 10}, {"price", 4.5}, {"plant", "1010"}}})}});
        const std::string po = link(r, "PO");
        measure("MIGO101", "MIGO", {{"mvt", "101"}, {"po", po}, {"pdate", today}});
        measure("MIRO", "MIRO",
                {{"po", po},
                 {"pdate", today},
                 {"ref", "FT1"},
                 {"items", json::array({{{"item", "10"}, {"qty", 10}, {"amount", 45}}})}});
        measure("VA01", "VA01", sales_order());
        const std::string so = link(r, "SO");
        measure("VL01N", "VL01N", {{"so", so}, {"pgi", true}, {"pdate", today}});
        measure("VF01", "VF01", {{"dlv", link(r, "DLV")}, {"pdate", today}});
        measure("MIGO561", "MIGO",
                {{"mvt", "561"},
                 {"material", "RM101"},
                 {"plant", "1010"},
                 {"qty", 5},
                 {"value", 22.5},
                 {"pdate", today}});
        measure("MIGO201", "MIGO",
                {{"mvt", "201"},
                 {"material", "RM101"},
                 {"plant", "1010"},
                 {"qty", 1},
                 {"cc", cc},
                 {"pdate", today}});
      }
    }
  }
  st.counters["target_large_over_100"] = 1.5;
  st.counters["journal_entries_large"] =
      static_cast<double>(clients.at("60y").state.journal.size());
  double worst = 0;
  int failed = 0;
  for (const char* name : kKinds) {
    const std::string n = name;
    failed += errors[n];
    const double m = median(us[n + "_100"]), l = median(us[n + "_60y"]);
    st.counters[n + "_100_us"] = m;
    st.counters[n + "_large_us"] = l;
    if (m > 0) {
      st.counters[n + "_large_over_100"] = l / m;
      worst = std::max(worst, l / m);
    }
  }
  st.counters["errors"] = failed;
  st.counters["worst_large_over_100"] = worst;
}
BENCHMARK(BM_PostingKindsOn60TimesTheHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
