// The client of the production tests: the materials tests' client (company 1010 with plant 1010,
// cost center 1010PROD with planned prices LAB 45.00 and MAC 80.00 for 2024 and 2025, RM101 at a
// moving average of 10.00, FG101 at a standard of 10.00, TG101 at a moving average of 5.00) with
// the pump's bill of materials and routing:
//   FG101 per unit: 2 RM101 and 1 TG101; op 0010 0.5 h LAB and op 0020 0.25 h MAC on 1010PROD
// and 100 RM101 and 50 TG101 in storage location 0001 of plant 1010.
#pragma once

#include "support/mm_client.h"

namespace pp_test {

using namespace mm_test;

inline const State& production_client() {
  static const State s = [] {
    State st = mm_test::client();
    must(
        st, "CS01",
        {{"mat", "FG101"},
         {"comps", json::array({{{"mat", "RM101"}, {"qty", 2}}, {{"mat", "TG101"}, {"qty", 1}}})}});
    must(st, "CA01",
         {{"mat", "FG101"},
          {"ops", json::array({{{"cc", "1010PROD"}, {"act", "LAB"}, {"hrs", 0.5}},
                               {{"cc", "1010PROD"}, {"act", "MAC"}, {"hrs", 0.25}}})}});
    put_stock(st, "RM101", 100);
    put_stock(st, "TG101", 50);
    return st;
  }();
  return s;
}

// A released order of `qty` pumps; its number.
inline std::string pump_order(State& s, double qty) {
  TxResult r = must(s, "CO01", {{"mat", "FG101"}, {"qty", qty}});
  return r.docs.empty() ? "" : r.docs[0].id;
}

}  // namespace pp_test
