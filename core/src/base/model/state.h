// State: all data of one client. Readers share one immutable snapshot of it without a copy; a
// change works on one copy (`clone_state`), and a successful change replaces the whole value. The
// record lists are RecordLists, so a copy shares their chunks with the original until it writes
// them.
//
// The member order is the key order of the client file; `fields` lists it once for the writer
// and the reader, so members and `fields` change together.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/controlling.h"
#include "model/indexes.h"
#include "model/journal.h"
#include "model/logistics.h"
#include "model/record_list.h"
#include "model/records.h"

// The journal's actuals per funds center, commitment item and fiscal year: the lines of entries
// posted to all ledgers (ledger "") that name both, summed in journal order over the first
// `entries` entries. The posting engine extends it as it appends (engine/funds.h), so the
// availability control of a long simulation never rescans the journal; readers add whatever
// entries it does not cover yet, so a State built or loaded without it still answers correctly.
// It is derived from the journal and not part of the client file.
struct FundsKey {
  std::string fc;
  std::string ci;
  int32_t year = 0;
  auto operator<=>(const FundsKey&) const = default;
};

struct FundsActuals {
  std::map<FundsKey, double> sums;
  size_t entries = 0;
  // Two States with equal journals are equal, whatever either has summed so far.
  bool operator==(const FundsActuals&) const { return true; }
};

struct State {
  // Copying, destroying and comparing a State instantiates the same for every record kind: done
  // once, in state.cpp, rather than in every file that holds or compares a client.
  State();
  State(const State&);
  State(State&&) noexcept;
  State& operator=(const State&);
  State& operator=(State&&) noexcept;
  ~State();

  uint32_t version = 0;
  std::string client;
  std::string client_name;
  std::string created;
  std::vector<std::string> modules;
  RecordList<Company> companies;  // the first one is the default company of most transactions
  RecordList<User> users;
  RecordList<GlAccount> gl;
  RecordList<Bp> bps;
  RecordList<Material> materials;
  RecordList<Stock> stock;
  RecordList<CostCenter> ccs;
  RecordList<ProfitCenter> pcs;
  RecordList<ActType> acts;
  RecordList<ActRate> rates;
  RecordList<Order> orders;
  RecordList<PlanLine> plan;
  RecordList<Cycle> cycles;
  RecordList<Asset> assets;
  RecordList<AssetClass> asset_classes;
  RecordList<JDoc> journal;
  RecordList<Pr> prs;
  RecordList<Po> pos;
  RecordList<MatDoc> matdocs;
  RecordList<So> sos;
  RecordList<Dlv> dlvs;
  RecordList<Bill> bills;
  RecordList<Bom> boms;
  RecordList<Routing> routings;
  RecordList<FundsCenter> fcs;
  RecordList<FmBudget> budget;
  RecordList<FmCommit> commits;
  RecordList<Employee> employees;
  RecordList<Payroll> payrolls;
  RecordList<DunNotice> dunning;
  RecordList<PeriodCtl> periods;
  RecordList<Fx> fx;
  // Range key -> last number handed out. std::map keeps the keys in byte order, the order the
  // file needs.
  std::map<std::string, uint64_t> numbers;
  std::string csrf;
  RecordList<LogEntry> log;    // oldest first, at most 400 entries
  FundsActuals funds_actuals;  // derived from `journal`; not in `fields`
  JournalIndex journal_index;  // derived from `journal`; not in `fields`
  SalesIndex sales_index;      // derived from `sos`; not in `fields`

  static constexpr std::string_view kName = "State";
  template <class S, class V>
  static void fields(S& s, V&& v) {
    v("version", s.version);
    v("client", s.client);
    v("client_name", s.client_name);
    v("created", s.created);
    v("modules", s.modules);
    v("companies", s.companies);
    v("users", s.users);
    v("gl", s.gl);
    v("bps", s.bps);
    v("materials", s.materials);
    v("stock", s.stock);
    v("ccs", s.ccs);
    v("pcs", s.pcs);
    v("acts", s.acts);
    v("rates", s.rates);
    v("orders", s.orders);
    v("plan", s.plan);
    v("cycles", s.cycles);
    v("assets", s.assets);
    v("asset_classes", s.asset_classes);
    v("journal", s.journal);
    v("prs", s.prs);
    v("pos", s.pos);
    v("matdocs", s.matdocs);
    v("sos", s.sos);
    v("dlvs", s.dlvs);
    v("bills", s.bills);
    v("boms", s.boms);
    v("routings", s.routings);
    v("fcs", s.fcs);
    v("budget", s.budget);
    v("commits", s.commits);
    v("employees", s.employees);
    v("payrolls", s.payrolls);
    v("dunning", s.dunning);
    v("periods", s.periods);
    v("fx", s.fx);
    v("numbers", s.numbers);
    v("csrf", s.csrf);
    v("log", s.log);
  }
  bool operator==(const State&) const;
};

// A copy that behaves as a deep one: no change to either side is seen by the other. The record
// lists share their chunks until one side writes into them.
State clone_state(const State& s);
