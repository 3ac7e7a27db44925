#include "util/json_parse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "util/lang_scope.h"

namespace {

std::string nested(size_t depth, std::string_view inner = "") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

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

  for (const char* bad : {"", "{", "{} {}", "[1,]"}) {
    auto r = parse_json_body(bad, &fault);
    EXPECT_FALSE(r) << bad;
    EXPECT_EQ(fault, JsonFault::malformed) << bad;
  }
  EXPECT_EQ(json_body_or(parse_json_body("nope"), nlohmann::json::object()),
            nlohmann::json::object());
}

}  // namespace
