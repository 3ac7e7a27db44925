// The fixed value lists: the codes of fifteen form fields that do not depend on a client's data
// (debit/credit, movement types, tax codes, currencies, countries and the like). The web client
// loads each once per form as a drop-down selection; value help filters them like any other list.
#pragma once

#include <span>
#include <string_view>

struct FixedValue {
  std::string_view key;
  std::string_view it;  // the text in Italian
  std::string_view en;  // the text in English, the same as `it` where one text serves both
};

// The list of the field type `type` in its order, or an empty one for a type without a fixed
// list. Types compare exactly.
std::span<const FixedValue> fixed_value_list(std::string_view type);
