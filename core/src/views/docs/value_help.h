// Value help: the keys a form field of one of the 48 value-help types accepts, each with a text
// to read beside it, filtered by what the user has typed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "model/state.h"

struct ValueHelpItem {
  std::string k;  // what goes into the field
  std::string t;  // what the user reads beside it
};

// At most 200 entries of the list of `type` whose key or text contains `query`, both compared
// lower-cased by Unicode, as a JSON array of {"k", "t"}. A type is compared exactly; one without
// value help, or whose records are all filtered out, gives an empty array. It never fails.
// What the type's fields take comes first; what some of them refuse comes last, with the reason
// after its text. `tx`, the code of the transaction whose form asks, keeps only what that
// transaction takes where the type's fields take different records.
nlohmann::json value_help(const State& state, std::string_view type, std::string_view query,
                          std::string_view tx = {});

// Whether the lower-cased key or text of `item` contains `lower_query` (already lower-cased).
bool vh_match_query(std::string_view lower_query, const ValueHelpItem& item);
