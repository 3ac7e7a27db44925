// Stock and its value: the quantities every goods movement reads and changes, the price a
// material's stock is valued at, and the moving average price that receipts and invoices move.
// Goods movements, the goods issue of a delivery, invoice verification, production, cost
// estimates and the simulation all go through these, so that a quantity or a value is worked
// out one way.
//
// Stock entries are keyed by (material, plant, storage location) and kept in the order in which
// each key first received stock; an entry is never removed, one taken down to 0 stays with
// quantity 0. Stored quantities are rounded to three decimals. None of these checks whether
// stock is available: a caller that takes stock out checks `stock_qty` first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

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

// The price stock of this material is valued at: the standard price when price control is
// exactly "S", else the moving average price (so an unknown control values like "V").
double valuation_price(const Material& m);

// A receipt of `qty` worth `value` into a material with price control exactly "V": its moving
// average becomes (stock x average + value) / (stock + qty), in cents, with the stock taken over
// every plant before the receipt is added; when stock + qty is not above 0 the average stays.
// Returns the calculation line shown to the student, also when the average stayed; for any other
// price control, or a material that does not exist, nothing changes and no line comes back.
// Invoice verification passes qty 0 to move the value of the stock on hand by a price difference.
std::vector<std::string> update_moving_price(State& state, std::string_view mat, double qty,
                                             double value);

// The inventory account of a valuation class; raw materials for any class it does not know.
std::string inventory_account(std::string_view vclass);
