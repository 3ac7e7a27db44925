// The financial-statement line of a G/L account, by its type and the leading digits of its id,
// following the numbering of the demo chart: 1 assets, 2 liabilities and equity, 4 revenue,
// 5 cost of sales, 72 other income.
#pragma once

#include <string_view>

#include "model/records.h"

struct FsGroup {
  std::string_view side;  // "A" assets, "L" liabilities and equity, "R" revenue, "C" costs
  std::string_view it;
  std::string_view en;
};

FsGroup fs_group_of_account(const GlAccount& account);
