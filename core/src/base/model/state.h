// State: all data of one client. Readers share one immutable snapshot of it without a copy; a
// change works on one copy (`clone_state`), and a successful change replaces the whole value. The
// record lists are RecordLists, so a copy shares their chunks with the original until it writes
// them.
//
// Its fields are stated once, in ZELBO_FIELDS, in the client file's key order, as a record's are
// (records.h); what is derived from them is declared after that list, and so is not in the file.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/controlling.h"
#include "model/fields.h"
#include "model/indexes.h"
#include "model/journal.h"
#include "model/logistics.h"
#include "model/record_list.h"
#include "model/records.h"
#include "model/shared_map.h"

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
  SharedMap<FundsKey, double> sums;
  size_t entries = 0;
  // Two States with equal journals are equal, whatever either has summed so far.
  bool operator==(const FundsActuals&) const { return true; }
};

// The number ranges' counters (engine/numbers.h).
using Counters = SharedMap<std::string, uint64_t>;

struct State {
  // Copying, destroying and comparing a State instantiates the same for every record kind: done
  // once, in state.cpp, rather than in every file that holds or compares a client.
  State();
  State(const State&);
  State(State&&) noexcept;
  State& operator=(const State&);
  State& operator=(State&&) noexcept;
  ~State();

  // clang-format off
  ZELBO_FIELDS(
      (version, uint32_t),
      (client, std::string),
      (client_name, std::string),
      (created, std::string),
      (modules, std::vector<std::string>),
      // The first company is the default company of most transactions.
      (companies, RecordList<Company>),
      (users, RecordList<User>),
      (gl, RecordList<GlAccount>),
      (bps, RecordList<Bp>),
      (materials, RecordList<Material>),
      (stock, RecordList<Stock>),
      (ccs, RecordList<CostCenter>),
      (pcs, RecordList<ProfitCenter>),
      (acts, RecordList<ActType>),
      (rates, RecordList<ActRate>),
      (orders, RecordList<Order>),
      (plan, RecordList<PlanLine>),
      (cycles, RecordList<Cycle>),
      (assets, RecordList<Asset>),
      (asset_classes, RecordList<AssetClass>),
      (journal, RecordList<JDoc>),
      (prs, RecordList<Pr>),
      (pos, RecordList<Po>),
      (matdocs, RecordList<MatDoc>),
      (sos, RecordList<So>),
      (dlvs, RecordList<Dlv>),
      (bills, RecordList<Bill>),
      (boms, RecordList<Bom>),
      (routings, RecordList<Routing>),
      (fcs, RecordList<FundsCenter>),
      (budget, RecordList<FmBudget>),
      (commits, RecordList<FmCommit>),
      (employees, RecordList<Employee>),
      (payrolls, RecordList<Payroll>),
      (dunning, RecordList<DunNotice>),
      (periods, RecordList<PeriodCtl>),
      (fx, RecordList<Fx>),
      // Range key -> last number handed out, in byte order of the keys, the order the file needs.
      (numbers, Counters),
      (csrf, std::string),
      (log, RecordList<LogEntry>))  // oldest first, at most 400 entries
  // clang-format on

  // What is derived from the fields, and not in the file; one added here is added to the size
  // check in state.cpp too, which refuses any member that is neither.
  FundsActuals funds_actuals;      // derived from `journal`; not in `fields`
  JournalIndex journal_index;      // derived from `journal`; not in `fields`
  ClearingIndex clearing_index;    // derived from `journal`; not in `fields`
  OpenSums open_sums;              // derived from `journal`; not in `fields`
  SalesIndex sales_index;          // derived from `sos`; not in `fields`
  DocumentIndexes document_index;  // derived from the documents' lists; not in `fields`

  static constexpr std::string_view kName = "State";
  bool operator==(const State&) const;
};

// A copy that behaves as a deep one: no change to either side is seen by the other. The record
// lists share their chunks until one side writes into them.
State clone_state(const State& s);

// Whether `after`, a copy of `before` that a change worked on, still holds the same data. Chunks
// the two still share are equal without a look, so the answer costs what the change touched.
bool same_data(const State& before, const State& after);
