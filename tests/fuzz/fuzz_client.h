// The client a fuzz target plays against: a new empty client on a fixed date with the
// transactions the target needs run on it first, so that every input meets the same data. A step
// that fails stops the target at once: fuzzing a client without its data would prove nothing.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "registry/run.h"
#include "seed/client.h"

inline State fuzz_client(std::span<const nlohmann::json[2]> runs) {
  auto c = create_client(nlohmann::json{{"client", "300"}, {"mode", "empty"}}, "2025-03-14");
  if (!c) __builtin_trap();
  for (const auto& [code, params] : runs) {
    if (!run_transaction_as(*c, "FUZZ", "2025-03-14", code.get<std::string>(), params)) {
      __builtin_trap();
    }
  }
  return std::move(*c);
}

// A new client with supplier 10300001 and customer 10300002, each with an open invoice, so that
// payments reach their clearing; raw material RM101 with stock in plant 1010 and purchase order
// 4500000001 of it, partly received, so that goods movements and invoices get past their
// lookups; and trading goods TG101 in stock, sold by sales order 1 (delivered with its goods
// issue and billed as 90000001) and sales order 2 (delivery 80000002 without goods issue).
inline const State& trading_client() {
  using nlohmann::json;
  static const json runs[][2] = {
      {"BP", {{"name", "Supplier"}, {"supp", true}}},
      {"BP", {{"name", "Customer"}, {"cust", true}}},
      {"FB60",
       {{"bp", "10300001"},
        {"lines", json::array({{{"gl", "63000000"}, {"amt", 100}, {"cc", "10101101"}}})}}},
      {"FB70", {{"bp", "10300002"}, {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}}},
      {"MM01", {{"mtype", "ROH"}, {"desc", "Sheet"}, {"price", 10}}},
      {"MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 50}}},
      {"ME21N", {{"supp", "10300001"}, {"items", {{{"mat", "RM101"}, {"qty", 5}}}}}},
      {"MIGO", {{"mvt", "101"}, {"po", "4500000001"}, {"items", {{{"item", "10"}, {"qty", 3}}}}}},
      {"MM01", {{"mtype", "HAWA"}, {"desc", "Valve"}, {"price", 5}, {"sales", 8}}},
      {"MIGO", {{"mvt", "561"}, {"material", "TG101"}, {"qty", 50}}},
      {"VA01", {{"cust", "10300002"}, {"items", {{{"mat", "TG101"}, {"qty", 2}}}}}},
      {"VL01N", {{"so", "1"}}},
      {"VA01", {{"cust", "10300002"}, {"items", {{{"mat", "TG101"}, {"qty", 3}}}}}},
      {"VL01N", {{"so", "2"}, {"pgi", false}}},
      {"VF01", {{"dlv", "80000001"}}},
  };
  static const State s = fuzz_client(runs);
  return s;
}
