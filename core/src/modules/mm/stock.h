// Stock and its value: the quantities every goods movement reads and changes, the price a
// material's stock is valued at, and the value and moving average price of each company's stock
// (model/valuation.h) that movements and invoices move.
// Goods movements, the goods issue of a delivery, invoice verification, production, cost
// estimates and the simulation all go through these, so that a quantity or a value is worked
// out one way.
//
// Stock entries are keyed by (material, plant, storage location) and kept in the order in which
// each key first received stock; an entry is never removed, one taken down to 0 stays with
// quantity 0. Stored quantities are rounded to three decimals. None of these checks whether
// stock is available: a caller that takes stock out checks `stock_qty` first.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/state.h"
#include "model/valuation.h"  // valuation_price

// Two quantities closer than this are the same quantity: stored ones have three decimals, so
// anything smaller is the residue of adding them up.
inline constexpr double kQtyEpsilon = 0.0001;
// The storage location of a movement or an order item that names none.
inline constexpr std::string_view kDefaultSloc = "0001";

// The quantity of a material in a plant, in one storage location or, when `sloc` is empty, in
// all of them together; 0 when nothing is on record. Sums are rounded to three decimals like the
// entries they add up, so 0.1 + 0.2 is 0.3 and a check against a request sees no residue.
double stock_qty(const State& state, std::string_view mat, std::string_view plant,
                 std::string_view sloc);
// The quantity of a material over every plant and storage location.
double total_stock(const State& state, std::string_view mat);

// Adds `delta` (negative to take stock out) to the entry of exactly this key, appending one when
// there is none, and returns the quantity now stored, rounded to three decimals. Never fails;
// the result may be negative when the caller did not check.
double add_stock(State& state, std::string_view mat, std::string_view plant, std::string_view sloc,
                 double delta);

// What `qty` more of something priced at `price` is worth once `done` of it is counted: the
// change of the rounded product (signed as `qty`), so that the parts of a quantity, however it is
// split and taken back, add up to the rounded value of the whole. Receipts and invoices of a
// purchase order item are valued so, which leaves its GR/IR at 0 once both are complete, and so
// is the change of a standard-price stock.
double value_of_next(double done, double qty, double price);

// What the items of one movement do to the value of stock, worked out before anything changes:
// each item is valued on the stock that the items before it leave, per material and company.
struct StockValues {
  // (material, company) -> the quantity and the value the items so far move.
  std::map<std::pair<std::string, std::string>, std::pair<double, double>> moved;

  // What moving `qty` of the material in the company's plants posts to inventory (signed as
  // `qty`: positive into stock). `wanted` is the value the movement itself gives (the receipt's
  // value, the quantity at the valuation price): at standard price the change of the whole
  // stock's product is posted instead; out of other stock, the whole value when the stock is
  // emptied, and no more than its share of the value when `wanted` would take more.
  double change(const State& state, const Material& m, const std::string& company, double qty,
                double wanted);
};

// Books a movement of `qty` worth `value` (both signed, as posted to inventory) into the
// company's valuation of a material not at standard price, before its stock is changed; a company
// without one gets it, at the value its stock had. With `reprice` the moving average price becomes
// the value over the quantity then on hand (while there is some): a receipt weighs in at its own
// value, and undoing one takes out what it brought. Without it the price stays, as an issue at
// that price leaves it.
void book_stock_value(State& state, std::string_view mat, std::string_view company, double qty,
                      double value, bool reprice);

// When the company holds none of the material any more, its moving average price becomes
// `price` (when above 0): a cancellation that leaves no stock to weigh the price by takes it back
// to what it was before the movement it undoes.
void restore_moving_price(State& state, std::string_view mat, std::string_view company,
                          double price);

// A receipt of `qty` worth `value` booked with `reprice`, returning the calculation line shown
// to the student (also when no stock is left to weigh the price by): (stock × average + value) /
// (stock + qty), over the company's stock before the receipt. A material at standard price, or
// one that does not exist, changes nothing and gives no line. Invoice verification passes qty 0
// to move the value of the stock on hand by a price difference.
std::vector<std::string> update_moving_price(State& state, std::string_view mat,
                                             std::string_view company, double qty, double value);

// What of a price difference `d` that an invoice brings for goods of which `received` came in
// goes to the company's stock of a material not at standard price: the share of what was
// received that its stock still holds (all of it while the stock holds as much), and never so
// much that the stock would be worth less than 0. The rest belongs on price differences; a
// material at standard price, or with nothing on hand, takes none. `moved` is what the caller's
// earlier shares have already moved the stock's value by.
double stock_share(const State& state, const Material& m, std::string_view company, double received,
                   double d, double moved = 0);

// Whether `qty` worth `value` can go into this storage location without a stored number leaving
// the range every rounding keeps finite: the stock's sum and the moving average's quotient
// (a quantity of 1e-300 worth 1e300) are checked as well as the inputs. A movement asks before
// it changes anything.
bool receipt_storable(const State& state, std::string_view mat, std::string_view plant,
                      std::string_view sloc, double qty, double value);

// The inventory account of a valuation class; raw materials for any class it does not know.
std::string inventory_account(std::string_view vclass);
