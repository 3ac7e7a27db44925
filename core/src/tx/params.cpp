/*
 * Picks the company code for a call, without checking that a given one exists.
 */
#include "tx/params.h"

#include "util/params.h"

std::string company_param(const State& state, const nlohmann::json& params) {
  std::string c = json_text(params, "company");
  if (!c.empty()) return c;
  return state.companies.empty() ? std::string() : state.companies.front().code;
}
