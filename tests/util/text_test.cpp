#include "util/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, TrimRemovesUnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"  A100 ", "A100"},
      {"\t\r\nA 1\n", "A 1"},
      {"\xc2\xa0"
       "A"
       "\xe3\x80\x80",
       "A"},  // no-break space, ideographic space
      {"\xe2\x80\xa8"
       "A"
       "\xc2\x85",
       "A"},  // line separator, next line
      {"\xe2\x80\x8b"
       "A",
       "\xe2\x80\x8b"
       "A"},  // zero-width space is not white space
      {"   ", ""},
      {"", ""},
      {"\xff A \xff", "\xff A \xff"},  // invalid bytes are kept and are not blanks
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_trim(c.in), c.out) << c.in;
}

TEST(Text, CaseMappingFollowsUnicode) {
  EXPECT_EQ(utf8_upper("abc \xc3\xa8 \xc3\xa0 \xce\xb1"), "ABC \xc3\x88 \xc3\x80 \xce\x91");
  EXPECT_EQ(utf8_lower("ABC \xc3\x88 \xce\x91"), "abc \xc3\xa8 \xce\xb1");
  EXPECT_EQ(utf8_upper("rm101"), "RM101");
  EXPECT_EQ(utf8_upper("a\xff"
                       "b"),
            "A\xff"
            "B");
}

TEST(Text, SplitTakesTheRunsBetweenWhiteSpace) {
  using V = std::vector<std::string>;
  EXPECT_EQ(utf8_split_white("  uno\tdue\xc2\xa0tre  "), (V{"uno", "due", "tre"}));
  EXPECT_EQ(utf8_split_white("solo"), (V{"solo"}));
  EXPECT_EQ(utf8_split_white(" \n "), V{});
}

TEST(Text, ListItemsAreSeparatedByCommasSemicolonsOrWhiteSpace) {
  using V = std::vector<std::string>;
  EXPECT_EQ(utf8_split_list("190000001, 190000002;190000003\xc2\xa0x"),
            (V{"190000001", "190000002", "190000003", "x"}));
  EXPECT_EQ(utf8_split_list(",;, ;"), V{});
  EXPECT_EQ(utf8_split_list("a;;b,\t,c"), (V{"a", "b", "c"}));
}

TEST(Text, SplittingAtASeparatorKeepsEmptyPieces) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(split_at("1010/100000001/2025", '/'), (V{"1010", "100000001", "2025"}));
  EXPECT_EQ(split_at("a//b/", '/'), (V{"a", "", "b", ""}));
  EXPECT_EQ(split_at("", '/'), (V{""}));
  EXPECT_EQ(split_at("/", '/'), (V{"", ""}));
}

}  // namespace
