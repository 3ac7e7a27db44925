// The funds-management tests run on the financial client (company 1010 with funds management,
// funds centers FC-ADM, FC-IT and FC-COMM) and post their actuals as rent of cost center
// 10101101, whose funds center is FC-ADM, on an account whose commitment item is GODIMENTO.
#pragma once

#include "support/fi_client.h"

namespace funds_client {

using nlohmann::json;

inline constexpr const char* kFc = "FC-ADM";
inline constexpr const char* kCi = "GODIMENTO";

// Budget of the pair in the current year.
inline json budget(double amount, json extra = json::object()) {
  json p = {{"fc", kFc}, {"ci", kCi}, {"amount", amount}};
  p.update(extra);
  return p;
}

// Rent of `amount` paid from the bank: an actual of the pair.
inline Result<TxResult> post_rent(State& s, double amount, const char* pdate = fi_client::kToday) {
  return fi_client::run(
      s, "FB50",
      {{"pdate", pdate},
       {"lines", json::array({{{"gl", "63000000"}, {"amt", amount}, {"cc", "10101101"}},
                              {{"gl", "11001000"}, {"amt", amount}, {"dc", "H"}}})}});
}

}  // namespace funds_client
