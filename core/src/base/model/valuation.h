// What the stock of a material is worth in one company: the one rule by which every goods
// movement posts to inventory and by which `check_state` holds the inventory accounts of each
// company to the value of the stock in its plants.
//
// A plant's stock belongs to the company whose plant it is (the first one, should two share it).
// A material at standard price (price control exactly "S") is worth its company's quantity times
// the standard price, rounded once over the whole quantity, so that the receipts and issues that
// post the change of that product add up to it whatever their split. Any other material is worth
// the value its company's valuation (`MatVal`) holds: each movement adds what it posted to
// inventory, and the moving average price is derived from it, so issuing the whole stock takes
// the whole value and leaves no residue. A company without a valuation of its own (nothing moved
// there since the valuation was kept per company) holds its stock at the material's own price.
#pragma once

#include <string>
#include <string_view>

#include "model/state.h"

// The company the plant belongs to, or "" when it is no company's.
std::string plant_company(const State& state, std::string_view plant);

// The material's quantity in the plants of the company, rounded to three decimals.
double company_stock(const State& state, std::string_view mat, std::string_view company);

// Whether the material is valued at its standard price; every other price control is valued at
// the moving average price.
bool at_standard_price(const Material& m);

// The company's valuation of the material, or nullptr when it holds none.
const MatVal* find_valuation(const Material& m, std::string_view company);

// The moving average price of the material in the company.
double moving_price(const Material& m, std::string_view company);

// The price stock of the material is valued at in the company: the standard price when price
// control is exactly "S", else the company's moving average price (so an unknown control values
// like "V").
double valuation_price(const Material& m, std::string_view company);

// The value of `qty` of the material as the company's whole stock: the standard price's product
// in cents, else the valuation's value (the moving price's product when there is none).
double stock_value(const Material& m, std::string_view company, double qty);
// The same for the stock the company holds.
double stock_value(const State& state, const Material& m, std::string_view company);

// What the stock record at `record` in `state.stock` is worth: its quantity at its company's
// valuation price, rounded to cents, except that the company's last record of the material that
// holds a quantity takes what the company's stock value leaves after the others, so that every
// listing of the records adds up to what the company's inventory holds. A record without a
// quantity, or of a material that does not exist, is worth 0.
double stock_record_value(const State& state, size_t record);

// The moving average price a road that names no company shows: the first company's.
double moving_price(const State& state, const Material& m);
