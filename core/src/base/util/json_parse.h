// Reading a JSON text that comes from outside the program: a request body, a client file placed
// in the data folder by hand, the update manifest. Every such text is read here and nowhere
// else.
//
// The library's parser is iterative, but copying and writing a value recurse once per level of
// nesting, so a text of a few hundred kilobytes that nests arrays a hundred thousand levels deep
// would overflow a thread's stack long after it was read. Nesting is therefore measured on the
// bytes, before anything is built: a text that opens more than kMaxJsonDepth arrays and objects
// inside one another is refused at once, whatever else it holds. No body the system reads comes
// near the limit (a transaction's lines nest three levels).
//
// A parsed value costs up to a hundred and fifty bytes however short its text ("{}," is three),
// so a request body of fifty megabytes in small values would take gigabytes once built, and the
// allocator keeps much of it after the request. The values are therefore counted on the bytes as
// well: a text of more than kMaxJsonValues is refused before anything is built, and no text
// parsed here takes more than some tens of megabytes. A transaction of a thousand lines holds
// some twenty thousand values.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "util/result.h"

inline constexpr size_t kMaxJsonDepth = 64;
inline constexpr size_t kMaxJsonValues = 200000;

enum class JsonFault { none, malformed, too_deep, too_large };

// The text as one JSON value, white space around it allowed. On failure the message is the
// parser's (malformed) or a bilingual one in the thread's language (too deep, too many values),
// and `fault`, when given, tells which.
Result<nlohmann::json> parse_json_body(std::string_view text, JsonFault* fault = nullptr);

// The parsed value, or `fallback` when the text was not one JSON value.
nlohmann::json json_body_or(Result<nlohmann::json> parsed, nlohmann::json fallback);

// Whether the text opens more than `limit` arrays and objects inside one another. Brackets
// inside strings do not count. For a text that is not JSON the answer may be either; the parser
// refuses such a text anyway.
bool json_nests_deeper_than(std::string_view text, size_t limit);

// What the bytes show of a text's shape: too_deep past `depth_limit` levels, too_large past
// `value_limit` values, whichever the text passes first; none otherwise. The count is one more
// than the commas and opening brackets outside strings: the text's values (the whole, every
// element and every member) and one more for each empty array or object, whose allocation costs
// as much.
JsonFault json_shape_fault(std::string_view text, size_t depth_limit, size_t value_limit);

// The refusal of a text that nests too deep, in the thread's language.
std::string json_too_deep_message();
