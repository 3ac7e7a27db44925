// What is promised, received, invoiced and issued, through the transactions that move it on the
// sales tests' client: after every step the client holds its invariants (check_state: among them
// nothing ordered, billed or valued below zero, every order's postings and movements in its own
// company) and those only a sequence of transactions shows: no goods issue takes stock that an
// earlier delivery still waiting for its own holds, and every invoice verification can be
// reversed and every receipt then cancelled.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/fx.h"
#include "mm/stock.h"
#include "model/check.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/valuation.h"
#include "soap/soap.h"
#include "soap/xml.h"
#include "support/pp_client.h"
#include "support/sd_client.h"
#include "util/format.h"

// Named, not unnamed: the folder's tests compile as one unit.
namespace goods_flow {

using namespace sd_test;

const std::string kInvoiceFirst =
    "Invoice already posted for this receipt: reverse the invoice first";

// The invariants after a step, each checked on the client as it stands or on a copy.
void expect_sound(const State& s) {
  Result<void> sound = check_state(s);
  ASSERT_TRUE(sound) << sound.error();

  // No goods issue takes what a delivery made before it still holds: at each place, the
  // deliveries waiting that came before the latest one issued there are covered by the stock.
  using Place = std::tuple<std::string, std::string, std::string>;
  std::map<Place, size_t> last_issued;
  for (size_t i = 0; i < s.dlvs.size(); ++i) {
    if (s.dlvs[i].pgi_doc.empty()) continue;
    for (const DlvItem& it : s.dlvs[i].items) last_issued[{it.mat, it.plant, it.sloc}] = i;
  }
  std::map<Place, double> held;
  for (size_t i = 0; i < s.dlvs.size(); ++i) {
    if (!s.dlvs[i].pgi_doc.empty()) continue;
    for (const DlvItem& it : s.dlvs[i].items) {
      auto at = last_issued.find({it.mat, it.plant, it.sloc});
      if (at != last_issued.end() && i < at->second) held[at->first] += it.qty;
    }
  }
  for (const auto& [at, qty] : held) {
    const auto& [mat, plant, sloc] = at;
    EXPECT_LE(qty, stock_qty(s, mat, plant, sloc) + kQtyEpsilon)
        << "a goods issue took " << mat << " that an earlier delivery holds in " << plant << "/"
        << sloc;
  }

  // Every invoice can be taken back, and then no receipt is held by an invoice.
  State t = s;
  for (const JDoc& e : s.journal) {
    if (e.src != "MIRO" || !e.rev_by.empty()) continue;
    Result<TxResult> r =
        fi_client::run(t, "FB08", {{"company", e.company}, {"doc", e.doc}, {"year", e.year}});
    ASSERT_TRUE(r) << "FB08 of " << e.doc << ": " << r.error();
    sound = check_state(t);
    ASSERT_TRUE(sound) << "after FB08 of " << e.doc << ": " << sound.error();
  }
  for (const Po& po : t.pos) {
    for (const PoItem& it : po.items) EXPECT_EQ(it.ir_qty, 0) << po.id << "/" << it.item;
  }
  for (const MatDoc& md : s.matdocs) {
    if (md.mvt != "101" || !md.cancelled_by.empty() || md.items.empty() || md.items[0].po.empty())
      continue;
    State u = t;
    Result<TxResult> r = fi_client::run(u, "MBST", {{"matdoc", matdoc_key(md)}});
    if (!r) {
      EXPECT_NE(r.error(), kInvoiceFirst) << "MBST of " << md.id;
    }
  }
}

struct Step {
  const char* code;
  json params;
  // The step must answer this message (a refusal when `refused`), or, when empty, succeed.
  std::string message = "";
  bool refused = false;
  // The last calculation line holds this text, or none does when it starts with "!".
  std::string calc = "";
};

// A step's parameters with "@md" (the latest material document's key), "@po" (the latest
// purchase order), "@dlv" and "@dlv-1" (the latest delivery and the one before) and "@miro" (the
// latest invoice verification's number) filled in.
json filled_in(const State& s, json params) {
  for (auto& [key, value] : params.items()) {
    if (!value.is_string()) continue;
    const std::string v = value;
    if (v == "@md") {
      value = matdoc_key(s.matdocs.back());
    } else if (v == "@po") {
      value = s.pos.back().id;
    } else if (v == "@dlv" || v == "@dlv-1") {
      value = s.dlvs[s.dlvs.size() - (v == "@dlv" ? 1 : 2)].id;
    } else if (v == "@miro") {
      for (const JDoc& e : s.journal) {
        if (e.src == "MIRO") value = e.doc;
      }
    }
  }
  return params;
}

bool any_calc_holds(const TxResult& r, const std::string& text) {
  for (const std::string& c : r.calc) {
    if (c.find(text) != std::string::npos) return true;
  }
  return false;
}

void run_steps(State& s, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    const json params = filled_in(s, step.params);
    SCOPED_TRACE(std::string(step.code) + " " + params.dump());
    const State before = s;
    Result<TxResult> r = fi_client::run(s, step.code, params);
    if (step.refused) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), step.message);
      EXPECT_TRUE(s == before);
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    if (!step.message.empty()) {
      EXPECT_EQ(r->message, step.message);
    }
    if (step.calc.starts_with("!")) {
      EXPECT_FALSE(any_calc_holds(*r, step.calc.substr(1)));
    } else if (!step.calc.empty()) {
      EXPECT_TRUE(any_calc_holds(*r, step.calc)) << testing::PrintToString(r->calc);
    }
    expect_sound(s);
  }
}

json sales_order(const char* mat, double qty) {
  return {{"cust", kCustomer}, {"items", json::array({{{"mat", mat}, {"qty", qty}}})}};
}

// What the SOAP stock query answers as available to promise of FG102 in plant 1010.
std::string available_to_promise(State& s) {
  const SoapServiceDef* row = nullptr;
  for (const SoapServiceDef& r : soap_service_table()) {
    if (r.path == "materialstockquery") row = &r;
  }
  if (row == nullptr) return "(no service)";
  SoapReply r =
      handle_soap(s, User{}, *row,
                  "<MaterialStockByMaterialQuery><Material>FG102</Material><Plant>1010</Plant>"
                  "</MaterialStockByMaterialQuery>",
                  kToday, "2025-03-15T09:30:00");
  Result<XmlNode> doc = read_xml(r.text);
  return doc ? element_text(*doc, "AvailableToPromiseQuantity") : r.text;
}

// A delivery made without its goods issue, or whose goods issue failed, holds the 10 pumps on
// hand: the next order sees none available, its delivery cannot take them, and the first one's
// goods issue still can.
TEST(GoodsFlow, ADeliveryPromisesItsStockUntilItIsIssued) {
  LangScope en(Lang::en);
  const json without_issue = {{"so", "1"}, {"pgi", false}};
  // Periods are open up to 2025-12: the goods issue fails and the delivery stays.
  const json failed_issue = {{"so", "1"}, {"pdate", "2026-02-01"}};
  for (const json& first : {without_issue, failed_issue}) {
    SCOPED_TRACE(first.dump());
    State s = client();
    run_steps(s, {{"VA01", sales_order("FG102", 10)}, {"VL01N", first}});
    EXPECT_EQ(available_to_promise(s), "0");
    run_steps(
        s,
        {{"VA01", sales_order("FG102", 10), "", false,
          "Availability check (ATP): available 0 (stock 10 − already confirmed 10) < requested 10"},
         {"VL01N",
          {{"so", "2"}},
          "Delivery 80000002 created, goods issue NOT posted: Deficit of unrestricted stock for "
          "material FG102: available 0, required 10 (of the stock of 10, 10 are held by the "
          "deliveries not yet issued 80000001)"},
         {"VL02N", {{"dlv", "80000001"}}, "Goods issue posted: material document 4900000003"}});
    EXPECT_EQ(available_to_promise(s), "-10");
    run_steps(s, {{"VL02N",
                   {{"dlv", "80000002"}},
                   "Deficit of unrestricted stock for material FG102: available 0, required 10",
                   true}});
  }
}

// The lines of the order being entered count against each other, each against what the lines
// before it already ask for.
TEST(GoodsFlow, AnOrdersOwnLinesCountAgainstEachOther) {
  LangScope en(Lang::en);
  State s = client();
  run_steps(
      s, {{"VA01",
           {{"cust", kCustomer},
            {"items", json::array({{{"mat", "FG102"}, {"qty", 6}},
                                   {{"mat", "FG102"}, {"qty", 6}},
                                   {{"mat", "TG102"}, {"qty", 6}}})}},
           "",
           false,
           "Availability check (ATP): available 4 (stock 10 − already confirmed 6) < requested 6"},
          {"VA01", sales_order("FG102", 1), "", false,
           "Availability check (ATP): available -2 (stock 10 − already confirmed 12) < requested "
           "1"}});
  EXPECT_EQ(s.sos.front().items.size(), 3u);
}

// A customer's discount is a percentage from 0 to 100, as BP creates it and BPCH changes it: more
// would sell below nothing, less would be a surcharge.
TEST(GoodsFlow, ADiscountIsAPercentageFromZeroToAHundred) {
  LangScope en(Lang::en);
  State s = client();
  for (const json& discount : {json(150), json(-20), json(100.01), json("-0,5")}) {
    SCOPED_TRACE(discount.dump());
    const std::string refusal =
        "The field 'Customer discount %' takes a value from 0 to 100, not " +
        plain_number(discount.is_string() ? -0.5 : discount.get<double>());
    run_steps(s,
              {{"BP", {{"name", "Sconto"}, {"cust", true}, {"discount", discount}}, refusal, true},
               {"BPCH", {{"id", kCustomer}, {"discount", discount}}, refusal, true}});
  }
  run_steps(s, {{"BP", {{"name", "Tutto gratis"}, {"cust", true}, {"discount", 100}}},
                {"BPCH", {{"id", kCustomer}, {"discount", "12,5"}}},
                {"BPCH", {{"id", kCustomer}, {"discount", ""}}}});
  EXPECT_EQ(find<Bp>(s, kCustomer)->discount, 12.5);
  run_steps(s, {{"VA01",
                 {{"cust", s.bps.back().id},
                  {"items", json::array({{{"mat", "TG102"}, {"qty", 2}, {"price", 50}}})}},
                 "",
                 false,
                 "customer discount K007 100% = −100.00; net 0.00; tax MWST 22% = 0.00"}});
}

// The moving price of a material in company 1010.
double price_of(const State& s, const char* mat) {
  const Material* m = find<Material>(s, mat);
  return m ? moving_price(*m, "1010") : -1;
}

json initial_entry(const char* mat, double qty, double value) {
  return {{"mvt", "561"}, {"material", mat}, {"qty", qty}, {"value", value}};
}
json issue(const char* mat, double qty) {
  return {{"mvt", "201"}, {"material", mat}, {"qty", qty}, {"cc", "10101101"}};
}
json purchase_order(const char* mat, double qty, double price) {
  return {{"supp", kSupplier},
          {"items", json::array({{{"mat", mat}, {"qty", qty}, {"price", price}}})}};
}
json invoice(double qty, double amount) {
  return {{"po", "@po"},
          {"items", json::array({{{"item", "10"}, {"qty", qty}, {"amount", amount}}})}};
}
const json kReceipt = {{"mvt", "101"}, {"po", "@po"}};

// An invoice far below the order price for goods mostly issued: the stock takes the share of the
// difference that the receipt still has on hand, and never so much that its value would fall
// below 0; the rest goes to price differences. Each case on RM102 (moving price 1.00) with 10 at
// 1.00 each before the order of 10 at 10.00 is received.
TEST(GoodsFlow, AnInvoiceNeverTakesTheMovingPriceBelowZero) {
  LangScope en(Lang::en);
  struct Case {
    const char* label;
    double entered;  // the value of the 10 initially on hand
    double issued;   // of the 20 once the order is received
    json invoice;
    std::string split;
    double price;  // after the invoice
  };
  const Case cases[] = {
      {"two of twenty left", 10, 18, invoice(2, 2),
       "Difference -18.00: -3.60 to inventory, the share of the 10 received that the stock of 2 "
       "still holds (at most its value), -14.40 to price difference account 52100000",
       3.7},
      {"the share is more than the stock is worth", 1, 15, invoice(10, 0.01),
       "Difference -99.99: -25.25 to inventory, the share of the 10 received that the stock of 5 "
       "still holds (at most its value), -74.74 to price difference account 52100000",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = client();
    run_steps(s, {{"MM01", {{"mtype", "ROH"}, {"desc", "Bolt"}, {"price", 1}}},
                  {"MIGO", initial_entry("RM102", 10, c.entered)},
                  {"ME21N", purchase_order("RM102", 10, 10)},
                  {"MIGO", kReceipt},
                  {"MIGO", issue("RM102", c.issued)},
                  {"MIRO", c.invoice, "", false, c.split}});
    EXPECT_EQ(price_of(s, "RM102"), c.price);
    run_steps(s, {{"MIGO", issue("RM102", 20 - c.issued)}});
  }
}

// An issue cancelled after the price moved returns what it took out, and the price follows from
// the value the stock then holds: 10 at 10.00, 5 issued, 5 received for 100.00 (15.00 each), the
// issue cancelled: 15 worth 200.00.
TEST(GoodsFlow, ACancelledIssueReturnsTheValueItTookOut) {
  LangScope en(Lang::en);
  State s = client();
  run_steps(s, {{"MM01", {{"mtype", "HAWA"}, {"desc", "Nut"}, {"price", 10}}},
                {"MIGO", initial_entry("TG103", 10, 100)},
                {"MIGO", issue("TG103", 5)},
                {"MIGO", initial_entry("TG103", 5, 100)}});
  const std::string issued = matdoc_key(s.matdocs[s.matdocs.size() - 2]);
  EXPECT_EQ(price_of(s, "TG103"), 15);
  run_steps(s, {{"MBST", {{"matdoc", issued}}}});
  EXPECT_EQ(s.journal.back().lines[1].amt, 50);  // inventory
  EXPECT_EQ(price_of(s, "TG103"), 13.33);
  EXPECT_EQ(stock_value(s, *find<Material>(s, "TG103"), "1010"), 200);
}

const json kReverseInvoice = {{"doc", "@miro"}};

// 10 valves ordered at 6.00 and received (30 on hand, moving price 5.33), invoiced for 80.00: the
// difference of 20.00 moves the price to 6.00 and blocks the invoice for payment.
State invoiced_valves() {
  State s = client();
  run_steps(s, {{"ME21N", purchase_order("TG102", 10, 6)},
                {"MIGO", kReceipt},
                {"MIRO", invoice(10, 80), "", false,
                 "Moving average and sufficient stock: difference 20.00 to inventory"}});
  EXPECT_EQ(price_of(s, "TG102"), 6);
  return s;
}

// FB08 of an invoice verification is its cancellation: the order item is invoiced no more, GR/IR,
// tax, the price difference and the supplier item are turned round as posted, the blocked invoice
// is gone from MRBR, and the receipt can be invoiced again or cancelled.
TEST(GoodsFlow, Fb08ReversesAnInvoiceVerificationAsItsCancellation) {
  LangScope en(Lang::en);
  State s = invoiced_valves();
  const JDoc invoice_entry = s.journal.back();
  Result<TxResult> r = fi_client::run(s, "MRBR", json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->message, "1 row selected");
  run_steps(s, {{"FB08", kReverseInvoice, "Document 510000001 reversed with document 510000002",
                 false, "Moving average price = (30 × 6.00 + -20.00) / 30 = 5.33 (was 6.00)"}});
  const JDoc& reversal = s.journal.back();
  ASSERT_EQ(reversal.lines.size(), invoice_entry.lines.size());
  for (size_t i = 0; i < reversal.lines.size(); ++i) {
    EXPECT_EQ(reversal.lines[i].gl, invoice_entry.lines[i].gl);
    EXPECT_EQ(reversal.lines[i].amt, -invoice_entry.lines[i].amt);
    EXPECT_EQ(reversal.lines[i].qty, -invoice_entry.lines[i].qty);
  }
  const PoItem& item = s.pos.back().items[0];
  EXPECT_EQ(item.ir_qty, 0);
  EXPECT_EQ(item.ir_amt, 0);
  r = fi_client::run(s, "MRBR", json::object());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->message, "0 rows selected");
  run_steps(s, {{"FB08", kReverseInvoice, "Document already reversed with 510000002", true},
                {"MIRO", {{"po", "@po"}}},
                {"FB08", kReverseInvoice},
                {"MBST", {{"matdoc", "@md"}}}});
  EXPECT_EQ(s.pos.back().items[0].gr_qty, 0);
}

// An invoice posted before its GR/IR line named the quantity it invoiced (older client files)
// is taken back by the quantity its GR/IR value buys at the order price.
TEST(GoodsFlow, AnOlderInvoiceIsTakenBackByItsGrIrValue) {
  LangScope en(Lang::en);
  State s = invoiced_valves();
  for (Line& l : s.journal.mut_back().lines) l.qty = 0;
  run_steps(s, {{"FB08", kReverseInvoice, "", false,
                 "Item 10 of PO 4500000001: invoice of 10 taken back, 0 invoiced now"}});
  EXPECT_EQ(s.pos.back().items[0].ir_qty, 0);
}

// Stock issued between the invoice and its reversal carried its share of the difference away:
// the reversal takes back out of the stock only the share of the received quantity still on
// hand, the rest from price differences.
TEST(GoodsFlow, AnInvoiceReversalTakesBackWhatTheStockStillHolds) {
  LangScope en(Lang::en);
  struct Case {
    double issued;      // of the 30 valves after the invoice
    std::string price;  // the reversal's moving price line, or "!" for none
    double after;
  };
  const Case cases[] = {
      {24, "Moving average price = (6 × 6.00 + -12.00) / 6 = 4.00 (was 6.00)", 4},
      {30, "!Moving average price", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.issued);
    State s = invoiced_valves();
    run_steps(s,
              {{"MIGO", issue("TG102", c.issued)}, {"FB08", kReverseInvoice, "", false, c.price}});
    EXPECT_EQ(price_of(s, "TG102"), c.after);
  }
}

// The production tests' client with a pump order of 2 in plant 1710 (company 1710), released
// unless `release` is false, and 10 RM101 on hand in each plant.
State order_in_1710(bool release = true) {
  State s = pp_test::production_client();
  run_steps(s, {{"MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 10}, {"plant", "1710"}}},
                {"CO01", {{"mat", "FG101"}, {"qty", 2}, {"plant", "1710"}, {"release", release}}}});
  return s;
}

// A movement for an order is the order's company's: without a plant it is made in the order's,
// and a plant of another company is refused naming both.
TEST(GoodsFlow, AMovementForAnOrderIsInTheOrdersCompany) {
  LangScope en(Lang::en);
  State s = order_in_1710();
  const std::string order = s.orders.back().id;
  const json to_order = {{"mvt", "261"}, {"material", "RM101"}, {"qty", 2}, {"order", order}};
  json elsewhere = to_order;
  elsewhere["plant"] = "1010";
  run_steps(s, {{"MIGO", elsewhere,
                 "Order " + order +
                     ": plant 1010 belongs to company code 1010, not to the order's company code "
                     "1710",
                 true},
                {"MIGO", to_order}});
  EXPECT_EQ(s.matdocs.back().items[0].plant, "1710");
  EXPECT_EQ(s.journal.back().company, "1710");
  EXPECT_EQ(stock_qty(s, "RM101", "1710", "0001"), 8);
  EXPECT_EQ(stock_qty(s, "RM101", "1010", "0001"), 100);
}

// An order only created takes no goods movement, as it takes no confirmation; released, it does.
TEST(GoodsFlow, AnUnreleasedOrderTakesNoGoodsMovement) {
  LangScope en(Lang::en);
  State s = order_in_1710(false);
  const std::string order = s.orders.back().id;
  const std::string refusal = "Order not released (status CRTD)";
  run_steps(s, {{"MIGO",
                 {{"mvt", "261"}, {"material", "RM101"}, {"qty", 2}, {"order", order}},
                 refusal,
                 true},
                {"MIGO", {{"mvt", "101"}, {"order", order}}, refusal, true},
                {"CO11N", {{"order", order}}, refusal, true}});
  EXPECT_EQ(s.orders.back().status, "CRTD");
}

// A customer blocked for postings takes no order, delivery or invoice.
TEST(GoodsFlow, ABlockedCustomerIsNeitherDeliveredNorBilled) {
  LangScope en(Lang::en);
  State s = client();
  run_steps(s, {{"VA01", sales_order("TG102", 2)},
                {"VA01", sales_order("TG102", 3)},
                {"VL01N", {{"so", "2"}}},
                {"BPCH", {{"id", kCustomer}, {"blocked", true}}}});
  const std::string refusal = std::string("Customer ") + kCustomer + " is blocked";
  run_steps(s, {{"VA01", sales_order("TG102", 1), refusal, true},
                {"VL01N", {{"so", "1"}}, refusal, true},
                {"VF01", {{"dlv", "@dlv"}}, refusal, true},
                {"BPCH", {{"id", kCustomer}, {"blocked", false}}},
                {"VF01", {{"dlv", "@dlv"}}}});
}

// An order of company 1710 is priced in its own currency: the material's sales price (100.00,
// in the first company's euros) at the day's rate, as the group's translation takes it.
TEST(GoodsFlow, AnOrderOfAnotherCurrencyTranslatesTheSalesPrice) {
  LangScope en(Lang::en);
  State s = client();
  const double rate = known_fx_rate(s, "EUR", "USD", kToday).value_or(0);
  ASSERT_GT(rate, 1);
  const double price = round_cents(100 * rate);
  run_steps(s, {{"VA01",
                 {{"cust", kCustomer},
                  {"company", "1710"},
                  {"items", json::array({{{"mat", "FG102"}, {"qty", 2}},
                                         {{"mat", "FG102"}, {"qty", 1}, {"price", 90}}})}},
                 "",
                 false,
                 "Item 10 FG102: sales price 100.00 EUR at rate " + plain_number(rate) + " = " +
                     format_amount(price) + " USD"}});
  const So& so = s.sos.back();
  EXPECT_EQ(so.curr, "USD");
  EXPECT_EQ(so.items[0].price, price);
  EXPECT_EQ(so.items[0].net, round_cents(2 * price));
  // A price entered is the order's own.
  EXPECT_EQ(so.items[1].price, 90);
  // In the first company's currency the price stays as the master holds it.
  run_steps(s, {{"VA01", sales_order("FG102", 1), "", false, "!sales price"}});
  EXPECT_EQ(s.sos.back().items[0].price, 100);
}

}  // namespace goods_flow
