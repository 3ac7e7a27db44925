// Each table is one function that appends at most `limit` rows and one that counts the rows the
// table holds, so that an answer cut at the limit says so; the rows are made in one pass that
// stops at the limit, and the documents are walked from the newest, so a small limit reads only
// the newest documents whatever the size of the client (the count reads no more than the sizes).
//
// ACDOCA holds a row per ledger: an entry of every ledger stands in each ledger, once in 0L and
// once in 2L, so the rows of one ledger add up to that ledger's balances.
#include "docs/table_browser.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "docs/list_order.h"
#include "docs/value_form.h"
#include "model/references.h"
#include "util/lang.h"

namespace {

using nlohmann::json;
using Rows = std::vector<json>;

// How a table makes its rows and counts those it holds.
struct Table {
  void (*fill)(Rows&, const State&, uint64_t);
  uint64_t (*count)(const State&);
};

// One row per record of the list `List` of State, in list order or newest first.
template <auto List, auto Project, bool NewestFirst>
void fill_records(Rows& rows, const State& state, uint64_t limit) {
  const auto& list = state.*List;
  const uint64_t n = std::min<uint64_t>(list.size(), limit);
  for (uint64_t i = 0; i < n; ++i)
    rows.push_back(Project(list[NewestFirst ? list.size() - 1 - i : i]));
}

template <auto List>
uint64_t count_records(const State& state) {
  return (state.*List).size();
}

template <auto List, auto Items>
uint64_t count_items(const State& state) {
  uint64_t n = 0;
  for (const auto& d : state.*List) n += (d.*Items).size();
  return n;
}

// One row per line or item (the member `Items` of each document), documents newest first and
// their items in order; the limit counts rows, so the last document shown may be cut after any
// of its items.
template <auto List, auto Items, auto Project>
void fill_items(Rows& rows, const State& state, uint64_t limit) {
  const auto& docs = state.*List;
  for (auto d = docs.rbegin(); d != docs.rend(); ++d) {
    const auto& list = (*d).*Items;
    for (size_t i = 0; i < list.size(); ++i) {
      if (rows.size() >= limit) return;
      rows.push_back(Project(*d, list[i]));
    }
  }
}

// A journal line's row, and under "links" the whole key of the entry that cleared it: the line
// holds the clearing's number alone, which numbers of other years repeat, and only the journal
// tells which year's it is. A member that holds an object is no column, so the table's columns
// stay those of its lines.
json acdoca_row(const State& state, const JDoc& entry, const Line& line, size_t position,
                std::string_view ledger) {
  json row = acdoca_rows(entry, line, position, ledger);
  if (!line.clr.empty())
    row["links"] = {{"clr", entry_key(entry.company, line.clr, clearing_year(state, entry, line))}};
  return row;
}

// The lines of each entry once in each ledger it stands in, the leading ledger's first.
void acdoca(Rows& rows, const State& state, uint64_t limit) {
  const RecordList<JDoc>& journal = state.journal;
  for (auto d = journal.rbegin(); d != journal.rend(); ++d) {
    const JDoc& entry = *d;
    const std::string_view own[] = {entry.ledger};
    const std::span<const std::string_view> ledgers =
        in_every_ledger(entry) ? std::span<const std::string_view>(kLedgers) : own;
    for (std::string_view ledger : ledgers) {
      for (size_t i = 0; i < entry.lines.size(); ++i) {
        if (rows.size() >= limit) return;
        rows.push_back(acdoca_row(state, entry, entry.lines[i], i + 1, ledger));
      }
    }
  }
}

uint64_t count_acdoca(const State& state) {
  uint64_t n = 0;
  for (const JDoc& d : state.journal)
    n += d.lines.size() * (in_every_ledger(d) ? std::size(kLedgers) : 1);
  return n;
}

template <auto List, auto Project, bool NewestFirst>
constexpr Table records = {fill_records<List, Project, NewestFirst>, count_records<List>};
template <auto List, auto Items, auto Project>
constexpr Table items = {fill_items<List, Items, Project>, count_items<List, Items>};

struct TableDef {
  std::string_view name;
  std::string_view title_it;
  std::string_view title_en;
  Table rows;
};

// In the order of the catalog of the JSON API.
constexpr TableDef kTables[] = {
    {"ACDOCA",
     "Giornale universale (righe)",
     "Universal journal entry line items",
     {acdoca, count_acdoca}},
    {"BKPF", "Testate documenti contabili", "Accounting document headers",
     records<&State::journal, bkpf_row, kNewestFirst>},
    {"BUT000", "Business Partner", "Business partners",
     records<&State::bps, bp_to_json, kListOrder>},
    {"SKA1", "Piano dei conti", "G/L accounts (chart of accounts)",
     records<&State::gl, gl_account_to_json, kListOrder>},
    {"MARA", "Anagrafica materiali", "Material master",
     records<&State::materials, material_to_json, kListOrder>},
    {"MARD", "Stock per magazzino", "Storage location stock",
     records<&State::stock, stock_to_json, kListOrder>},
    {"EKKO", "Testate ordini d'acquisto", "Purchasing document headers",
     records<&State::pos, po_to_json, kNewestFirst>},
    {"EKPO", "Posizioni ordini d'acquisto", "Purchasing document items",
     items<&State::pos, &Po::items, ekpo_row>},
    {"MATDOC", "Documenti materiale", "Material documents",
     items<&State::matdocs, &MatDoc::items, matdoc_rows>},
    {"VBAK", "Testate ordini cliente", "Sales document headers",
     records<&State::sos, so_to_json, kNewestFirst>},
    {"VBAP", "Posizioni ordini cliente", "Sales document items",
     items<&State::sos, &So::items, vbap_row>},
    {"LIKP", "Consegne", "Deliveries", records<&State::dlvs, dlv_to_json, kNewestFirst>},
    {"VBRK", "Fatture", "Billing documents", records<&State::bills, bill_to_json, kNewestFirst>},
    {"CSKS", "Centri di costo", "Cost centers",
     records<&State::ccs, cost_center_to_json, kListOrder>},
    {"CEPC", "Profit center", "Profit centers",
     records<&State::pcs, profit_center_to_json, kListOrder>},
    {"AUFK", "Ordini (interni e produzione)", "Orders (internal and production)",
     records<&State::orders, order_to_json, kNewestFirst>},
    {"ANLA", "Cespiti", "Assets", records<&State::assets, asset_to_json, kListOrder>},
    {"STKO", "Distinte base", "BOMs", records<&State::boms, bom_to_json, kListOrder>},
    {"FMBDT", "Budget FM", "FM budget", records<&State::budget, fm_budget_to_json, kListOrder>},
    {"KBLP", "Prenotazioni e impegni FM", "FM earmarks and commitments",
     records<&State::commits, fm_commit_to_json, kListOrder>},
    {"PA0001", "Dipendenti (assegnazione organizzativa)", "Employees (org. assignment)",
     records<&State::employees, employee_to_json, kListOrder>},
    {"TCURR", "Tassi di cambio", "Exchange rates", records<&State::fx, fx_to_json, kListOrder>},
    {"T001B", "Periodi contabili", "Posting periods",
     records<&State::periods, period_ctl_to_json, kListOrder>},
    {"USR02", "Utenti", "Users", records<&State::users, user_to_json, kListOrder>},
};

// Every key of the rows that holds a plain value, in the order the rows (and, within a row, the
// ascending keys) first show it. The list stays short (an ACDOCA row has at most 33 keys), so a
// linear search beats an index.
json columns_of(const Rows& rows) {
  std::vector<std::string> keys;
  for (const json& row : rows) {
    for (const auto& [key, value] : row.items()) {
      if (value.is_array() || value.is_object()) continue;
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  }
  json cols = json::array();
  for (const std::string& k : keys) cols.push_back({{"k", k}, {"l", k}, {"t", "s"}});
  return cols;
}

}  // namespace

Result<nlohmann::json> table_rows(const State& state, std::string_view name, uint64_t limit) {
  for (const TableDef& t : kTables) {
    if (t.name != name) continue;
    Rows rows;
    t.rows.fill(rows, state, limit);
    json cols = columns_of(rows);
    return json{{"cols", std::move(cols)},
                {"rows", std::move(rows)},
                {"title", t.name},
                {"total", t.rows.count(state)}};
  }
  return Err(lang_text("Tabella non disponibile", "Table not available"));
}

// The selection list offers the tables up to AUFK; the eight after it (ANLA to USR02) are served
// the same way when a request names them.
constexpr size_t kListedTables = 16;
static_assert(std::size(kTables) >= kListedTables);

nlohmann::json tables_catalog_json() {
  json out = json::array();
  for (size_t i = 0; i < kListedTables; ++i)
    out.push_back(
        {{"en", kTables[i].title_en}, {"it", kTables[i].title_it}, {"name", kTables[i].name}});
  return out;
}
