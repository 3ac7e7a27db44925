/*
 * Checks the exact bytes of the compact JSON that json_write returns and append_json adds to a
 * string. Object keys come out in byte order, whatever order they were set in.
 */
#include "util/json_write.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nlohmann::json;

TEST(JsonWrite, ScalarsTakeTheClientFileForms) {
  struct Case {
    json value;
    const char* text;
  };
  // A double keeps a fraction or an exponent, so 3.0 does not turn into the integer 3. JSON has no
  // NaN or infinity, hence null. Control characters are escaped, while UTF-8 bytes pass through as
  // they are.
  const Case cases[] = {
      {json(nullptr), "null"},
      {json(true), "true"},
      {json(false), "false"},
      {json(5), "5"},
      {json(-5), "-5"},
      {json(18446744073709551615ULL), "18446744073709551615"},
      {json(3.0), "3.0"},
      {json(12.5), "12.5"},
      {json(1e16), "1e+16"},
      {json(std::numeric_limits<double>::quiet_NaN()), "null"},
      {json(std::numeric_limits<double>::infinity()), "null"},
      {json("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\""},
      {json("\xc3\xa8"), "\"\xc3\xa8\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_write(c.value), c.text) << c.text;
}

TEST(JsonWrite, ObjectsAreCompactWithKeysInByteOrder) {
  json v = json::object();
  v["type"] = "S";
  v["calc"] = json::array();
  // Upper case sorts before lower case: Z is 0x5a and a is 0x61.
  v["Zeta"] = 1;
  v["ab"] = 2;
  v["a"] = json{{"y", 1.5}, {"x", json::array({1, "t", nullptr})}};
  v["\xc3\xa8"] = true;  // a byte above 0x7f sorts after every ASCII key
  EXPECT_EQ(json_write(v),
            "{\"Zeta\":1,\"a\":{\"x\":[1,\"t\",null],\"y\":1.5},\"ab\":2,\"calc\":[],"
            "\"type\":\"S\",\"\xc3\xa8\":true}");
}

TEST(JsonWrite, AppendsToWhatIsThere) {
  std::string out = "x=";
  append_json(out, json::array({json::object(), json::array()}));
  EXPECT_EQ(out, "x=[{},[]]");
}

}  // namespace
