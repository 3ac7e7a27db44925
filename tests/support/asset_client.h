// The asset tests run on the financial client (companies 1010 in EUR and 1710 in USD, asset
// classes 3000 machinery on 16000000/16010000 with 120 months, 3100 furniture and 3200 IT
// hardware with 60 months, cost centers 1010xxxx and 1710xxxx, the fixture's supplier and
// customer) and make their assets through AS01 and ABZON.
#pragma once

#include <tuple>
#include <vector>

#include "support/fi_client.h"

namespace asset_client {

using nlohmann::json;

// A new asset of class 3000 in `company` with the given useful life; its number.
inline std::string create(State& s, std::string_view company = "1010", int64_t life_m = 0,
                          std::string_view cls = "3000") {
  json p = {{"cls", cls},
            {"company", company},
            {"cc", std::string(company) + "1101"},
            {"desc", "Pressa"}};
  if (life_m > 0) p["life_m"] = life_m;
  Result<TxResult> r = fi_client::run(s, "AS01", p);
  if (!r) ADD_FAILURE() << r.error();
  return s.assets.back().id;
}

// An acquisition against the clearing account.
inline void acquire(State& s, const std::string& id, double amount, const char* pdate) {
  Result<TxResult> r =
      fi_client::run(s, "ABZON", {{"asset", id}, {"amount", amount}, {"pdate", pdate}});
  if (!r) ADD_FAILURE() << id << ": " << r.error();
}

inline Result<TxResult> depreciate(State& s, int period, json extra = json::object()) {
  json p = {{"company", "1010"}, {"year", 2025}, {"period", period}};
  p.update(extra);
  return fi_client::run(s, "AFAB", p);
}

// (account, amount, asset) of each line of the last journal entry.
using AssetLine = std::tuple<std::string, double, std::string>;
inline std::vector<AssetLine> asset_lines(const State& s) {
  std::vector<AssetLine> out;
  for (const Line& l : s.journal.back().lines) out.emplace_back(l.gl, l.amt, l.asset);
  return out;
}

}  // namespace asset_client
