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
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "util/result.h"

inline constexpr size_t kMaxJsonDepth = 64;

enum class JsonFault { none, malformed, too_deep };

// The text as one JSON value, white space around it allowed. On failure the message is the
// parser's (malformed) or a bilingual one in the thread's language (too deep), and `fault`, when
// given, tells which.
Result<nlohmann::json> parse_json_body(std::string_view text, JsonFault* fault = nullptr);

// The parsed value, or `fallback` when the text was not one JSON value.
nlohmann::json json_body_or(Result<nlohmann::json> parsed, nlohmann::json fallback);

// Whether the text opens more than `limit` arrays and objects inside one another. Brackets
// inside strings do not count. For a text that is not JSON the answer may be either; the parser
// refuses such a text anyway.
bool json_nests_deeper_than(std::string_view text, size_t limit);

// The refusal of a text that nests too deep, in the thread's language.
std::string json_too_deep_message();
