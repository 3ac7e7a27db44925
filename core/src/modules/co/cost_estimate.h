// The material cost estimate: the standard cost of one unit of a manufactured material, built
// from its bill of materials (each component at its valuation price), its routing (each
// operation's hours at the planned activity price of the year) and a fixed overhead of 5 % on
// the sum of the two. CK11N shows it and, on release, makes it the material's standard price.
//
// The release revalues the stock on hand only for a material valued at its standard price
// (price control "S"): a moving-average material's stock is valued at its average, which a new
// standard leaves as it was. Each plant is revalued once, in the journal of the company the
// plant belongs to, by one PR entry: the inventory account of the valuation class against the
// revaluation offset; a revaluation below one cent posts nothing.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"
#include "util/result.h"

struct CostEstimate {
  ReportTable table;     // one row per component (M), per operation (E), and the overhead (G)
  double unit_cost = 0;  // rounded to cents: the new standard price on release
  std::vector<std::string> calc;
};

// The estimate of `material` with the activity prices of `year`, in the thread's language. Only
// reads the State. Fails when the material does not exist, has no bill of materials (whatever
// its plant), or a component is not a material; a material without routing is estimated without
// activities. Quantities and hours are per unit of the material; every value is rounded to cents
// on its own row and the sums add the rounded values.
Result<CostEstimate> cost_estimate(const State& state, std::string_view material, int32_t year);

Result<TxResult> tx_ck11n(TxCtx& ctx, const nlohmann::json& params, std::string_view variant);
