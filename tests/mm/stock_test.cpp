#include "mm/stock.h"

#include <gtest/gtest.h>

#include "model/valuation.h"
#include "support/lang_scope.h"

namespace {

State with_stock(std::vector<Stock> entries) {
  State s;
  s.stock = std::move(entries);
  return s;
}

TEST(StockQty, SumsOneStorageLocationOrTheWholePlant) {
  const State s = with_stock({{"M1", "P1", "A", 5},
                              {"M1", "P1", "B", 2.5},
                              {"M1", "P2", "A", 100},
                              {"M2", "P1", "A", 7},
                              {"M1", "P1", "C", 0.1},
                              {"M1", "P1", "D", 0.2}});
  struct Case {
    const char *mat, *plant, *sloc;
    double qty;
  };
  const Case cases[] = {
      {"M1", "P1", "", 7.8},  // 5 + 2.5 + 0.1 + 0.2, without the residue of 0.1 + 0.2
      {"M1", "P1", "A", 5},  {"M1", "P2", "", 100}, {"M1", "P2", "B", 0},
      {"M3", "P1", "", 0},   {"m1", "P1", "", 0},   {"M1", "", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stock_qty(s, c.mat, c.plant, c.sloc), c.qty)
        << c.mat << " " << c.plant << "/" << c.sloc;
  }
  EXPECT_EQ(total_stock(s, "M1"), 107.8);
  EXPECT_EQ(total_stock(s, "M9"), 0);
}

TEST(AddStock, KeepsEntriesInFirstReceiptOrderRoundedToThousandths) {
  State s = with_stock({{"M1", "P1", "A", 10}});
  EXPECT_EQ(add_stock(s, "M2", "P1", "A", 0),
            0);  // a new key with nothing in it still gets an entry
  for (int i = 0; i < 3; ++i) add_stock(s, "M3", "P1", "", 0.1);
  EXPECT_EQ(add_stock(s, "M1", "P1", "A", -10), 0);
  EXPECT_EQ(add_stock(s, "M1", "P1", "A", -2), -2);  // the caller checks availability, not this
  const std::vector<Stock> expected = {
      {"M1", "P1", "A", -2}, {"M2", "P1", "A", 0}, {"M3", "P1", "", 0.3}};
  EXPECT_EQ(s.stock, expected);
}

// Two companies, each with its plant, and material M at standard price 7 and moving price 9,
// with a valuation of its own in C1 only.
State two_companies(std::vector<Stock> entries, const char* ctrl = "V") {
  State s = with_stock(std::move(entries));
  Company c1;
  c1.code = "C1";
  c1.plant = "P1";
  Company c2 = c1;
  c2.code = "C2";
  c2.plant = "P2";
  s.companies = {c1, c2};
  Material m;
  m.id = "M";
  m.price_ctrl = ctrl;
  m.std = 7;
  m.map = 9;
  m.vals = {{"C1", 12, 0}};
  s.materials = {m};
  return s;
}

TEST(ValuationPrice, StandardOnlyForExactlySElseTheCompanysMovingPrice) {
  struct Case {
    const char *ctrl, *company;
    double price;
  };
  const Case cases[] = {{"S", "C1", 7}, {"V", "C1", 12}, {"V", "C2", 9},
                        {"", "C1", 12}, {"s", "C2", 9},  {"X", "C1", 12}};
  for (const Case& c : cases) {
    const State s = two_companies({}, c.ctrl);
    EXPECT_EQ(valuation_price(s.materials[0], c.company), c.price)
        << '"' << c.ctrl << "\" " << c.company;
  }
}

TEST(ValueOfNext, PartsAddUpToTheRoundedWhole) {
  EXPECT_EQ(value_of_next(0, 0.5, 0.25), 0.13);
  EXPECT_EQ(value_of_next(0.5, 0.5, 0.25), 0.12);
  EXPECT_EQ(value_of_next(1, -0.5, 0.25), -0.12);
  EXPECT_EQ(value_of_next(1, 1, 0.125), 0.12);  // 0.25 - 0.13
}

// Each item is valued on the stock that the items before it leave: a standard price by the change
// of the rounded product, the last of a moving-price stock by the value left, and no issue takes
// more than its share of a value below what the price gives.
TEST(StockValues, ValueEachItemOnTheStockTheOthersLeave) {
  struct Move {
    double qty, wanted, value;
  };
  struct Case {
    const char* label;
    const char* ctrl;
    double on_hand, held;  // in C1 before the movement
    std::vector<Move> moves;
  };
  const Case cases[] = {
      {"standard price, halves", "S", 0, 0, {{0.5, 0, 3.5}, {0.5, 0, 3.5}, {-1, 0, -7}}},
      {"standard price, cents", "S", 1, 7, {{0.001, 0, 0.01}, {0.001, 0, 0}, {0.001, 0, 0.01}}},
      {"moving price, receipt as given", "V", 0, 0, {{3, 1, 1}, {3, 1, 1}}},
      {"moving price, the last takes what is left",
       "V",
       6,
       2,
       {{-3, -0.67, -0.67}, {-3, -1.33, -1.33}}},
      {"moving price, the last whatever it asks", "V", 6, 2.02, {{-6, -2, -2.02}}},
      {"moving price, no more than its share", "V", 10, 50, {{-5, -60, -25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    State s = two_companies({{"M", "P1", "0001", c.on_hand}}, c.ctrl);
    s.materials.mut(0).vals[0].value = c.held;
    StockValues values;
    for (const Move& m : c.moves)
      EXPECT_EQ(values.change(s, s.materials[0], "C1", m.qty, m.wanted), m.value) << m.qty;
  }
}

TEST(InventoryAccount, ByValuationClass) {
  struct Case {
    const char *vclass, *account;
  };
  const Case cases[] = {{"3000", "13100000"}, {"7900", "13250000"}, {"7920", "13200000"},
                        {"3100", "13300000"}, {"", "13100000"},     {"9999", "13100000"},
                        {"3100 ", "13100000"}};
  for (const Case& c : cases) EXPECT_EQ(inventory_account(c.vclass), c.account) << c.vclass;
}

// The average weighs the company's stock before the receipt, not the other company's; the value
// the company holds moves by what is booked, and a standard price moves neither.
TEST(UpdateMovingPrice, WeighsTheCompanysStockOnHandAndExplainsItself) {
  LangScope en(Lang::en);
  struct Case {
    const char* ctrl;
    std::vector<Stock> stock;
    double qty, value;
    double map, held;  // afterwards, from 10.00 and the stock at 10.00
    const char* line;  // nullptr: no line
  };
  const Case cases[] = {
      {"V",
       {{"M", "P1", "0001", 60}, {"M", "P2", "0002", 40}, {"N", "P1", "0001", 5}},
       50,
       600,
       10.91,
       1200,
       "Moving average price = (60 × 10.00 + 600.00) / 110 = 10.91 (was 10.00)"},
      {"V",
       {},
       4,
       50,
       12.5,
       50,
       "Moving average price = (0 × 10.00 + 50.00) / 4 = 12.50 (was 10.00)"},
      // An invoice's price difference on stock: quantity 0 moves the value of what is there.
      {"V",
       {{"M", "P1", "0001", 10}},
       0,
       5,
       10.5,
       105,
       "Moving average price = (10 × 10.00 + 5.00) / 10 = 10.50 (was 10.00)"},
      {"V", {}, 0, 5, 10, 5, "Moving average price = (0 × 10.00 + 5.00) / 0 = 10.00 (was 10.00)"},
      {"V",
       {{"M", "P1", "0001", -8}},
       5,
       60,
       10,
       -20,
       "Moving average price = (-8 × 10.00 + 60.00) / -3 = 10.00 (was 10.00)"},
      // Any control but S is valued at the moving price.
      {"X",
       {},
       4,
       50,
       12.5,
       50,
       "Moving average price = (0 × 10.00 + 50.00) / 4 = 12.50 (was 10.00)"},
      {"S", {{"M", "P1", "0001", 100}}, 50, 600, 10, 0, nullptr},
  };
  for (const Case& c : cases) {
    State s = two_companies(c.stock, c.ctrl);
    s.materials.mut(0).std = s.materials.mut(0).map = 10;
    s.materials.mut(0).vals.clear();
    std::vector<std::string> lines = update_moving_price(s, "M", "C1", c.qty, c.value);
    const Material& m = s.materials[0];
    EXPECT_EQ(moving_price(m, "C1"), c.map) << c.ctrl << " " << c.qty;
    EXPECT_EQ(moving_price(m, "C2"), 10);
    EXPECT_EQ(m.std, 10);
    if (c.line) {
      ASSERT_EQ(m.vals.size(), 1u);
      EXPECT_EQ(m.vals[0].value, c.held);
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(m.vals.empty());
      EXPECT_TRUE(lines.empty());
    }
  }
  State none;
  EXPECT_TRUE(update_moving_price(none, "M", "C1", 1, 1).empty());
}

TEST(UpdateMovingPrice, SpeaksItalian) {
  LangScope it(Lang::it);
  State s = two_companies({{"M", "P1", "0001", 2.5}});
  s.materials.mut(0).vals = {{"C1", 1000, 2500}};
  EXPECT_EQ(
      update_moving_price(s, "M", "C1", 2.5, 3000),
      std::vector<std::string>{
          "Prezzo medio mobile = (2.5 × 1.000,00 + 3.000,00) / 5 = 1.100,00 (prima 1.000,00)"});
}

}  // namespace
