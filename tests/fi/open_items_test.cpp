/*
 * Checks how open items are found and marked as cleared, on small journals written out in full.
 * The searches return positions, pairs of entry index and line index, which are compared with
 * literal lists, so inserting an entry into a journal shifts the positions expected after it.
 * set_clearing takes such positions and writes into the same state, so a search that follows no
 * longer finds them. open_at is checked on single lines, without a journal.
 */
#include "fi/open_items.h"

#include <gtest/gtest.h>

#include "support/tx_fixture.h"

namespace {

// The framework client's chart, with accounts whose reconciliation kind is not exactly "AP".
State mixed_recon_client() {
  State s = fixture::client();
  s.gl.push_back(fixture::account("16000000", "BS", "Assets", "AA"));
  // Differs from "AP" in case alone: the kind is compared exactly, so lines on this account stay
  // out of an "AP" search.
  s.gl.push_back(fixture::account("21110000", "BS", "Lower case", "ap"));
  return s;
}

// Takes the entry by value and returns it, so that it can wrap a fixture entry inside a journal
// literal.
JDoc with_clearing(JDoc d, size_t line, std::string clr, std::string date) {
  d.lines.at(line).clr = std::move(clr);
  d.lines.at(line).clr_date = std::move(date);
  return d;
}

TEST(OpenItems, PartnerLinesOnReconciliationAccountsThatAreNotCleared) {
  State s = mixed_recon_client();
  s.journal = {
      // 0: the invoice and 1: a partial payment of it are both open.
      fixture::entry("1010", "2025-01-10", {{"21100000", -1220, "", "", "S1"}, {"61000000", 1220}}),
      fixture::entry("1010", "2025-01-20", {{"11001000", -400}, {"21100000", 400, "", "", "S1"}}),
      // 2: not an "AP" account, not in the chart, the kind in lower case, another partner.
      fixture::entry("1010", "2025-01-21",
                     {{"16000000", 1, "", "", "S1"},
                      {"11001000", 1, "", "", "S1"},
                      {"40404040", 1, "", "", "S1"},
                      {"21110000", 1, "", "", "S1"},
                      {"21100000", -4, "", "", "S2"}}),
      // 3: another company; 4: cleared, whatever the date.
      fixture::entry("2010", "2025-01-22", {{"21100000", -1, "", "", "S1"}, {"11001000", 1}}),
      with_clearing(
          fixture::entry("1010", "2025-01-23", {{"21100000", -1, "", "", "S1"}, {"11001000", 1}}),
          0, "150000009", "2099-01-01"),
      // 5: a customer item of the same partner id.
      fixture::entry("1010", "2025-01-24", {{"12100000", 7, "", "", "S1"}, {"41000000", -7}}),
  };
  // The sign plays no part: the credit of 1220 and the debit of 400 are both items, each reported
  // by itself and not netted to 820.
  EXPECT_EQ(open_items(s, "1010", "S1", "AP"), (std::vector<ItemPos>{{0, 0}, {1, 1}}));
  EXPECT_EQ(open_items(s, "1010", "S1", "AR"), (std::vector<ItemPos>{{5, 0}}));
  EXPECT_EQ(open_items(s, "1010", "S2", "AP"), (std::vector<ItemPos>{{2, 4}}));
  EXPECT_EQ(open_items(s, "2010", "S1", "AP"), (std::vector<ItemPos>{{3, 0}}));
  // Partner ids are matched as stored, case included.
  EXPECT_TRUE(open_items(s, "1010", "s1", "AP").empty());

  // The argument is worked out before anything is written, so marking one item cannot hide the
  // other from the list.
  set_clearing(s, open_items(s, "1010", "S1", "AP"), "150000001", "2025-02-01");
  EXPECT_TRUE(open_items(s, "1010", "S1", "AP").empty());
  EXPECT_EQ(s.journal[1].lines[1].clr, "150000001");
  EXPECT_EQ(s.journal[1].lines[1].clr_date, "2025-02-01");
  EXPECT_EQ(s.journal[1].lines[0].clr, "") << "the bank line is no item";
}

// The run over all partners finds each partner's items exactly as the search for one does.
TEST(OpenItemsByPartner, EachPartnersItemsAsOpenItemsGivesThem) {
  State s = mixed_recon_client();
  s.journal = {
      fixture::entry(
          "1010", "2025-01-10",
          {{"21100000", -5, "", "", "S2"}, {"21100000", -7, "", "", "S1"}, {"61000000", 12}}),
      fixture::entry("1010", "2025-01-11", {{"21100000", 3, "", "", "S1"}, {"11001000", -3}}),
      fixture::entry("1010", "2025-01-12", {{"12100000", 4, "", "", "C1"}, {"41000000", -4}}),
      fixture::entry("2010", "2025-01-13", {{"21100000", -1, "", "", "S3"}, {"11001000", 1}}),
      fixture::entry("1010", "2025-01-14", {{"21110000", -1, "", "", "S4"}, {"11001000", 1}}),
  };
  const OpenItemsByPartner all = open_items_by_partner(s, "1010", "AP");
  // A partner with nothing open has no key at all: S3 (another company), S4 (kind "ap") and C1 are
  // absent, not mapped to empty lists.
  EXPECT_EQ(all, (OpenItemsByPartner{{"S1", {{0, 1}, {1, 0}}}, {"S2", {{0, 0}}}}));
  for (const auto& [bp, items] : all) EXPECT_EQ(items, open_items(s, "1010", bp, "AP"));
  EXPECT_EQ(open_items_by_partner(s, "1010", "AR"), (OpenItemsByPartner{{"C1", {{2, 0}}}}));
}

TEST(SetClearing, WritesEveryPositionAndOverwrites) {
  State s = mixed_recon_client();
  s.journal = {fixture::entry(
      "1010", "2025-01-10",
      {{"21100000", -2, "", "", "S1"}, {"21100000", -3, "", "", "S1"}, {"61000000", 5}})};
  const State before = s;
  set_clearing(s, {}, "150000001", "2025-02-01");
  EXPECT_EQ(s, before);

  set_clearing(s, {{0, 0}, {0, 1}}, "150000001", "2025-02-01");
  // The second position already carries a clearing and is overwritten, not skipped, so a caller
  // must pass only the items it means to clear.
  set_clearing(s, {{0, 1}}, "140000002", "2025-02-03");
  EXPECT_EQ(s.journal[0].lines[0].clr, "150000001");
  EXPECT_EQ(s.journal[0].lines[1].clr, "140000002");
  EXPECT_EQ(s.journal[0].lines[1].clr_date, "2025-02-03");
  EXPECT_EQ(s.journal[0].lines[2].clr, "");
}

TEST(UnclearedPartnerLines, LinesWithAPartnerThatNoClearingMarks) {
  State s = mixed_recon_client();
  s.journal = {with_clearing(fixture::entry("1010", "2025-01-10",
                                            {{"11001000", 1},
                                             {"21100000", -1, "", "", "S1"},
                                             {"12100000", 2, "", "", "C1"},
                                             {"41000000", -2, "", "", "C1"}}),
                             2, "1", "2025-01-10")};
  // The entry's first line has no partner and its third is cleared. The fourth counts although it
  // is on 41000000: the function gets the journal without the chart, so it cannot look at the
  // account's kind.
  EXPECT_EQ(uncleared_partner_lines(s.journal, 0), (std::vector<ItemPos>{{0, 1}, {0, 3}}));
}

TEST(OpenAt, ClearedOnlyFromTheClearingDate) {
  struct Case {
    const char* clr;
    const char* clr_date;
    const char* key_date;
    bool open;
  };
  // A line is cleared when it has a clearing number and its clearing date is not after the key
  // date: for 2025-03-15, a clearing on the 16th leaves it open and one on the 15th does not. A
  // date without a number leaves the line open; a number without a date clears it.
  const Case cases[] = {{"", "", "2025-03-15", true},
                        {"", "2025-03-01", "2025-03-15", true},
                        {"1", "2025-03-16", "2025-03-15", true},
                        {"1", "2025-03-15", "2025-03-15", false},
                        {"1", "2025-03-14", "2025-03-15", false},
                        {"1", "", "2025-03-15", false}};
  for (const Case& c : cases) {
    Line l;
    l.clr = c.clr;
    l.clr_date = c.clr_date;
    EXPECT_EQ(open_at(l, c.key_date), c.open) << c.clr << " " << c.clr_date;
  }
}

}  // namespace
