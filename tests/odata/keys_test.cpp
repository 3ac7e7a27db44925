/*
 * Covers the path of an OData key in both directions. Literals are parsed to JSON values, key
 * predicates to pairs of name and text, and entity_matches_key compares those pairs with an
 * entity's members. entity_key_string writes the predicate for an entity, and reading it back has
 * to select the same entity. The splitter that respects quotes and parentheses is tested by itself
 * at the end.
 */
#include "odata/keys.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "util/json_write.h"

namespace {

using nlohmann::json;

TEST(ODataLiteral, ReadsEachFormOfLiteral) {
  struct Case {
    const char* text;
    json value;
  };
  // Text that fits no literal form comes back unchanged as a string: a lone quote, TRUE, inf,
  // 12abcL. A number too large for a double, 1e999, becomes null. A prefixed literal keeps the
  // first ten bytes inside its quotes whatever the prefix, so the guid is cut to 0123456789, and
  // 2024-03 with its seven bytes gives an empty text.
  const Case cases[] = {
      {"'abc'", "abc"},
      {"  'x'  ", "x"},
      {"'O''Brien'", "O'Brien"},
      {"''", ""},
      {"'", "'"},
      {"", ""},
      {"datetime'2024-03-31T00:00:00'", "2024-03-31"},
      {"datetimeoffset'2024-03-31T10:00:00Z'", "2024-03-31"},
      {"guid'0123456789abcdef'", "0123456789"},
      {"datetime'2024-03'", ""},
      {"datetime'2024-03-0\xc3\xa8'", ""},  // the tenth byte would split a character
      {"true", true},
      {"false", false},
      {"null", nullptr},
      {"TRUE", "TRUE"},
      {"10", 10.0},
      {"10L", 10.0},
      {"1.5M", 1.5},
      {"2d", 2.0},
      {"-3", -3.0},
      {"+4", 4.0},
      {"1e3", 1000.0},
      {"1e999", nullptr},
      {"inf", "inf"},
      {"12abcL", "12abcL"},
      {"Milano", "Milano"},
  };
  for (const Case& c : cases) {
    json v = parse_odata_literal(c.text);
    EXPECT_EQ(v, c.value) << c.text;
    // The json library treats 10 and 10.0 as equal, so the type is compared as well: every number
    // must arrive as floating point, even one written without a decimal point.
    EXPECT_EQ(v.type(), c.value.type()) << c.text;
  }
}

TEST(ODataKeyPredicate, ReadsSingleAndNamedForms) {
  const std::vector<std::string_view> one = {"BusinessPartner"};
  const std::vector<std::string_view> two = {"SalesOrder", "SalesOrderItem"};
  struct Case {
    const std::vector<std::string_view>* keys;
    const char* part;
    std::vector<KeyPair> pairs;
  };
  // A bare value takes the name of the set's only key. Unquoted digits pass through a double,
  // which is why 1000001 becomes 1000001.0. Empty pieces and pieces without a name are dropped
  // where the set has several keys. Names are not checked against the set, so CityName is kept as
  // a pair.
  const Case cases[] = {
      {&one, "('1000001')", {{"BusinessPartner", "1000001"}}},
      {&one, "(BusinessPartner='1000001')", {{"BusinessPartner", "1000001"}}},
      {&one, "( '1000001' )", {{"BusinessPartner", "1000001"}}},
      {&one, "(1000001)", {{"BusinessPartner", "1000001.0"}}},
      {&one, "((('7')))", {{"BusinessPartner", "7"}}},
      {&one, "('a,b')", {{"BusinessPartner", "a,b"}}},
      {&one, "('O''Neil')", {{"BusinessPartner", "O'Neil"}}},
      {&one, "('a=b')", {{"'a", "b'"}}},
      {&one, "()", {{"BusinessPartner", ""}}},
      {&one, "(CityName = 'Milano')", {{"CityName", "Milano"}}},
      {&two, "('1')", {}},  // a bare value is no key of a set with several
      {&two,
       "(SalesOrder='1',SalesOrderItem='10')",
       {{"SalesOrder", "1"}, {"SalesOrderItem", "10"}}},
      {&two, "(SalesOrder='1',)", {{"SalesOrder", "1"}}},
      {&two, "(a,b)", {}},
      {&two, "(D=datetime'9999-12-31T00:00:00')", {{"D", "9999-12-31"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_key_predicate(*c.keys, c.part), c.pairs) << c.part;
}

TEST(ODataKeyPredicate, NamesTheKeysItLeavesOut) {
  EntitySetDef def;
  def.keys = {"CompanyCode", "FiscalYear", "AccountingDocument"};
  using Names = std::vector<std::string_view>;
  struct Case {
    const char* part;
    Names missing;
  };
  // Only names count here, compared by case: companycode leaves CompanyCode missing, and Extra is
  // ignored. The missing names come in the set's key order, whatever the order in the predicate.
  const Case cases[] = {
      {"(CompanyCode='1010',FiscalYear='2025',AccountingDocument='1')", {}},
      {"(AccountingDocument='1',CompanyCode='1010',FiscalYear='2025',Extra='x')", {}},
      {"(CompanyCode='1010',AccountingDocument='490000001')", {"FiscalYear"}},
      {"('1010')", {"CompanyCode", "FiscalYear", "AccountingDocument"}},
      {"(companycode='1010',FiscalYear='2025',AccountingDocument='1')", {"CompanyCode"}},
      {"()", {"CompanyCode", "FiscalYear", "AccountingDocument"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(missing_keys(def, parse_key_predicate(def.keys, c.part)), c.missing) << c.part;
  EntitySetDef one;
  one.keys = {"BusinessPartner"};
  // For a set with one key, the bare form supplies that key's name, so nothing is missing.
  EXPECT_EQ(missing_keys(one, parse_key_predicate(one.keys, "('1')")), Names{});
  EXPECT_EQ(missing_keys(one, parse_key_predicate(one.keys, "(CityName='Roma')")),
            Names{"BusinessPartner"});
}

TEST(ODataKeyPredicate, MatchesMembersByTextOrDatesByTheirFirstTenBytes) {
  // Stamp and Date are declared as dates and Long as text, because the declared type decides
  // whether ten bytes or the whole value is compared.
  const EntitySetDef def = {"S",
                            "A_T",
                            "A_TType",
                            {"Id"},
                            {{"Id", "Edm.String"},
                             {"Stamp", "Edm.DateTime"},
                             {"Date", "Edm.DateTime"},
                             {"Long", "Edm.String"}},
                            {},
                            "",
                            "",
                            ""};
  // Count, Flag and Empty are not properties of def, so they are compared by their JSON text
  // alone: 5 matches "5" but not "5.0".
  json e = {{"Id", "1000001"},      {"Stamp", "2024-03-31T00:00:00"},
            {"Date", "2024-03-31"}, {"Long", "TEN6184XYZ-A"},
            {"Count", 5},           {"Flag", true},
            {"Empty", ""}};
  struct Case {
    std::vector<KeyPair> pairs;
    bool match;
  };
  // No pairs means no restriction, so the first case matches. An absent member differs from an
  // empty one: Missing fails against an empty text, while Empty matches. All pairs have to hold,
  // so a correct Id does not make up for a wrong Count.
  const Case cases[] = {
      {{}, true},
      {{{"Id", "1000001"}}, true},
      {{{"Id", "100000"}}, false},
      {{{"Missing", ""}}, false},
      {{{"Stamp", "2024-03-31"}}, true},
      {{{"Date", "2024-03-31T10:00:00"}}, true},
      {{{"Date", "2024-03"}}, false},
      // A text that is no date is compared whole, however long.
      {{{"Long", "TEN6184XYZ-B"}}, false},
      {{{"Long", "TEN6184XYZ-A-LONGER"}}, false},
      {{{"Long", "TEN6184XYZ-A"}}, true},
      {{{"Count", "5"}}, true},
      {{{"Count", "5.0"}}, false},
      {{{"Flag", "true"}}, true},
      {{{"Empty", ""}}, true},
      {{{"Id", "1000001"}, {"Count", "6"}}, false},
  };
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, hence the separate label for the case without
    // pairs.
    std::string shown = c.pairs.empty() ? "(none)" : c.pairs.front().name;
    EXPECT_EQ(entity_matches_key(def, c.pairs, e), c.match) << shown;
  }
}

EntitySetDef one_key_set() {
  return {"S", "A_One", "A_OneType", {"Id"}, {{"Id", "Edm.String"}}, {}, "", "", ""};
}

// Until is a date, so the written key has to mix quoted texts with a datetime literal.
EntitySetDef three_key_set() {
  return {"S",
          "A_Three",
          "A_ThreeType",
          {"Area", "Id", "Until"},
          {{"Area", "Edm.String"}, {"Id", "Edm.String"}, {"Until", "Edm.DateTime"}},
          {},
          "",
          "",
          ""};
}

TEST(ODataKeyString, WritesEveryKeyQuoted) {
  struct Case {
    EntitySetDef def;
    json entity;
    const char* text;
  };
  // A single key is written without its name, several with theirs. The number 5 is quoted like a
  // text, a member the entity lacks becomes an empty text, and a quote inside a value is doubled.
  const Case cases[] = {
      {one_key_set(), {{"Id", "1"}}, "('1')"},
      {one_key_set(), {{"Id", 5}}, "('5')"},
      {one_key_set(), json::object(), "('')"},
      {one_key_set(), {{"Id", "O'Neil"}}, "('O''Neil')"},
      {three_key_set(),
       {{"Area", "A000"}, {"Id", "C1"}, {"Until", "9999-12-31"}},
       "(Area='A000',Id='C1',Until=datetime'9999-12-31T00:00:00')"},
      {three_key_set(),
       {{"Area", "A'B"}, {"Id", "x"}, {"Until", ""}},
       "(Area='A''B',Id='x',Until=datetime'T00:00:00')"},
  };
  for (const Case& c : cases) EXPECT_EQ(entity_key_string(c.def, c.entity), c.text);
}

// The key an entity is written with must select that entity again, whatever its value holds:
// quotes, commas, "=" in a named form, parentheses.
TEST(ODataKeyString, ReadsBackToTheSameEntity) {
  const EntitySetDef one = one_key_set();
  const EntitySetDef three = three_key_set();
  // Each value after the first holds characters the predicate syntax uses itself. The two quotes
  // in a''b are data, so they are written as four.
  const char* values[] = {"1000001", "O'Neil", "O'Neil, Inc", "a''b", "'", "x)", "(y", "a=b,c"};
  for (const char* v : values) {
    json single = {{"Id", v}};
    // In the single form, a value with "=" reads as a name and a value, so such a value is checked
    // only in the named form below.
    if (std::string_view(v).find('=') == std::string_view::npos) {
      EXPECT_TRUE(entity_matches_key(
          one, parse_key_predicate(one.keys, entity_key_string(one, single)), single))
          << v;
    }
    json multi = {{"Area", v}, {"Id", "C1"}, {"Until", "9999-12-31"}};
    // Differs from multi in Area alone. Since an empty pair list matches any entity, the positive
    // check would also pass if parsing gave nothing; rejecting this entity proves that Area was
    // read.
    json other = {{"Area", "other"}, {"Id", "C1"}, {"Until", "9999-12-31"}};
    auto pairs = parse_key_predicate(three.keys, entity_key_string(three, multi));
    EXPECT_TRUE(entity_matches_key(three, pairs, multi)) << v;
    EXPECT_FALSE(entity_matches_key(three, pairs, other)) << v;
  }
}

TEST(ODataTopLevelSplit, CutsOutsideQuotesAndParentheses) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string_view> pieces;
  };
  // The separator matches in either case, so OR also splits. A doubled quote does not end the
  // quoted text. Empty pieces are kept, and an empty text gives one empty piece, not none.
  const Case cases[] = {
      {"a or b OR c", " or ", {"a", "b", "c"}},
      {"C eq 'IT or DE'", " or ", {"C eq 'IT or DE'"}},
      {"(a or b) or c", " or ", {"(a or b)", "c"}},
      {"'x''s' or y", " or ", {"'x''s'", "y"}},
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"", ",", {""}},
  };
  // The pieces are views, so the text has to outlive them; here it is a string literal.
  for (const Case& c : cases) EXPECT_EQ(split_top_level(c.text, c.sep), c.pieces) << c.text;
}

}  // namespace
