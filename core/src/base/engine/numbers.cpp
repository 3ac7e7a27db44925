// The start of each journal-entry range is a table, so a new document type is one row.
#include "engine/numbers.h"

#include "model/state.h"

std::string next_number(State& state, const std::string& key, uint64_t start) {
  return std::to_string(++state.numbers.slot(key, start - 1));
}

std::string peek_number(const State& state, const std::string& key, uint64_t start) {
  const uint64_t* last = state.numbers.get(key);
  return std::to_string(last == nullptr ? start : *last + 1);
}

uint64_t first_number_for_doc_type(std::string_view doc_type) {
  struct Start {
    std::string_view typ;
    uint64_t first;
  };
  static constexpr Start kStarts[] = {
      {"SA", 100000001}, {"AB", 110000001}, {"DZ", 140000001}, {"KZ", 150000001}, {"DR", 180000001},
      {"KR", 190000001}, {"AA", 200000001}, {"AF", 210000001}, {"ZP", 220000001}, {"HR", 230000001},
      {"CO", 300000001}, {"WI", 470000001}, {"WL", 480000001}, {"WA", 490000001}, {"WE", 500000001},
      {"RE", 510000001}, {"PR", 520000001}, {"RV", 900000001},
  };
  for (const auto& s : kStarts) {
    if (s.typ == doc_type) return s.first;
  }
  return 100000001;
}

namespace {

bool id_number(std::string_view id, uint64_t* n) {
  if (id.empty() || id.size() > 19) return false;
  uint64_t v = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *n = v;
  return true;
}

// Raises the counter of `key` to the number a record holds when the range can have issued it,
// from `start` up to before `end`: a range that was never used starts where it would have, so the
// number after it is its next one either way.
void raise_to(State& s, const std::string& key, uint64_t start, std::string_view id,
              uint64_t end = UINT64_MAX) {
  uint64_t n = 0;
  if (!id_number(id, &n) || n < start || n >= end) return;
  // Read first: most records hold a number their counter passed long ago, and a read writes
  // nothing into the counters a copy of the client shares.
  if (const uint64_t* last = s.numbers.get(key); last != nullptr && *last >= n) return;
  uint64_t& counter = s.numbers.slot(key, start - 1);
  if (counter < n) counter = n;
}

}  // namespace

void raise_counter_for(State& s, const Material& m) {
  // A material's number is its type's prefix and a number of the prefix's own range (MM01's
  // types, mm/materials.cpp); a number given by hand under a prefix counts as issued too.
  for (std::string_view prefix : {"RM", "SG", "FG", "TG"}) {
    if (m.id.size() > prefix.size() && m.id.compare(0, prefix.size(), prefix) == 0)
      raise_to(s, "MAT/" + std::string(prefix), 101, std::string_view(m.id).substr(prefix.size()));
  }
}

void raise_counter_for(State& s, const Bp& bp) {
  // The partners' list holds numbers of other blocks beside the range's own (the simulated
  // suppliers and customers below it, the intercompany partners from 10900001 up), which the range
  // never issues.
  raise_to(s, "BP", 10300001, bp.id, 10900001);
}

void raise_counters(State& s) {
  for (const JDoc& d : s.journal)
    raise_to(s, "JE/" + d.company + "/" + std::to_string(d.year) + "/" + d.typ,
             first_number_for_doc_type(d.typ), d.doc);
  for (const Pr& r : s.prs) raise_to(s, "PR", 10000001, r.id);
  for (const Po& r : s.pos) raise_to(s, "PO", 4500000001, r.id);
  for (const MatDoc& r : s.matdocs) raise_to(s, "MD/" + std::to_string(r.year), 4900000001, r.id);
  for (const Bp& r : s.bps) raise_counter_for(s, r);
  for (const Employee& r : s.employees) raise_to(s, "PERNR", 50000001, r.pernr);
  for (const FmBudget& r : s.budget) raise_to(s, "FMBB", 50000001, r.doc);
  for (const DunNotice& r : s.dunning) raise_to(s, "DUN", 1, r.run);
  for (const So& r : s.sos) raise_to(s, "SO", 1, r.id);
  for (const Dlv& r : s.dlvs) raise_to(s, "DLV", 80000001, r.id);
  for (const Bill& r : s.bills) raise_to(s, "BILL", 90000001, r.id);
  for (const Asset& r : s.assets) raise_to(s, "AS/" + r.company, 100001, r.id);
  for (const Material& r : s.materials) raise_counter_for(s, r);
  // Earmarked funds and funds commitments each have their range (FMX1 and FMZ1,
  // fm/commitments.cpp).
  for (const FmCommit& r : s.commits)
    raise_to(s, "FM/" + r.typ, r.typ == "PREN" ? 6000000001 : 6100000001, r.id);
  // Internal orders and production orders share the list and not the range.
  for (const Order& r : s.orders) {
    uint64_t n = 0;
    if (!id_number(r.id, &n)) continue;
    if (n >= 1000001)
      raise_to(s, "PP", 1000001, r.id);
    else
      raise_to(s, "IO", 400001, r.id);
  }
}
