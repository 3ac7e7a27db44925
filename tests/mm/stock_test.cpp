#include "mm/stock.h"

#include <gtest/gtest.h>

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

TEST(ValuationPrice, StandardOnlyForExactlyS) {
  struct Case {
    const char* ctrl;
    double price;
  };
  for (const Case& c : {Case{"S", 7}, Case{"V", 9}, Case{"", 9}, Case{"s", 9}, Case{"X", 9}}) {
    Material m;
    m.price_ctrl = c.ctrl;
    m.std = 7;
    m.map = 9;
    EXPECT_EQ(valuation_price(m), c.price) << '"' << c.ctrl << '"';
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

// The average weighs the stock of every plant before the receipt; only price control V moves it.
TEST(UpdateMovingPrice, WeighsTheStockOnHandAndExplainsItself) {
  LangScope en(Lang::en);
  struct Case {
    const char* ctrl;
    std::vector<Stock> stock;
    double qty, value;
    double map;        // afterwards, from 10.00
    const char* line;  // nullptr: no line
  };
  const Case cases[] = {
      {"V",
       {{"M", "P1", "0001", 60}, {"M", "P2", "0002", 40}, {"N", "P1", "0001", 5}},
       50,
       600,
       10.67,
       "Moving average price = (100 × 10.00 + 600.00) / 150 = 10.67 (was 10.00)"},
      {"V", {}, 4, 50, 12.5, "Moving average price = (0 × 10.00 + 50.00) / 4 = 12.50 (was 10.00)"},
      // An invoice's price difference on stock: quantity 0 moves the value of what is there.
      {"V",
       {{"M", "P1", "0001", 10}},
       0,
       5,
       10.5,
       "Moving average price = (10 × 10.00 + 5.00) / 10 = 10.50 (was 10.00)"},
      {"V", {}, 0, 5, 10, "Moving average price = (0 × 10.00 + 5.00) / 0 = 10.00 (was 10.00)"},
      {"V",
       {{"M", "P1", "0001", -8}},
       5,
       60,
       10,
       "Moving average price = (-8 × 10.00 + 60.00) / -3 = 10.00 (was 10.00)"},
      {"S", {{"M", "P1", "0001", 100}}, 50, 600, 10, nullptr},
      {"v", {}, 50, 600, 10, nullptr},
  };
  for (const Case& c : cases) {
    State s = with_stock(c.stock);
    Material m;
    m.id = "M";
    m.price_ctrl = c.ctrl;
    m.std = m.map = 10;
    s.materials = {m};
    std::vector<std::string> lines = update_moving_price(s, "M", c.qty, c.value);
    EXPECT_EQ(s.materials[0].map, c.map) << c.ctrl << " " << c.qty;
    EXPECT_EQ(s.materials[0].std, 10);
    if (c.line) {
      EXPECT_EQ(lines, std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
  State none;
  EXPECT_TRUE(update_moving_price(none, "M", 1, 1).empty());
}

TEST(UpdateMovingPrice, SpeaksItalian) {
  LangScope it(Lang::it);
  State s = with_stock({{"M", "P1", "0001", 2.5}});
  Material m;
  m.id = "M";
  m.price_ctrl = "V";
  m.map = 1000;
  s.materials = {m};
  EXPECT_EQ(
      update_moving_price(s, "M", 2.5, 3000),
      std::vector<std::string>{
          "Prezzo medio mobile = (2.5 × 1.000,00 + 3.000,00) / 5 = 1.100,00 (prima 1.000,00)"});
}

}  // namespace
