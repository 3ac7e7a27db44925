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

// Names that differ only in what a reader cannot see read as one.
TEST(Text, AsReadFoldsWhatLooksTheSame) {
  struct Case {
    const char* in;
    const char* out;
    const char* what;
  } cases[] = {
      {"Client-301.JSON", "client-301.json", "case"},
      {"a\u2010b\u2011c\u2012d\u2013e\u2014f\u2212g", "a-b-c-d-e-f-g", "dashes and the minus sign"},
      {"client\u00a0301\u3000x", "client 301 x", "no-break and ideographic spaces"},
      {"301\u2024json", "301.json", "one-dot leader"},
      {"\uff43lient\uff13", "client3", "full-width letters and digits"},
      {"\u0441li\u0435nt j\u0455\u043en", "client json", "Cyrillic c, e, s, o"},
      {"\u0421LI\u0415NT", "client", "Cyrillic capitals"},
      {"js\u03bfn", "json", "Greek omicron"},
      {"cli\u00e9nt", "client", "precomposed accent"},
      {"clie\u0301nt", "client", "combining accent"},
      {"cli\u200bent", "client", "zero-width space"},
      {"cli\xff", "cli\xff", "an invalid byte is kept"},
      {"", "", "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_as_read(c.in), c.out) << c.what;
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

// What XML cannot carry is found and replaced character by character: a control is one byte,
// U+FFFE and U+FFFF three, and the characters around them, of any length, are kept.
TEST(Text, CharactersXmlCannotCarryAreFoundAndReplaced) {
  struct Case {
    std::string in;
    size_t first;
    const char* written;
  };
  const size_t none = std::string_view::npos;
  const Case cases[] = {
      {"Rossi S.r.l.", none, "Rossi S.r.l."},
      {"tab\tline\ncr\r", none, "tab\tline\ncr\r"},  // the three controls XML keeps
      {std::string("a\0b", 3), 1,
       "a\xEF\xBF\xBD"
       "b"},
      {"Repro\x01 S.r.l.", 5, "Repro\xEF\xBF\xBD S.r.l."},
      {"\x08\x1F", 0, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"x\xEF\xBF\xBEy\xEF\xBF\xBF", 1, "x\xEF\xBF\xBDy\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
      {"\xEF\xBF\xBD\xEF\xBF\xBC", none, "\xEF\xBF\xBD\xEF\xBF\xBC"},   // U+FFFD, U+FFFC stay
      {"caf\xC3\xA9 \xF0\x9F\x98\x80\x7F", none, "caf\xC3\xA9 \xF0\x9F\x98\x80\x7F"},
      {"\xEF\xBF", none, "\xEF\xBF"},  // a sequence cut short is no U+FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(first_non_xml_char(c.in), c.first);
    EXPECT_EQ(with_xml_chars(c.in), c.written);
  }
  for (int32_t cp : {0x00, 0x01, 0x08, 0x0B, 0x0C, 0x1F, 0xFFFE, 0xFFFF})
    EXPECT_FALSE(is_xml_char(cp)) << cp;
  for (int32_t cp : {0x09, 0x0A, 0x0D, 0x20, 0x7F, 0xFFFD, 0x10000, 0x10FFFF})
    EXPECT_TRUE(is_xml_char(cp)) << cp;
}

}  // namespace
