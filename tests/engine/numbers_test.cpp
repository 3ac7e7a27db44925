#include "engine/numbers.h"

#include <gtest/gtest.h>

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

}  // namespace
