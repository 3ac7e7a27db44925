// Key predicates and literals: how a URL names one entity (A_SalesOrderItem(SalesOrder='1',
// SalesOrderItem='10')), and how an entity's key is written back for its V2 id and links.
//
// Reading never fails: a predicate of an unexpected form yields pairs that simply match no entity,
// which the router answers with "Resource not found", unless they leave a key property unnamed,
// which it refuses as an incomplete key (`missing_keys`). Writing and reading agree:
// the text `entity_key_string` writes, read back by `parse_key_predicate`, selects the same
// entity, also when a key holds a quote (it is doubled) or is a date (the ten-byte rule below).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "odata/entity_sets.h"

struct KeyPair {
  std::string name;
  std::string value;  // the value text of the literal
  bool operator==(const KeyPair&) const = default;
};

// `key_part` runs from the "(" after the set name to the end of the segment. One piece without
// "=" names the key of a set with one key, and nothing in a set with several; otherwise each
// "name=value" piece gives a pair (any member may be named) and pieces without "=" are dropped.
std::vector<KeyPair> parse_key_predicate(std::span<const std::string_view> key_names,
                                         std::string_view key_part);

// The key properties of `def` that no pair names, in key order. A predicate names one entity only
// when none is missing: with a key left out, ('1010') of journal lines or a document number
// without its year would answer with whichever entity of several came first.
std::vector<std::string_view> missing_keys(const EntitySetDef& def,
                                           const std::vector<KeyPair>& pairs);

// A literal of a predicate or a $filter: 'text' (with '' for a quote), datetime'…',
// datetimeoffset'…' and guid'…' (their first ten bytes), true, false, null, or a number with an
// optional type suffix (L, M, d, m); anything else is the trimmed text itself.
nlohmann::json parse_odata_literal(std::string_view text);

// Every pair names a member of the entity and matches it: a text equal byte for byte, or, for a
// property of `def` of type Edm.DateTime, equal in its first ten bytes when both are at least that
// long (a date key matches a date-time value and the reverse), or another value whose compact JSON
// text equals the pair's value. No pairs match every entity.
bool entity_matches_key(const EntitySetDef& def, const std::vector<KeyPair>& pairs,
                        const nlohmann::json& entity);

// "('1')" for a set with one key; "(A='1',B='2')" with several, a DateTime key written
// datetime'YYYY-MM-DDT00:00:00'. A quote inside a value is doubled.
std::string entity_key_string(const EntitySetDef& def, const nlohmann::json& entity);

// A decimal number written out whole: optional sign, digits, point and exponent, and with
// `special` also "inf", "infinity" and "nan" in any case. Too large a number reads as infinite.
bool read_decimal(std::string_view text, bool special, double& out);

// The pieces of `text` between the occurrences of `sep` (ASCII case ignored) that stand outside
// single quotes and parentheses. Pieces are not trimmed; there is always at least one.
std::vector<std::string_view> split_top_level(std::string_view text, std::string_view sep);
