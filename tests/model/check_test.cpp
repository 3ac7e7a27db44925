// The invariants of a data set: a client built by the code under test keeps them, and each kind
// of damage is named.
#include "model/check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "registry/run.h"
#include "seed/client.h"

namespace {

// A new client with one posted entry, built by client creation and FB50, then a supplier invoice
// paid in full.
const State& posted_client() {
  // Built once, on the first call, and shared by the tests below, so a test that needs to change
  // it works on a copy. The checks inside are EXPECT because an ASSERT returns without a value,
  // which a lambda returning a State can't do.
  static const State s = [] {
    auto c = create_client(nlohmann::json{{"client", "310"}, {"mode", "empty"}}, "2025-03-14");
    EXPECT_TRUE(c) << c.error();
    State out = std::move(*c);
    nlohmann::json fb50 = {
        {"company", "1010"},
        {"lines", nlohmann::json::array({{{"gl", "11000000"}, {"dc", "S"}, {"amt", "10"}},
                                         {{"gl", "11001000"}, {"dc", "H"}, {"amt", "10"}}})}};
    auto r = run_transaction_as(out, "TEST", "2025-03-14", "FB50", fb50);
    EXPECT_TRUE(r) << r.error();
    nlohmann::json fb60 = {
        {"bp", "10300001"},
        {"lines", nlohmann::json::array({{{"gl", "63000000"}, {"amt", 50}, {"cc", "10101101"}}})}};
    // The order matters: BP runs first because FB60 and F-53 name partner 10300001, a number that
    // BP's parameters don't carry and that creation is expected to give. The cases below address
    // journal entries by position, so a posting added ahead of these would shift the entries they
    // damage.
    for (auto [code, params] : {std::pair{"BP", nlohmann::json{{"name", "S"}, {"supp", true}}},
                                {"FB60", fb60},
                                {"F-53", {{"bp", "10300001"}}}}) {
      auto step = run_transaction_as(out, "TEST", "2025-03-14", code, params);
      EXPECT_TRUE(step) << code << ": " << step.error();
    }
    return out;
  }();
  return s;
}

TEST(CheckState, ClientsBuiltByTransactionsKeepEveryInvariant) {
  const State& s = posted_client();
  // An empty journal would let the check pass without having looked at one entry.
  ASSERT_FALSE(s.journal.empty());
  Result<void> r = check_state(s);
  EXPECT_TRUE(r) << r.error();
  EXPECT_TRUE(check_state(State{}));
}

TEST(CheckState, EachKindOfDamageIsNamed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The damage text only labels a failure; named is a part of the message the check must give, so
  // its full wording may change around it. The change is a std::function because some of the
  // lambdas capture nan or inf, which a plain function pointer can't hold.
  struct Case {
    const char* damage;
    std::function<void(State&)> apply;
    const char* named;
  } cases[] = {
      {"unbalanced entry", [](State& s) { s.journal.mut(0).lines[0].amt += 0.01; },
       "does not balance"},
      {"entry twice", [](State& s) { s.journal.push_back(s.journal[0]); }, "is there twice"},
      {"counter behind its entries",
       [](State& s) {
         // The counter's key is put together from the entry itself, so an entry of company 1010 in
         // 2025 gives "JE/1010/2025/" followed by its type. One step back leaves the counter
         // behind a number already used.
         const JDoc& e = s.journal[0];
         s.numbers["JE/" + e.company + "/" + std::to_string(e.year) + "/" + e.typ] -= 1;
       },
       "above the counter"},
      {"range missing",
       [](State& s) {
         // With its counter gone, the entry must be refused with the same words as one whose
         // counter lags behind.
         const JDoc& e = s.journal[0];
         s.numbers.erase("JE/" + e.company + "/" + std::to_string(e.year) + "/" + e.typ);
       },
       "above the counter"},
      {"item cleared before it was posted",
       [](State& s) { s.journal.mut(1).lines[0].clr_date = "2025-03-13"; },
       "before its posting date"},
      {"item cleared on another day than its payment",
       [](State& s) { s.journal.mut(1).lines[0].clr_date = "2025-03-20"; },
       "cleared on 2025-03-14 add up to"},
      {"cost center of another company",
       [](State& s) {
         // The cost center is added to the list before the line names it, so the line points at a
         // record that exists and the mismatch of company 9999 is what remains to be found.
         CostCenter cc;
         cc.id = "99991101";
         cc.company = "9999";
         s.ccs.push_back(cc);
         s.journal.mut(0).lines[0].cc = "99991101";
       },
       "posts on 99991101 of another company"},
      {"movement for an order of another company",
       [](State& s) {
         // The order exists, under company 1710, while the movement is at plant 1010: the check
         // has to follow the item to its order and compare companies.
         s.orders.push_back(Order{.id = "1000001", .company = "1710"});
         s.matdocs.push_back(
             MatDoc{.id = "4900000001",
                    .year = 2025,
                    .items = {MdItem{.mat = "M1", .plant = "1010", .order = "1000001"}}});
       },
       "moves stock of plant 1010 for order 1000001 of another company"},
      {"order item below 0",
       [](State& s) {
         s.sos.push_back(So{.id = "1", .items = {SoItem{.item = "10", .net = -50}}});
       },
       "sales order 1 item 10 is worth less than 0"},
      {"moving price below 0",
       [](State& s) {
         s.materials.push_back(Material{.id = "M1", .vals = {{"1010", -3.5, 0}}});
       },
       "material M1 is valued below 0 in company 1010"},
      {"stock quantity not a number",
       [nan](State& s) {
         // The expected path says stock[0], which holds only while the client starts with no stock
         // of its own.
         s.stock.push_back(Stock{"M1", "1010", "0001", nan});
       },
       "state.stock[0].qty"},
      {"infinite quantity in a journal line",
       [inf](State& s) { s.journal.mut(0).lines[1].qty = inf; }, "state.journal[0].lines[1].qty"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no damage carries over into the next one.
    State s = posted_client();
    c.apply(s);
    Result<void> r = check_state(s);
    // This has to be an ASSERT: the next line reads the error, which a passing result doesn't
    // have.
    ASSERT_FALSE(r) << c.damage;
    EXPECT_NE(r.error().find(c.named), std::string::npos) << c.damage << ": " << r.error();
  }
}

// The check a committed change runs reads what the change copied: a new entry, a changed entry
// and a changed record of any other kind are read. A long list is read by its chunks: those the
// change shares with the client before it are passed over, and a changed record is found
// wherever it sits, at either edge of a chunk.
TEST(CheckState, AChangeIsReadWhereItCanHaveTouchedTheClient) {
  const double inf = std::numeric_limits<double>::infinity();
  State before = posted_client();
  // The cases below count 64 records to a chunk, so 200 records fill three chunks (0 to 63, 64 to
  // 127, 128 to 191) and leave 8 in a fourth.
  for (int i = 0; i < 200; ++i)
    before.stock.push_back(Stock{"M" + std::to_string(i), "1010", "0001", 1});
  struct Case {
    const char* change;
    std::function<void(State&)> apply;
    bool refused;
  } cases[] = {
      {"nothing", [](State&) {}, false},
      {"a new entry",
       [inf](State& s) {
         // The copied entry repeats a number, which check_state would name as there twice; the
         // checks run here look at numbers being finite, so the infinite amount is what gets it
         // refused.
         s.journal.push_back(s.journal[0]);
         s.journal.mut_back().lines[0].amt = inf;
       },
       true},
      {"a changed entry", [inf](State& s) { s.journal.mut(0).lines[0].qty = inf; }, true},
      {"a changed company", [inf](State& s) { s.companies.mut(0).vat_rate = inf; }, true},
      {"a new stock entry",
       [inf](State& s) {
         s.stock.push_back(Stock{"M1", "1010", "0001", inf});
       },
       true},
      {"a finite change", [](State& s) { s.stock.mut(100).qty = 2; }, false},
      {"the first record", [inf](State& s) { s.stock.mut(0).qty = inf; }, true},
      {"the last record of a chunk", [inf](State& s) { s.stock.mut(63).qty = inf; }, true},
      {"the first record of the next chunk", [inf](State& s) { s.stock.mut(64).qty = inf; }, true},
      {"a record in the last chunk", [inf](State& s) { s.stock.mut(199).qty = inf; }, true},
      {"two chunks, the later one damaged",
       [inf](State& s) {
         // Record 10 lies in the first chunk and record 150 in the third. The first change is
         // finite, so a reading that stopped after one changed chunk would miss the second.
         s.stock.mut(10).qty = 3;
         s.stock.mut(150).qty = inf;
       },
       true},
      {"the list shorter, its last record damaged",
       [inf](State& s) {
         // Records 0 to 129 remain, so the last chunk is cut to 128 and 129, and the two lists
         // being compared differ in length.
         s.stock.resize(130);
         s.stock.mut(129).qty = inf;
       },
       true},
  };
  for (const Case& c : cases) {
    State after = before;
    c.apply(after);
    // The negated result is true when the check refuses, so it compares directly with the expected
    // flag.
    EXPECT_EQ(!check_change_finite(before, after), c.refused) << c.change;
    // This check is given no earlier client to compare with; the one above may skip what is shared
    // but must reach the same verdict.
    EXPECT_EQ(!check_numbers_finite(after), c.refused) << c.change;
  }
}

}  // namespace
