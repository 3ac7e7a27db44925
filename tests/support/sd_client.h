// The client of the sales tests: the materials tests' client (company 1010 in Italy with VAT
// 22 %, plant 1010, periods open 2024-01 to 2025-12, today 2025-03-15) with two materials that
// have a sales price and stock, made by MM01 and MIGO, and customers of each kind made by BP:
//   FG102  pump, price control S, standard price 60.00, sales price 100.00, 10 in 1010/0001
//   TG102  valve, price control V, moving average price 5.00, sales price 8.00, 20 in 1010/0001
//   10300002  domestic customer of the financial-accounting client, no credit limit
//   10300003  domestic, discount 5 %, credit limit 1,000.00
//   10300004  foreign (DE)
//   10300005  domestic, trading partner 1710 (a company of the group)
#pragma once

#include <string>

#include "support/mm_client.h"

namespace sd_test {

using mm_test::json;
using mm_test::kCustomer;
using mm_test::kSupplier;
using mm_test::kToday;
using mm_test::must;
using mm_test::put_stock;
using mm_test::run;

inline constexpr const char* kLimited = "10300003";
inline constexpr const char* kForeign = "10300004";
inline constexpr const char* kGroup = "10300005";

inline const State& client() {
  static const State s = [] {
    State st = mm_test::client();
    must(st, "MM01", {{"mtype", "FERT"}, {"desc", "Pump Pro"}, {"price", 60}, {"sales", 100}});
    must(st, "MM01", {{"mtype", "HAWA"}, {"desc", "Valve"}, {"price", 5}, {"sales", 8}});
    put_stock(st, "FG102", 10);
    put_stock(st, "TG102", 20);
    must(st, "BP",
         {{"name", "Cliente Due"}, {"cust", true}, {"discount", 5}, {"credit_limit", 1000}});
    must(st, "BP", {{"name", "Kunde Drei"}, {"cust", true}, {"country", "DE"}});
    must(st, "BP", {{"name", "Consociata"}, {"cust", true}});
    // BP takes no trading partner; the group company is what the master data would hold.
    st.bps.mut_back().partner = "1710";
    return st;
  }();
  return s;
}

// A sales order of `cust` in company 1010; its number.
inline std::string order(State& s, const std::string& cust, nlohmann::json items) {
  TxResult r = must(s, "VA01", {{"cust", cust}, {"items", std::move(items)}});
  return r.docs.empty() ? "" : r.docs[0].id;
}

// The delivery of everything open of the order, with its goods issue unless `pgi` is false.
inline std::string deliver(State& s, const std::string& so, bool pgi = true) {
  TxResult r = must(s, "VL01N", {{"so", so}, {"pgi", pgi}});
  return r.docs.empty() ? "" : r.docs[0].id;
}

}  // namespace sd_test
