/*
 * Checks the limits put on a JSON text before it is parsed, then the parse itself. The depth and
 * value scans read the raw text and have to follow strings and escapes, since a bracket or comma
 * inside a string adds nothing. parse_json_body applies both limits and returns either the value
 * or a message in the current language; a fault pointer, when given, tells which kind of refusal
 * it was.
 */
#include "util/json_parse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/lang_scope.h"

namespace {

// nested(3) is "[[[]]]"; inner goes into the innermost array, and with depth 0 it is the whole
// text.
std::string nested(size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// Depth falls at each closing bracket but must not go below zero: counted as -4, the leading
// "]]]]" would hide the four levels after it.
TEST(JsonNesting, CountsOnlyBracketsOutsideStrings) {
  struct Case {
    const char* what;
    std::string text;
    bool deeper;  // than 3
  } cases[] = {
      {"three levels", nested(3), false},
      {"four levels", nested(4), true},
      {"objects count like arrays", R"({"a":{"b":[{}]}})", true},
      {"siblings do not add up", "[[[1]],[[2]],[[3]]]", false},
      {"brackets inside a string", R"([["[[[[{{{{"]])", false},
      {"an escaped quote does not end the string", R"([["\"[[[["]])", false},
      {"an escaped backslash does", R"(["\\",[[["x"]]]])", true},
      {"closers first cannot buy depth", "]]]]" + nested(4), true},
      {"empty text", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(json_nests_deeper_than(c.text, 3), c.deeper) << c.what;
}

// With room for 5 values, an array and its 4 numbers just fit. "[{},{}]" fits too, as 1 + 2 * 2,
// and a third empty object makes 7. The first limit passed from left to right decides: "[[[[1" is
// already at its fourth level, while "[1,2,3,4,[" holds a sixth value before it gets that deep.
TEST(JsonShape, CountsValuesAsTheyCostAndOnlyOutsideStrings) {
  struct Case {
    const char* what;
    std::string text;
    JsonFault fault;  // with at most 3 levels and 5 values
  } cases[] = {
      {"five numbers", "[1,2,3,4]", JsonFault::none},
      {"six", "[1,2,3,4,5]", JsonFault::too_large},
      {"members count like elements", R"({"a":1,"b":2,"c":3,"d":4})", JsonFault::none},
      {"one more member", R"({"a":1,"b":2,"c":3,"d":4,"e":5})", JsonFault::too_large},
      // An empty object costs an allocation as a full one does.
      {"empty objects count twice", "[{},{}]", JsonFault::none},
      {"three of them", "[{},{},{}]", JsonFault::too_large},
      {"commas and brackets inside strings", R"(["[,{,[,{,", ",,,,,"])", JsonFault::none},
      {"a scalar", "7", JsonFault::none},
      {"too deep before too large", "[[[[1,2,3,4,5,6]]]]", JsonFault::too_deep},
      {"too large before too deep", "[1,2,3,4,[[[[]]]]]", JsonFault::too_large},
  };
  for (const auto& c : cases) EXPECT_EQ(json_shape_fault(c.text, 3, 5), c.fault) << c.what;
}

TEST(JsonParse, RefusesTextsOfTooManyValuesBeforeParsing) {
  LangScope en(Lang::en);
  auto numbers = [](size_t n) {
    std::string text = "{\"lines\":[0";
    for (size_t i = 1; i < n; ++i) text += ",0";
    return text + "]}";
  };
  JsonFault fault = JsonFault::none;
  // The object, its member and the array's elements: the array itself is its member.
  auto at_limit = parse_json_body(numbers(kMaxJsonValues - 2), &fault);
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(fault, JsonFault::none);
  // 1 object, 1 member and kMaxJsonValues - 1 elements make one value too many.
  auto past = parse_json_body(numbers(kMaxJsonValues - 1), &fault);
  ASSERT_FALSE(past);
  EXPECT_EQ(fault, JsonFault::too_large);
  EXPECT_EQ(past.error(), "JSON text holding more than 200000 values");
  LangScope it(Lang::it);
  EXPECT_EQ(parse_json_body(numbers(kMaxJsonValues)).error(), "Testo JSON con oltre 200000 valori");
}

TEST(JsonParse, RefusesDeepTextsBeforeParsingAndTellsTheFault) {
  LangScope en(Lang::en);
  JsonFault fault = JsonFault::none;
  auto at_limit = parse_json_body(" " + nested(kMaxJsonDepth, "7") + "\n", &fault);
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(fault, JsonFault::none);

  // Deep enough to overflow a stack when copied, and malformed past the point where it is
  // refused: the depth decides first.
  auto deep = parse_json_body("{\"lines\":" + std::string(130000, '[') + "x", &fault);
  ASSERT_FALSE(deep);
  EXPECT_EQ(fault, JsonFault::too_deep);
  EXPECT_EQ(deep.error(), "JSON text nested deeper than 64 levels");
  {
    LangScope it(Lang::it);
    EXPECT_EQ(parse_json_body(nested(65)).error(), "Testo JSON annidato oltre 64 livelli");
  }

  // Nothing at all, an unclosed object, two values in a row and a trailing comma stay within both
  // limits and fail only in the parse.
  for (const char* bad : {"", "{", "{} {}", "[1,]"}) {
    auto r = parse_json_body(bad, &fault);
    EXPECT_FALSE(r) << bad;
    EXPECT_EQ(fault, JsonFault::malformed) << bad;
  }
  EXPECT_EQ(json_body_or(parse_json_body("nope"), nlohmann::json::object()),
            nlohmann::json::object());
}

}  // namespace
