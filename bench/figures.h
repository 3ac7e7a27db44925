// What the benchmarks make of the times they gather.
#pragma once

#include <algorithm>
#include <vector>

namespace figures {

// The median of the times, 0 when there are none.
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace figures
