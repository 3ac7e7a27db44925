// Values that are finite as read but not once rounded to cents or three decimals (or summed with
// what the client holds) were accepted and written to the client file as null, which made the
// whole client unreadable at the next start. Each is refused by the transaction, through the
// users' runner, before anything changes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "model/check.h"
#include "registry/run.h"
#include "support/lang_scope.h"
#include "support/pp_client.h"
#include "support/tx_fixture.h"

namespace {

using mm_test::kCustomer;
using mm_test::kSupplier;
using mm_test::kToday;
using nlohmann::json;

Result<TxRun> run(State& s, std::string_view code, const json& params) {
  return run_transaction(s, fixture::user("ADMIN", {"SAP_ALL"}), code, params, kToday,
                         std::string(kToday) + "T10:00:00");
}

void succeed(State& s, std::string_view code, const json& params) {
  Result<TxRun> r = run(s, code, params);
  ASSERT_TRUE(r) << code << ": " << r.error();
}

// The production client with what the cases need in place: a purchase order of one RM101
// received and a released production order of ten FG101.
const State& prepared() {
  static const State s = [] {
    LangScope en(Lang::en);
    State st = pp_test::production_client();
    const std::string po = mm_test::order_po(st, json::array({{{"mat", "RM101"}, {"qty", 1}}}));
    succeed(st, "MIGO", {{"mvt", "101"}, {"po", po}});
    succeed(st, "CO01", {{"mat", "FG101"}, {"qty", 10}});
    return st;
  }();
  return s;
}

TEST(FiniteNumbers, EveryOutsideAmountThatRoundsPastTheLargestNumberIsRefused) {
  const State& start = prepared();
  LangScope en(Lang::en);
  const std::string po = start.pos.back().id;
  const std::string order = start.orders.back().id;
  const std::string line1 = "Invalid amount or quantity in line item 1";
  struct Case {
    const char* code;
    json params;
    std::string message;
  };
  const Case cases[] = {
      {"FMBB",
       {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"typ", "ORIG"}, {"amount", 1e307}},
       "Invalid amount or quantity: 1e+307"},
      {"FMBB",
       {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"typ", "ORIG"}, {"amount", "1e307"}},
       "Invalid amount or quantity: 1e307"},
      {"FMX1",
       {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"amount", 1e307}},
       "Invalid amount or quantity: 1e+307"},
      {"FMZ1",
       {{"fc", "FC-ADM"}, {"ci", "BENI"}, {"bp", kSupplier}, {"amount", "1e307"}},
       "Invalid amount or quantity: 1e307"},
      {"MIGO",
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1e306}},
       "Invalid amount or quantity: 1e+306"},
      {"MIGO",
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1}, {"value", "inf"}},
       "Invalid amount or quantity: inf"},
      {"MIGO",
       {{"mvt", "701"}, {"material", "RM101"}, {"counted", 1e306}},
       "Invalid amount or quantity: 1e+306"},
      {"VA01",
       {{"cust", kCustomer},
        {"items", json::array({{{"mat", "FG101"}, {"qty", 1e306}, {"price", 1}}})}},
       line1},
      {"CO11N", {{"order", order}, {"qty", 1e306}}, "Invalid amount or quantity: 1e+306"},
      {"MIRO", {{"po", po}, {"items", json::array({{{"item", "10"}, {"qty", 1e306}}})}}, line1},
      {"KP26",
       {{"cc", "1010PROD"}, {"act", "LAB"}, {"rate", 1e308}},
       "Invalid amount or quantity: 1e+308"},
      {"KP06",
       {{"cc", "10101101"}, {"gl", "63000000"}, {"amount", 1e308}},
       "Invalid amount or quantity: 1e+308"},
      {"PA30",
       {{"cc", "10101101"}, {"name", "Rossi"}, {"gross", 1e308}},
       "Invalid amount or quantity: 1e+308"},
      {"PA30",
       {{"cc", "10101101"}, {"name", "Rossi"}, {"gross", "1e308"}},
       "Invalid amount or quantity: 1e308"},
      {"MM01",
       {{"mtype", "ROH"}, {"desc", "Gold"}, {"price", 1e308}},
       "Invalid amount or quantity: 1e+308"},
      {"ME21N",
       {{"supp", kSupplier},
        {"items", json::array({{{"mat", "RM101"}, {"qty", 1}, {"price", 1e308}}})}},
       line1},
      {"FB50",
       {{"lines", json::array({{{"gl", "63000000"}, {"dc", "S"}, {"amt", "1e307"}},
                               {{"gl", "11001000"}, {"dc", "H"}, {"amt", "1e307"}}})}},
       line1},
  };
  for (const Case& c : cases) {
    State s = start;
    Result<TxRun> r = run(s, c.code, c.params);
    ASSERT_FALSE(r) << c.code << " " << c.params;
    EXPECT_EQ(r.error(), c.message) << c.code << " " << c.params;
    EXPECT_EQ(s, start) << c.code;
  }
}

// Each quantity can be stored, their sum cannot: the second receipt is refused, the first stays.
TEST(FiniteNumbers, StockThatWouldSumPastTheLargestNumberIsRefused) {
  prepared();
  LangScope en(Lang::en);
  struct Case {
    const char* first_code;
    json first;
    json second;  // a MIGO
  };
  const Case cases[] = {
      {"MIGO",
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1.7e305}, {"value", 1}},
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1.7e305}, {"value", 1}}},
      // A receipt of the least quantity worth a great deal, into no stock, moves the average
      // price past what can be stored.
      {"MM01",
       {{"mtype", "ROH"}, {"id", "RM9"}, {"desc", "Wire"}, {"price", 1}},
       {{"mvt", "561"}, {"material", "RM9"}, {"qty", 0.001}, {"value", 1.7e305}}},
      // The material's stock over every storage location counts, so no transfer can add up past
      // it later.
      {"MIGO",
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1e305}, {"value", 1}, {"sloc", "0002"}},
       {{"mvt", "561"}, {"material", "RM101"}, {"qty", 1e305}, {"value", 1}}},
  };
  for (const Case& c : cases) {
    State s = prepared();
    succeed(s, c.first_code, c.first);
    const State before = s;
    Result<TxRun> r = run(s, "MIGO", c.second);
    ASSERT_FALSE(r) << c.second;
    EXPECT_EQ(r.error(), "Invalid amount or quantity in line item 1");
    EXPECT_EQ(s, before);
    EXPECT_TRUE(check_state(s)) << check_state(s).error();
  }
}

}  // namespace
