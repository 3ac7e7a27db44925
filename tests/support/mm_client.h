// The client of the materials tests: the financial-accounting tests' client (an empty client
// from the wizard with company 1010 in EUR, plant 1010 and funds management, company 1710 in USD
// with plant 1710, the demo chart of accounts, cost centers 1010xxxx, periods open from 2024-01
// to 2025-12, supplier 10300001 and customer 10300002) and three materials made by MM01:
//   RM101  raw material, price control V, moving average price 10.00
//   FG101  finished product, price control S, standard price 10.00
//   TG101  trading goods, price control V, moving average price 5.00, unit EA
// No stock is on hand; `put_stock` adds some with an initial stock entry.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fi_client.h"
#include "support/lang_scope.h"

namespace mm_test {

using fi_client::kCustomer;
using fi_client::kSupplier;
using fi_client::kToday;
using fi_client::must;
using fi_client::run;
using nlohmann::json;

inline const State& client() {
  static const State s = [] {
    State st = fi_client::with_partners();
    must(st, "MM01", {{"mtype", "ROH"}, {"desc", "Steel sheet"}, {"price", 10}});
    must(st, "MM01", {{"mtype", "FERT"}, {"desc", "Pump"}, {"price", 10}});
    must(st, "MM01", {{"mtype", "HAWA"}, {"desc", "Valve"}, {"price", 5}, {"uom", "ea"}});
    return st;
  }();
  return s;
}

// Stock of a material by an initial stock entry at its valuation price.
inline void put_stock(State& s, const std::string& mat, double qty,
                      const std::string& sloc = "0001", const std::string& plant = "1010") {
  must(s, "MIGO",
       {{"mvt", "561"}, {"material", mat}, {"qty", qty}, {"sloc", sloc}, {"plant", plant}});
}

// `n` journal entries that name no order: enough of them put what was posted before into the
// layers of the journal's index (more than 32), which a posting after them reads instead of the
// entries.
inline void post_unrelated(State& s, int n) {
  const json rent = json::array({{{"gl", "63000000"}, {"amt", 1}, {"dc", "S"}, {"cc", "10101101"}},
                                 {{"gl", "11001000"}, {"amt", 1}, {"dc", "H"}}});
  for (int i = 0; i < n; ++i) must(s, "FB50", {{"lines", rent}});
}

// The clearing number of every GR/IR line of the purchase order item, in journal order.
inline std::vector<std::string> grir_clearings(const State& s, const std::string& po,
                                               const std::string& item) {
  std::vector<std::string> out;
  for (const JDoc& d : s.journal) {
    for (const Line& l : d.lines) {
      if (l.gl == "21700000" && l.refdoc == po + "/" + item) out.push_back(l.clr);
    }
  }
  return out;
}

// A purchase order of the fixture's supplier in company 1010; its number.
inline std::string order_po(State& s, json items) {
  TxResult r = must(s, "ME21N", {{"supp", kSupplier}, {"items", std::move(items)}});
  return r.docs.empty() ? "" : r.docs[0].id;
}

// Order 1000001: 10 pumps released, as production would create it, each of 1 TG101 and 2 RM101,
// `gr_qty` of them received.
inline Order production_order(double gr_qty = 0) {
  Order o;
  o.id = "1000001";
  o.otype = "PP";
  o.company = "1010";
  o.status = "REL";
  o.material = "FG101";
  o.plant = "1010";
  o.qty = 10;
  o.gr_qty = gr_qty;
  o.comps = {{"TG101", 1, 0}, {"RM101", 2, 0}};
  return o;
}

}  // namespace mm_test
