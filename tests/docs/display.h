// What the tests of the document display share: opening a document that must exist, and the
// header of a view written as (label, value) pairs.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docs/document.h"

namespace display {

// The day the views' tests read keys on, the fixtures' day.
constexpr const char* kToday = "2025-03-15";

inline nlohmann::json show(const State& s, std::string_view kind, std::string_view key) {
  Result<nlohmann::json> d = display_document(s, kind, key, kToday);
  EXPECT_TRUE(d) << kind << " " << key << ": " << d.error();
  return d ? *d : nlohmann::json();
}

using Rows = std::vector<std::pair<std::string, std::string>>;

inline nlohmann::json header(const Rows& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [label, value] : rows) out.push_back(nlohmann::json::array({label, value}));
  return out;
}

}  // namespace display
