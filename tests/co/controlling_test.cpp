// Cost-center master data, planning and direct allocation on a new client from the wizard:
// company 1010 with cost centers 1010xxxx, profit centers YB110..YB900, activity types LAB, MAC
// and MNT, and planned prices for 2024 and 2025 (1010PROD LAB 45, MAC 80; 10101402 MNT 55).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace {

using fi_client::expect_refusals;
using fi_client::must;
using fi_client::run;
using nlohmann::json;

TEST(CostCenters, KS01StoresUpperCaseIdsAndDefaults) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  TxResult r = must(s, "KS01", {{"id", "abç1"}, {"name", "Test"}, {"pc", "YB110"}});
  // Upper-casing goes beyond ASCII: ç becomes Ç. A plain byte-wise toupper would leave that letter
  // as it is.
  EXPECT_EQ(r.message, "Cost center ABÇ1 created");
  EXPECT_TRUE(r.docs.empty());
  ASSERT_EQ(r.calc.size(), 1u);
  // Only id, name and profit center were given. The company falls back to 1010 and the category to
  // 4, and the last two fields stay empty.
  EXPECT_EQ(s.ccs.back(), (CostCenter{"ABÇ1", "Test", "1010", "YB110", "4", "", ""}));

  must(s, "KS01",
       {{"id", "1601"},
        {"name", "Lab"},
        {"pc", "YB600"},
        {"company", "1710"},
        {"cat", "1"},
        {"resp", "Rossi"},
        {"fc", "NOPE"}});
  // Values given take the place of the defaults, and fc is stored as entered: NOPE causes no
  // refusal.
  EXPECT_EQ(s.ccs.back(), (CostCenter{"1601", "Lab", "1710", "YB600", "1", "Rossi", "NOPE"}));
}

TEST(CostCenters, RefusalsChangeNothing) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // These two records exist so that the duplicate cases below have something to collide with.
  must(s, "KS01", {{"id", "ABC"}, {"name", "Test"}, {"pc", "YB110"}});
  must(s, "KL01", {{"id", "SETUP"}, {"name", "Setup"}});
  // Ids being created are upper-cased before the duplicate check, so "Abc" meets ABC and "setup"
  // meets SETUP. References are looked up as typed: yb110 is not found although YB110 exists, and
  // the message repeats the user's spelling.
  expect_refusals(
      s,
      {
          {"KS01", {{"name", "X"}, {"pc", "YB110"}}, "Fill in required entry field 'Cost center'"},
          {"KS01",
           {{"id", "Abc"}, {"name", "X"}, {"pc", "YB110"}},
           "Cost center ABC already exists"},
          {"KS01", {{"id", "N1"}, {"name", "X"}}, "Fill in required entry field 'Profit center'"},
          {"KS01",
           {{"id", "N1"}, {"name", "X"}, {"pc", "yb110"}},
           "Profit center yb110 does not exist"},
          // The profit center is checked before the name.
          {"KS01", {{"id", "N1"}, {"pc", "ZZ"}}, "Profit center ZZ does not exist"},
          {"KS01", {{"id", "N1"}, {"pc", "YB110"}}, "Fill in required entry field 'Name'"},
          {"KS01",
           {{"id", "CCX"}, {"name", "X"}, {"pc", "YB110"}, {"company", "9999"}},
           "Company code 9999 does not exist"},
          {"KL01", {{"name", "X"}}, "Fill in required entry field 'Activity type'"},
          {"KL01", {{"id", "setup"}, {"name", "X"}}, "Activity type SETUP already exists"},
          {"KL01", {{"id", "NEW"}}, "Fill in required entry field 'Name'"},
      });
}

TEST(CostCenters, KL01UnitDefaultsToHoursAndIsUpperCased) {
  LangScope it(Lang::it);
  struct Case {
    json uom;
    const char* stored;
  };
  // nullptr is a marker of this table for leaving the field out. An empty text is sent as it is
  // and gets the same default, H.
  const Case cases[] = {{"h", "H"}, {nullptr, "H"}, {"", "H"}, {"kg", "KG"}};
  for (const Case& c : cases) {
    // A new client for each case, because a second X1 on the same one would be refused as a
    // duplicate.
    State s = fi_client::seeded();
    json params = {{"id", "x1"}, {"name", "Prova"}};
    if (!c.uom.is_null()) params["uom"] = c.uom;
    EXPECT_EQ(must(s, "KL01", params).message, "Tipo attività X1 creato");
    EXPECT_EQ(s.acts.back(), (ActType{"X1", "Prova", c.stored})) << params;
  }
}

TEST(Planning, KP26KeepsOnePricePerCostCenterActivityAndYear) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // The price is rounded to cents, 12.345 to 12.35, and without a year it is stored for 2025.
  EXPECT_EQ(must(s, "KP26", {{"cc", "10101101"}, {"act", "LAB"}, {"rate", "12.345"}}).message,
            "Rate 10101101/LAB 2025 = 12.35 per unit");
  must(s, "KP26", {{"cc", "10101101"}, {"act", "LAB"}, {"rate", 20}});
  must(s, "KP26", {{"cc", "10101101"}, {"act", "LAB"}, {"year", 2026}, {"rate", 30}});
  // Year 0 counts as not given, so this replaces the 2025 price of 20. A negative price is
  // accepted.
  must(s, "KP26", {{"cc", "10101101"}, {"act", "LAB"}, {"year", 0}, {"rate", -5}});
  std::vector<ActRate> mine;
  for (const ActRate& r : s.rates) {
    if (r.cc == "10101101") mine.push_back(r);
  }
  // A new price removes the old one of the same key and goes to the end of the list. That is why
  // 2026 stands before 2025 here, and why neither 12.35 nor 20 is left.
  EXPECT_EQ(mine,
            (std::vector<ActRate>{{"10101101", "LAB", 2026, 30}, {"10101101", "LAB", 2025, -5}}));
}

TEST(Planning, KP06SpreadsOrPlansOnePeriodAndReplacesTheYear) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  // Reads the plan anew on each call and in stored order, limited to 2025, so a plan of another
  // year cannot show up in the result.
  auto lines = [&] {
    std::vector<std::pair<int32_t, double>> out;
    for (const PlanLine& p : s.plan) {
      if (p.cc == "10101101" && p.gl == "61000000" && p.year == 2025)
        out.emplace_back(p.period, p.amt);
    }
    return out;
  };
  TxResult r = must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 1000}});
  EXPECT_EQ(r.message, "Plan saved (12 periods) for 10101101/61000000");
  // 1,000 / 12 = 83.333 is rounded to 83.33 for each period alike. The twelve add up to 999.96; no
  // period takes the rest, unlike the last receiver of an assessment.
  EXPECT_EQ(r.calc, (std::vector<std::string>{
                        "Annual amount 1,000.00 distributed equally: 83.33 per period "
                        "(distribution key 2)"}));
  std::vector<std::pair<int32_t, double>> spread;
  for (int32_t p = 1; p <= 12; ++p) spread.emplace_back(p, 83.33);
  EXPECT_EQ(lines(), spread);

  // A plan for one period replaces that period and keeps the others; the plan reads back what
  // was planned.
  r = must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 500}, {"period", "4"}});
  EXPECT_EQ(r.message, "Plan saved (1 period) for 10101101/61000000");
  EXPECT_TRUE(r.calc.empty());
  // Periods count from 1 and the vector from 0, so period 4 is at index 3.
  spread[3].second = 500;
  std::sort(spread.begin(), spread.end());
  // Replacing one period may change the stored order, so from here on the comparison is by period
  // and not by position.
  auto sorted = [&] {
    auto l = lines();
    std::sort(l.begin(), l.end());
    return l;
  };
  EXPECT_EQ(sorted(), spread);
  must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 600}, {"period", 5}});
  spread[4].second = 600;
  EXPECT_EQ(sorted(), spread);
  // With distribution key 1 and no period, the whole 70 goes to period 1. This replaces one period
  // only: the 500 in period 4 and the 600 in period 5 remain.
  must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 70}, {"dist", "1"}});
  spread[0].second = 70;
  EXPECT_EQ(sorted(), spread);

  // A plan for the whole year replaces the year.
  must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 120}});
  std::vector<std::pair<int32_t, double>> tens;
  for (int32_t p = 1; p <= 12; ++p) tens.emplace_back(p, 10);
  // 120 / 12 = 10 in each period. Nothing is left of the 70, 500 and 600 planned singly before.
  EXPECT_EQ(sorted(), tens);

  // Another year of the same pair is a plan of its own.
  must(s, "KP06", {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", 1200}, {"year", 2024}});
  // Had the 2024 plan overwritten 2025, each period would now read 1,200 / 12 = 100 or be gone.
  EXPECT_EQ(sorted(), tens);
}

TEST(Planning, RefusalsChangeNothing) {
  // Keys are matched as typed, so "nope" and "lab" are reported in the user's spelling. An amount
  // of one blank counts as missing, not as zero.
  LangScope en(Lang::en);
  // Each with the number it requires, so that the refusal is the one the case is about.
  expect_refusals(
      fi_client::seeded(),
      {
          {"KP26", {{"act", "LAB"}, {"rate", 1}}, "Fill in required entry field 'Cost center'"},
          {"KP26",
           {{"cc", "nope"}, {"act", "LAB"}, {"rate", 1}},
           "Cost center nope does not exist"},
          {"KP26",
           {{"cc", "10101101"}, {"rate", 1}},
           "Fill in required entry field 'Activity type'"},
          {"KP26",
           {{"cc", "10101101"}, {"act", "lab"}, {"rate", 1}},
           "Activity type lab does not exist"},
          {"KP26", {{"cc", "10101101"}, {"act", "LAB"}}, "Fill in required entry field 'Price'"},
          {"KP06",
           {{"cc", "nope"}, {"gl", "61000000"}, {"amount", 1}},
           "Cost center nope does not exist"},
          {"KP06",
           {{"cc", "10101101"}, {"amount", 1}},
           "Fill in required entry field 'Cost element'"},
          {"KP06",
           {{"cc", "10101101"}, {"gl", "6100"}, {"amount", 1}},
           "G/L account 6100 does not exist in chart of accounts YCOA"},
          {"KP06",
           {{"cc", "10101101"}, {"gl", "61000000"}, {"amount", " "}},
           "Fill in required entry field 'Amount'"},
      });
}

TEST(Allocation, KB21NMovesTheValueFromSenderToReceiver) {
  LangScope en(Lang::en);
  State s = fi_client::seeded();
  TxResult r = must(
      s, "KB21N", {{"sender", "1010PROD"}, {"act", "LAB"}, {"qty", "2,5"}, {"rcv_cc", "10101101"}});
  const JDoc& d = s.journal.back();
  EXPECT_EQ(r.message, "CO document " + d.doc + " posted");
  EXPECT_EQ(r.docs, (std::vector<DocLink>{{"JE", "1010/" + d.doc + "/" + std::to_string(d.year)}}));
  // The comma in "2,5" is a decimal sign: 2.5 × 45.00 = 112.50.
  EXPECT_EQ(r.calc,
            (std::vector<std::string>{
                "Value = quantity 2.5 × rate 45.00 = 112.50",
                "Secondary cost element 94100000 (cat. 43): credit sender, debit receiver"}));
  EXPECT_EQ(d.company, "1010");
  EXPECT_EQ(d.typ, "CO");
  EXPECT_EQ(d.src, "CO");
  EXPECT_EQ(d.text, "KB21N 1010PROD LAB");
  EXPECT_EQ(d.user, "STUDENT");
  ASSERT_EQ(d.lines.size(), 2u);
  const Line& credit = d.lines[0];
  const Line& debit = d.lines[1];
  // The credit comes first, and its quantity has the same sign as its amount. Only the debit names
  // a sender, which tells the receiver where the cost came from; on the credit line that field
  // stays empty.
  EXPECT_EQ(std::tie(credit.gl, credit.amt, credit.qty, credit.cc, credit.order, credit.act,
                     credit.sender),
            std::make_tuple("94100000", -112.5, -2.5, "1010PROD", "", "LAB", ""));
  EXPECT_EQ(
      std::tie(debit.gl, debit.amt, debit.qty, debit.cc, debit.order, debit.act, debit.sender),
      std::make_tuple("94100000", 112.5, 2.5, "10101101", "", "LAB", "1010PROD"));
  EXPECT_EQ(debit.pc, "YB600");  // derived from the receiver by the engine

  // An order alone receives the activity; the line then names no cost center.
  Order order;
  // The order is put straight into the state with only the fields set here. REL lets it take
  // costs, while the CLSD order in the refusals below is turned down.
  order.id = "4000001";
  order.company = "1010";
  order.status = "REL";
  s.orders.push_back(order);
  must(s, "KB21N", {{"sender", "1010PROD"}, {"act", "MAC"}, {"qty", 1}, {"rcv_order", "4000001"}});
  const Line& to_order = s.journal.back().lines[1];
  // One unit of MAC at the planned 80 gives 80.00. The cost center stays empty, so the amount is
  // on the order alone.
  EXPECT_EQ(std::tie(to_order.amt, to_order.cc, to_order.order),
            std::make_tuple(80.0, "", "4000001"));
}

TEST(Allocation, ValueIsRoundedToCentsAtThePriceOfTheYear) {
  LangScope en(Lang::en);
  struct Case {
    double rate;
    int32_t year;  // of the only price on record
    double qty;
    double value;
  };
  // Rounding is applied to the product and not to the price: 3 × 0.333 = 0.999 gives 1.00, where a
  // price cut to 0.33 would give 0.99. Likewise 3 × 33.335 = 100.005 gives 100.01, while 33.34
  // would lead to 100.02.
  const Case cases[] = {
      {0.333, 2025, 3, 1.00},
      {33.335, 2025, 3, 100.01},
      {10, 2022, 2, 20},  // no price for the posting year: the latest year's is taken
  };
  for (const Case& c : cases) {
    State s = fi_client::seeded();
    // The whole price list is replaced. With the seeded MNT price of 55 still there, the 2022 case
    // would be valued at 110 and not at 20.
    s.rates = {{"10101402", "MNT", c.year, c.rate}};
    must(s, "KB21N",
         {{"sender", "10101402"}, {"act", "MNT"}, {"qty", c.qty}, {"rcv_cc", "10101101"}});
    EXPECT_DOUBLE_EQ(s.journal.back().lines[1].amt, c.value) << c.rate;
  }
}

TEST(Allocation, RefusalsPostNothing) {
  LangScope en(Lang::en);
  const json base = {{"sender", "1010PROD"}, {"act", "LAB"}, {"qty", 1}, {"rcv_cc", "10101101"}};
  // Works on a copy, so base stays valid for the next case. update can change or add a key but not
  // remove one, which is why the two cases with a missing key are built with erase.
  auto with = [&](const json& change) {
    json p = base;
    p.update(change);
    return p;
  };
  json no_qty = base;
  no_qty.erase("qty");
  json no_receiver = base;
  no_receiver.erase("rcv_cc");
  State start = fi_client::seeded();
  Order closed;
  closed.id = "CLOSED";
  closed.company = "1010";
  closed.status = "CLSD";
  start.orders.push_back(closed);
  // The forms of a wrong quantity differ: a missing key or a boolean is an empty field, 0 and −1
  // are a missing quantity, and "2 ore" is invalid text. Cases about an order blank rcv_cc first,
  // so that the order is the only receiver. MNT is a known activity, but 1010PROD has no price for
  // it.
  expect_refusals(
      start,
      {
          {"KB21N", with({{"sender", ""}}), "Fill in required entry field 'Sender cost center'"},
          {"KB21N", with({{"sender", "1010prod"}}), "Cost center 1010prod does not exist"},
          {"KB21N", with({{"act", ""}}), "Fill in required entry field 'Activity type'"},
          {"KB21N", no_qty, "Fill in required entry field 'Quantity'"},
          {"KB21N", with({{"qty", 0}}), "Quantity missing"},
          {"KB21N", with({{"qty", "-1"}}), "Quantity missing"},
          {"KB21N", with({{"qty", true}}), "Fill in required entry field 'Quantity'"},
          {"KB21N", with({{"qty", "2 ore"}}),
           "Invalid amount or quantity in field 'Quantity': 2 ore"},
          {"KB21N", with({{"pdate", "03/15/2025"}}),
           "Invalid date '03/15/2025' (format YYYY-MM-DD)"},
          {"KB21N", with({{"act", "MNT"}}), "No planned activity price for 1010PROD/MNT (KP26)"},
          {"KB21N", no_receiver, "Enter receiver cost center or order"},
          {"KB21N", with({{"rcv_cc", "nope"}}), "Cost center nope does not exist"},
          {"KB21N", with({{"rcv_cc", ""}, {"rcv_order", "4000001"}}),
           "Order 4000001 does not exist"},
          {"KB21N", with({{"rcv_cc", ""}, {"rcv_order", "CLOSED"}}), "Order CLOSED is closed"},
          {"KB21N", with({{"pdate", "2027-01-10"}}),
           "Posting period 1/2027 is not open for company code 1010 (see OB52)"},
      });
}

}  // namespace
