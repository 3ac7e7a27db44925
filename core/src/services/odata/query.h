// The query options of an entity-set read: $filter, $orderby, $skip and $top, and the split of
// $select and $expand.
//
// $filter is read by a small recursive parser, because OData clients nest freely: "not" binds
// tighter than "and", "and" tighter than "or", and parentheses may stand anywhere, so
// "(A or B) and C" and "not (A or B)" mean what they say. Keywords and operators are matched
// without regard to ASCII case; a function test stands alone or is compared with "eq true" or
// "eq false". A comparison is read as property, operator and literal, cut at the first two single
// blanks, so the literal runs to the end of its term. The whole filter is parsed before any
// entity is looked at, and a filter nested deeper than `kMaxFilterDepth` is refused, so no input
// can exhaust the stack. Every failure is one English message.
//
// $orderby lists comma-separated keys, each with its own optional "desc"; the sort is stable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

inline constexpr int kMaxFilterDepth = 64;
inline constexpr size_t kMaxOrderKeys = 16;

// The right-hand side of a comparison, as `parse_odata_literal` reads it.
struct FilterLiteral {
  enum class Kind { text, number, flag, null } kind = Kind::null;
  std::string text;
  double number = 0;
  bool flag = false;
};

struct FilterNode {
  enum class Kind { any_of, all_of, negation, comparison, function } kind = Kind::all_of;
  std::vector<FilterNode> children;  // any_of, all_of: two or more; negation: one
  std::string property;              // comparison, function
  std::string op;                    // comparison: "eq", "ne", "gt", "ge", "lt", "le"
  FilterLiteral literal;             // comparison
  std::string function;              // "contains", "startswith" or "endswith"
  std::string needle;                // function: the literal text in lower case ("" for a
                                     // literal that is no text)
  bool negated = false;              // function: compared with "eq false"
};

// The parsed filter; nothing for a text that trims to nothing (every entity passes).
Result<std::optional<FilterNode>> parse_filter(std::string_view text);
bool filter_matches(const FilterNode& filter, const nlohmann::json& entity);
// The names of the members the filter reads, each once: an entity narrowed to these members
// passes exactly when the whole entity does.
std::vector<std::string> filter_members(const FilterNode& filter);
// The entities that pass, in their order, or the parser's message.
Result<std::vector<nlohmann::json>> eval_filter(std::vector<nlohmann::json> entities,
                                                std::string_view text);

struct OrderKey {
  std::string property;
  bool descending = false;
  bool operator==(const OrderKey&) const = default;
};
// Each comma-separated item: its first word the property, a second word "desc" (any case)
// descending; empty items are skipped and further words ignored. Only the first
// `kMaxOrderKeys` count: a sort compares key after key, so a list of thousands would make one
// request sort for minutes.
std::vector<OrderKey> parse_orderby(std::string_view text);
// Stable; by the first key, ties by the next. Values compare as `compare_by_field` does.
void sort_entities(std::vector<nlohmann::json>& entities, const std::vector<OrderKey>& keys);

// $skip and $top: an unsigned decimal number with an optional "+", else `fallback`.
uint64_t count_option(std::string_view text, uint64_t fallback);

// $select and $expand: split at ",", empty pieces dropped, the others trimmed.
std::vector<std::string> name_list(std::string_view text);
