// The value of stock and the inventory accounts, through the transactions that move them, on the
// production tests' client: after every step each company's inventory accounts hold what its
// stock is worth (check_state), and the cases that once left them apart end where they should.
#include "model/valuation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mm/stock.h"
#include "model/accounts.h"
#include "model/check.h"
#include "model/lookups.h"
#include "model/references.h"
#include "support/pp_client.h"

namespace {

using namespace pp_test;

// What a company's inventory accounts hold.
double inventory(const State& s, const std::string& company) {
  double sum = 0;
  for (const JDoc& e : s.journal) {
    if (e.company != company) continue;
    for (const Line& l : e.lines) {
      if (is_inventory_account(l.gl)) sum += l.amt;
    }
  }
  return round_cents(sum);
}

// What GR/IR holds in company 1010, and how many of its lines are open.
std::pair<double, size_t> grir(const State& s) {
  double sum = 0;
  size_t open = 0;
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      if (e.company != "1010" || l.gl != kGrIrClearing) continue;
      sum += l.amt;
      open += l.clr.empty();
    }
  }
  return {round_cents(sum), open};
}

struct Step {
  const char* code;
  json params;
  const char* refusal = nullptr;  // the step must fail with this message and change nothing
};

// A step's parameters with "@md" (the latest material document's key), "@md-1" (the one before
// it), "@po" and "@order" (the latest purchase and production order) filled in.
json filled_in(const State& s, json params) {
  for (auto& [key, value] : params.items()) {
    if (!value.is_string()) continue;
    const std::string v = value;
    if (v == "@md" || v == "@md-1") {
      value = matdoc_key(s.matdocs[s.matdocs.size() - (v == "@md" ? 1 : 2)]);
    } else if (v == "@po") {
      value = s.pos.back().id;
    } else if (v == "@order") {
      value = s.orders.back().id;
    }
  }
  return params;
}

// Runs the steps, holding the client to check_state after each.
void run_steps(State& s, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const json params = filled_in(s, step.params);
    SCOPED_TRACE(std::string(step.code) + " " + params.dump());
    if (step.refusal != nullptr) {
      const State before = s;
      Result<TxResult> r = run(s, step.code, params);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), step.refusal);
      EXPECT_TRUE(s == before);
      continue;
    }
    Result<TxResult> r = run(s, step.code, params);
    ASSERT_TRUE(r) << r.error();
    Result<void> sound = check_state(s);
    ASSERT_TRUE(sound) << sound.error();
  }
}

json issue(const char* mat, double qty, const char* plant = "1010") {
  return {{"mvt", "201"},
          {"material", mat},
          {"qty", qty},
          {"plant", plant},
          {"cc", std::string(plant) + "1101"}};
}

json entry(const char* mat, double qty, double value = 0, const char* plant = "1010") {
  return {{"mvt", "561"}, {"material", mat}, {"qty", qty}, {"value", value}, {"plant", plant}};
}

json po_of(const char* mat, double qty, double price) {
  return {{"supp", kSupplier},
          {"items", json::array({{{"mat", mat}, {"qty", qty}, {"price", price}}})}};
}

json receipt(double qty = 0) {
  json p = {{"mvt", "101"}, {"po", "@po"}};
  if (qty > 0) p["items"] = json::array({{{"item", "10"}, {"qty", qty}}});
  return p;
}

const json kCancelLast = {{"matdoc", "@md"}};

// Each case from the client's own stock (RM101 100 at 10.00 and TG101 50 at 5.00 in 1010) and a
// raw material RM102 at a moving price of 1.00 and a finished good FG102 at a standard price of
// 0.25, none of either in stock; at the end, what the inventory accounts of each company hold.
TEST(StockValue, TheInventoryAccountsHoldWhatTheStockIsWorth) {
  LangScope en(Lang::en);
  State start = production_client();
  must(start, "MM01", {{"mtype", "ROH"}, {"desc", "Bolt"}, {"price", 1}});      // RM102
  must(start, "MM01", {{"mtype", "FERT"}, {"desc", "Seal"}, {"price", 0.25}});  // FG102
  find_mut<Material>(start, "TG101")->sales = 8;
  struct Case {
    const char* label;
    std::vector<Step> steps;
    std::map<std::string, double> inventory;
  };
  const Case cases[] = {
      // The receipt moved the price to 20.00, its cancellation takes it back to 10.00, and the
      // issue of what is left empties the account.
      {"a cancelled receipt takes back its price",
       {{"MIGO", issue("RM101", 90)},
        {"ME21N", po_of("RM101", 10, 30)},
        {"MIGO", receipt()},
        {"MBST", kCancelLast},
        {"MIGO", issue("RM101", 10)}},
       {{"1010", 250}}},
      {"a cancelled initial entry takes back its price",
       {{"MIGO", issue("RM101", 90)},
        {"MIGO", entry("RM101", 10, 300)},
        {"MBST", kCancelLast},
        {"MIGO", issue("RM101", 10)}},
       {{"1010", 250}}},
      // 10 at 10.00, then at the estimate's 70.88: the cancellation takes out 70.88 each and
      // posts the difference to the revaluation account, as the estimate did.
      {"a standard price changed between a receipt and its cancellation",
       {{"MIGO", entry("FG101", 10)},
        {"CK11N", {{"material", "FG101"}, {"release", true}}},
        {"MBST", kCancelLast}},
       {{"1010", 1250}}},
      // 1.00 for 3 twice is 0.33 each: the last of the stock takes the 2.00 there is.
      {"the moving price's rounding leaves nothing behind",
       {{"MIGO", entry("RM102", 3, 1)},
        {"MIGO", entry("RM102", 3, 1)},
        {"MIGO", issue("RM102", 6)}},
       {{"1010", 1250}}},
      {"each company its own moving price",
       {{"MIGO", entry("RM102", 10, 10)},
        {"MIGO", entry("RM102", 10, 300, "1710")},
        {"MIGO", issue("RM102", 10)}},
       {{"1010", 1250}, {"1710", 300}}},
      // 0.5 at 0.25 is 0.13 twice on their own; the whole stock of 1 is worth 0.25.
      {"receipts of halves at a standard price",
       {{"ME21N", po_of("FG102", 1, 0.25)},
        {"MIGO", receipt(0.5)},
        {"MIGO", receipt(0.5)},
        {"MIRO", {{"po", "@po"}}}},
       {{"1010", 1250.25}}},
      {"a requisition's price of 10.005",
       {{"ME51N", {{"items", json::array({{{"mat", "FG101"}, {"qty", 3}, {"price", 10.005}}})}}},
        {"ME21N", {{"supp", kSupplier}, {"pr", "10000001"}}},
        {"MIGO", receipt(1)},
        {"MIGO", receipt(1)},
        {"MIGO", receipt(1)},
        {"MIRO", {{"po", "@po"}}}},
       {{"1010", 1280}}},
      {"an invoice's price difference on a moving price",
       {{"ME21N", po_of("RM101", 10, 12)},
        {"MIGO", receipt()},
        {"MIRO",
         {{"po", "@po"}, {"items", json::array({{{"item", "10"}, {"qty", 10}, {"amount", 130}}})}}},
        {"MIGO", issue("RM101", 110)}},
       {{"1010", 250}}},
      {"a delivery's goods issue",
       {{"VA01", {{"cust", kCustomer}, {"items", json::array({{{"mat", "TG101"}, {"qty", 50}}})}}},
        {"VL01N", {{"so", "1"}}}},
       {{"1010", 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = start;
    run_steps(s, c.steps);
    for (const auto& [company, held] : c.inventory)
      EXPECT_EQ(inventory(s, company), held) << company;
  }
}

// An item received and invoiced in full holds 0 on GR/IR, whatever the split of its receipts and
// invoices, and its lines are cleared together by the posting that matched them; until then they
// are open.
TEST(StockValue, GrIrOfAnItemReceivedAndInvoicedInFullIsClearedByTheLastOfThem) {
  LangScope en(Lang::en);
  State s = production_client();
  // A requisition's price is taken over as it is, in more than cents.
  const double price = 10.005;
  run_steps(
      s, {{"ME51N", {{"items", json::array({{{"mat", "RM101"}, {"qty", 3}, {"price", price}}})}}},
          {"ME21N", {{"supp", kSupplier}, {"pr", "10000001"}}},
          {"MIGO", receipt(1)},
          {"MIGO", receipt(2)},
          {"MIRO", {{"po", "@po"}, {"items", json::array({{{"item", "10"}, {"qty", 1}}})}}}});
  EXPECT_EQ(grir(s),
            std::make_pair(round_cents(value_of_next(0, 1, price) - value_of_next(0, 3, price)),
                           size_t{3}));
  run_steps(s, {{"MIRO", {{"po", "@po"}}}});
  EXPECT_EQ(grir(s), std::make_pair(0.0, size_t{0}));
  for (const JDoc& e : s.journal) {
    for (const Line& l : e.lines) {
      if (l.gl == kGrIrClearing) {
        EXPECT_EQ(l.clr, s.journal.back().doc);
      }
    }
  }
  run_steps(s, {{"MBST", kCancelLast,
                 "Invoice already posted for this receipt: reverse the invoice first"}});
}

// An item's last invoice takes what its GR/IR still holds, the invoices taken back counted as
// gone: half of 5 at 62.93 is worth 157.32 the first time and the other half 157.33, so once the
// first half is taken back the half invoiced again must take 157.32, or a cent stays on GR/IR.
TEST(StockValue, TheLastInvoiceOfAnItemTakesWhatItsGrIrStillHolds) {
  LangScope en(Lang::en);
  State s = production_client();
  const json half = {{"po", "@po"}, {"items", json::array({{{"item", "10"}, {"qty", 2.5}}})}};
  run_steps(s, {{"ME21N", po_of("RM101", 5, 62.93)}, {"MIGO", receipt()}, {"MIRO", half}});
  const std::string first = s.journal.back().doc;
  EXPECT_EQ(s.journal.back().lines[0].amt, 157.32);
  run_steps(s, {{"MIRO", half}});
  EXPECT_EQ(s.journal.back().lines[0].amt, 157.33);
  run_steps(s, {{"FB08", {{"doc", first}}}, {"MIRO", half}});
  EXPECT_EQ(s.journal.back().lines[0].amt, 157.32);
  EXPECT_EQ(s.pos.back().items[0].ir_qty, 5);
  EXPECT_EQ(grir(s), std::make_pair(0.0, size_t{0}));
}

// A stored material of another price control, or a stored order item in another company's plant,
// from a client file of before they were refused.
TEST(StockValue, WhatOlderClientFilesHold) {
  LangScope en(Lang::en);
  State s = production_client();
  find_mut<Material>(s, "RM101")->price_ctrl = "X";
  run_steps(s,
            {{"ME21N", po_of("RM101", 5, 12)}, {"MIGO", receipt()}, {"MIGO", issue("RM101", 105)}});
  EXPECT_EQ(inventory(s, "1010"), 250);

  run_steps(s, {{"ME21N", po_of("TG101", 5, 5)}});
  s.pos.mut_back().items[0].plant = "1710";
  run_steps(s, {{"MIGO", receipt(),
                 "Item 10: plant 1710 belongs to company code 1710, not to the order's company "
                 "code 1010"}});
}

// The production client with a frame FG102 made of RM101 on two lines, `first` and `second` per
// unit, and a released order of 2 frames.
State frame_order(double first, double second) {
  State s = production_client();
  must(s, "MM01", {{"mtype", "FERT"}, {"desc", "Frame"}, {"price", 50}});  // FG102
  must(s, "CS01",
       {{"mat", "FG102"},
        {"comps",
         json::array({{{"mat", "RM101"}, {"qty", first}}, {{"mat", "RM101"}, {"qty", second}}})}});
  must(
      s, "CA01",
      {{"mat", "FG102"}, {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 1}}})}});
  must(s, "CO01", {{"mat", "FG102"}, {"qty", 2}});
  return s;
}

// The production order's status follows what it has received, and a material on two lines of the
// bill of materials is issued to each line its own quantity.
TEST(StockValue, ProductionOrdersFollowWhatTheyReceiveAndIssue) {
  LangScope en(Lang::en);
  State s = frame_order(1, 3);
  run_steps(s, {{"CO11N", {{"order", "@order"}}}});
  const auto issued = [&] {
    std::vector<double> out;
    for (const OrdComp& c : s.orders.back().comps) out.push_back(c.issued);
    return out;
  };
  EXPECT_EQ(issued(), (std::vector<double>{2, 6}));
  EXPECT_EQ(s.orders.back().status, "DLV");
  run_steps(s, {{"MBST", kCancelLast}});
  EXPECT_EQ(s.orders.back().gr_qty, 0);
  EXPECT_EQ(s.orders.back().status, "CNF");
  run_steps(s, {{"MBST", kCancelLast}});
  EXPECT_EQ(s.orders.back().status, "DLV");
  // The backflush of the 261 taken back: the last line first.
  run_steps(s, {{"MBST", {{"matdoc", "4900000004/2025"}}}});
  EXPECT_EQ(issued(), (std::vector<double>{2, 0}));

  // Together the two lines need more than there is.
  State short_of = frame_order(20, 40);
  run_steps(short_of, {{"CO11N",
                        {{"order", "@order"}},
                        "Backflush not possible: component RM101 available 100, required 120 "
                        "(check COGI/MMBE)"}});
}

// A cancellation that receives again is a receipt, held to the ordered quantity's tolerance.
TEST(StockValue, ACancellationThatReceivesAgainIsHeldToTheTolerance) {
  LangScope en(Lang::en);
  State s = production_client();
  run_steps(s, {{"ME21N", po_of("RM101", 10, 10)},
                {"MIGO", receipt()},
                {"MBST", kCancelLast},
                {"MIGO", receipt(11)},
                {"MBST",
                 {{"matdoc", "@md-1"}},
                 "Item 10: quantity 10 exceeds ordered (11 received of 10) beyond 10% tolerance"}});
}

// What MMBE shows of one material in one company adds up to what inventory holds, however its
// storage locations split it.
TEST(StockValue, StockOverviewRowsAddUpToTheAccounts) {
  State s = production_client();
  must(s, "MM01", {{"mtype", "FERT"}, {"desc", "Seal"}, {"price", 0.25}});  // FG102
  run_steps(s, {{"MIGO", {{"mvt", "561"}, {"material", "FG102"}, {"qty", 0.5}}},
                {"MIGO", {{"mvt", "561"}, {"material", "FG102"}, {"qty", 0.5}, {"sloc", "0002"}}},
                {"MIGO", entry("RM101", 3, 10.01)}});
  Result<TxResult> r = run(s, "MMBE", json::object());
  ASSERT_TRUE(r) << r.error();
  std::map<std::string, double> values;
  double total = 0;
  for (const json& row : r->main->rows) {
    values[row["mat"].get<std::string>() + "/" + row["sloc"].get<std::string>()] =
        row["value"].get<double>();
    total += row["value"].get<double>();
  }
  EXPECT_EQ(values["FG102/0001"], 0.13);
  EXPECT_EQ(values["FG102/0002"], 0.12);
  EXPECT_EQ(round_cents(total), inventory(s, "1010"));
}

}  // namespace
