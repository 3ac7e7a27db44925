#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <optional>

#include "model/state.h"

namespace {

TEST(NumberRanges, NewRangeStartsAtItsStartThenCounts) {
  State st;
  EXPECT_EQ(next_number(st, "PO", 4500000001), "4500000001");
  EXPECT_EQ(next_number(st, "PO", 4500000001), "4500000002");
  EXPECT_EQ(next_number(st, "SO", 1), "1");
  EXPECT_EQ(next_number(st, "po", 7), "7");  // keys are case-sensitive
  EXPECT_EQ(st.numbers.at("PO"), 4500000002u);
}

TEST(NumberRanges, ExistingCounterIgnoresTheStart) {
  State st;
  st.numbers["PO"] = 4500000007;
  EXPECT_EQ(next_number(st, "PO", 1), "4500000008");
}

TEST(NumberRanges, JournalRangesStartByDocumentType) {
  struct Case {
    const char* typ;
    uint64_t first;
  };
  const Case cases[] = {
      {"SA", 100000001}, {"AB", 110000001},  {"DZ", 140000001}, {"KZ", 150000001},
      {"DR", 180000001}, {"KR", 190000001},  {"AA", 200000001}, {"AF", 210000001},
      {"ZP", 220000001}, {"HR", 230000001},  {"CO", 300000001}, {"WI", 470000001},
      {"WL", 480000001}, {"WA", 490000001},  {"WE", 500000001}, {"RE", 510000001},
      {"PR", 520000001}, {"RV", 900000001},  {"XY", 100000001}, {"", 100000001},
      {"kr", 100000001}, {"KRX", 100000001},
  };
  for (const auto& c : cases) EXPECT_EQ(first_number_for_doc_type(c.typ), c.first) << c.typ;
}

// A client file whose counters lag its records (a counter set back or missing, from a careless
// copy or an older version) must not hand out a number it already holds.
TEST(NumberRanges, LoadRaisesCountersAboveTheNumbersTheRecordsHold) {
  struct Case {
    const char* what;
    const char* material;  // the id of a material the client holds, or none
    const char* commit;    // the id of an earmark or commitment, or none
    const char* variant;   // and its kind
    const char* key;
    std::optional<uint64_t> counter;   // as the file holds it
    std::optional<uint64_t> expected;  // after the raise; none: no counter at all
  };
  const Case cases[] = {
      {"raw material, counter set back", "RM250", nullptr, "", "MAT/RM", 200, 250},
      {"semi-finished, no counter", "SG510", nullptr, "", "MAT/SG", std::nullopt, 510},
      {"finished, first of its range", "FG101", nullptr, "", "MAT/FG", std::nullopt, 101},
      {"trading goods, counter ahead already", "TG420", nullptr, "", "MAT/TG", 900, 900},
      {"below the range's start", "RM77", nullptr, "", "MAT/RM", std::nullopt, std::nullopt},
      {"no number after the prefix", "RMX900", nullptr, "", "MAT/RM", std::nullopt, std::nullopt},
      {"earmarked funds, no counter", nullptr, "6000000042", "PREN", "FM/PREN", std::nullopt,
       6000000042},
      {"funds commitment, counter set back", nullptr, "6100000007", "IMP", "FM/IMP", 6100000003,
       6100000007},
      {"commitment below its range's start", nullptr, "6000000050", "IMP", "FM/IMP", std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    State s;
    if (c.material) {
      Material m;
      m.id = c.material;
      s.materials.push_back(m);
    }
    if (c.commit) {
      FmCommit f;
      f.id = c.commit;
      f.typ = c.variant;
      s.commits.push_back(f);
    }
    if (c.counter) s.numbers[c.key] = *c.counter;
    raise_counters(s);
    const uint64_t* counter = s.numbers.get(c.key);
    if (!c.expected) {
      EXPECT_EQ(counter, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(counter, nullptr) << c.what;
    EXPECT_EQ(*counter, *c.expected) << c.what;
    // The next number is past it: none is given twice.
    EXPECT_EQ(next_number(s, c.key, 1), std::to_string(*c.expected + 1)) << c.what;
  }
}

}  // namespace
