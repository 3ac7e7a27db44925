// A small client for the views: a new client as the wizard makes it, with journal entries and
// business partners made by the transactions that exist (FB50, BP), and one or two records of
// each kind that no transaction makes yet, put into the State directly. Lists that the views
// show newest first get two records, so a test sees the order.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "seed/client.h"
#include "support/fi_client.h"
#include "util/lang.h"

// Records are written with designated initializers: the fields left out keep their zero values.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace views {

constexpr const char* kToday = "2025-03-15";

using fi_client::must;

// A G/L document of company 1010: rent on cost center 10101101 paid from the bank, the rent split
// into `rent_lines` lines of 100.
inline void post_rent(State& s, int rent_lines, const std::string& text) {
  nlohmann::json lines = nlohmann::json::array();
  for (int i = 0; i < rent_lines; ++i)
    lines.push_back({{"gl", "63000000"}, {"amt", 100}, {"dc", "S"}, {"cc", "10101101"}});
  lines.push_back({{"gl", "11001000"}, {"amt", 100 * rent_lines}, {"dc", "H"}});
  must(s, "FB50", {{"company", "1010"}, {"text", text}, {"lines", lines}});
}

inline State seeded() {
  const Lang before = current_lang();
  set_lang(Lang::it);
  Result<State> r = create_client({{"mode", "empty"}}, kToday);
  set_lang(before);
  EXPECT_TRUE(r) << r.error();
  return r ? *r : State{};
}

// Journal 1010/100000001 (two lines, "Affitto marzo") and 1010/100000002 (five lines, "Affitto
// aprile"); customer C-1 and supplier S-1; the logistics, asset, funds and personnel records.
inline State client() {
  State s = seeded();
  post_rent(s, 1, "Affitto marzo");
  post_rent(s, 4, "Affitto aprile");
  must(s, "BP", {{"id", "C-1"}, {"name", "Rossi SpA"}, {"cust", true}});
  must(s, "BP", {{"id", "S-1"}, {"name", "Bianchi Srl"}, {"supp", true}});

  s.materials.push_back({.id = "M-1", .desc = "Valvola", .mtype = "FERT", .sales = 50});
  s.stock.push_back({.mat = "M-1", .plant = "1010", .sloc = "0001", .qty = 7});
  for (std::string n : {"1", "2"}) {
    s.pos.push_back({.id = "450000000" + n, .supp = "S-1", .company = "1010"});
    s.pos.mut_back().items.push_back({.item = "10", .mat = "M-1", .qty = 3, .price = 19.99});
    s.sos.push_back({.id = "1000000" + n, .cust = "C-1", .company = "1010"});
    s.sos.mut_back().items.push_back({.item = "10", .mat = "M-1", .qty = 2});
    s.matdocs.push_back({.id = "490000000" + n, .year = 2025, .date = kToday, .mvt = "101"});
    s.dlvs.push_back({.id = "8000000" + n, .so = "1000000" + n, .date = kToday});
    s.bills.push_back({.id = "9000000" + n, .cust = "C-1", .net = 100});
    s.orders.push_back({.id = "40000" + n, .otype = "IO", .text = "Fiera " + n, .status = "REL"});
  }
  s.matdocs.mut_back().items = {{.mat = "M-1", .qty = 1, .po = "4500000002"},
                                {.mat = "M-1", .qty = 2, .po = "4500000002"}};
  s.dlvs.mut_back().items.push_back({.item = "10", .mat = "M-1", .qty = 2});
  s.bills.mut_back().items.push_back({.item = "10", .mat = "M-1", .qty = 2, .net = 100});
  s.assets.push_back(
      {.id = "100001", .cls = "3000", .desc = "Tornio", .company = "1010", .dep_posted = {202501}});
  s.boms.push_back({.mat = "M-1", .plant = "1010", .comps = {{.mat = "R-1", .qty = 2}}});
  s.budget.push_back({.doc = "B1", .fc = "FC-ADM", .ci = "GODIMENTO", .year = 2025, .amt = 1e6});
  s.commits.push_back({.id = "E1", .typ = "PREN", .fc = "FC-ADM", .ci = "GODIMENTO", .amt = 500});
  s.employees.push_back({.pernr = "00000001", .name = "Anna Neri", .active = true});
  return s;
}

}  // namespace views
