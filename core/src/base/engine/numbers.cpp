// The start of each journal-entry range is a table, so a new document type is one row.
#include "engine/numbers.h"

#include "model/state.h"

std::string next_number(State& state, const std::string& key, uint64_t start) {
  auto it = state.numbers.try_emplace(key, start - 1).first;
  return std::to_string(++it->second);
}

std::string peek_number(const State& state, const std::string& key, uint64_t start) {
  auto it = state.numbers.find(key);
  return std::to_string(it == state.numbers.end() ? start : it->second + 1);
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
