/*
 * Checks how filter, sort and option texts are read and how they act on a fixed list of three
 * entities. Each filter is evaluated and reduced to a short string, either the last digits of the
 * surviving ids or the error message, so accepted and refused expressions share one table form.
 * Sorting reuses the digits, with their order as the outcome.
 */
#include "odata/query.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The rows are made to tell cases apart: two share the city Milano so that ties show, Amount mixes
// fractions with an integer, and Empty is blank in two. The expected strings below depend on these
// values.
std::vector<json> partners() {
  return {
      {{"Id", "1000001"},
       {"Name", "Delta Impianti"},
       {"Country", "IT"},
       {"City", "Milano"},
       {"Amount", 10.0},
       {"Flag", true},
       {"Empty", ""},
       {"Date", "2024-03-15"}},
      {{"Id", "1000002"},
       {"Name", "Alpha Srl"},
       {"Country", "DE"},
       {"City", "Roma"},
       {"Amount", 25.5},
       {"Flag", false},
       {"Empty", "x"},
       {"Date", "2024-02-28"}},
      {{"Id", "1000003"},
       {"Name", "Beta x"},
       {"Country", "FR"},
       {"City", "Milano"},
       {"Amount", 5},
       {"Flag", true},
       {"Empty", ""},
       {"Date", "2024-03-01"}},
  };
}

// The ids that pass, or the message.
std::string run(std::string_view filter) {
  Result<std::vector<json>> kept = eval_filter(partners(), filter);
  if (!kept) return "error: " + kept.error();
  std::string ids;
  // Skipping six characters leaves the last digit, so "1000002" gives "2"; an id shorter than six
  // would make substr throw.
  for (const json& e : *kept) ids += e["Id"].get<std::string>().substr(6);
  return ids;
}

struct FilterCase {
  const char* filter;
  const char* result;  // the last digit of every id that passes, or "error: " and the message
};

void expect_all(std::initializer_list<FilterCase> cases) {
  for (const FilterCase& c : cases) EXPECT_EQ(run(c.filter), c.result) << c.filter;
}

TEST(ODataFilter, ComparesByTheKindsOfValueAndLiteral) {
  // Text order puts a longer string after its own prefix, so gt 'Beta' keeps "Beta x" too. The
  // datetime row keeps 2024-03-01 itself: the midnight in the literal does not push that day out.
  expect_all({
      {"   ", "123"},
      {"Name eq 'Alpha Srl'", "2"},
      {"Name EQ 'Alpha Srl'", "2"},
      {"Name ne 'Alpha Srl'", "13"},
      {"Name gt 'Beta'", "13"},
      {"Amount ge 10", "12"},
      {"Amount lt '20'", "13"},  // a text literal read as a number against numbers
      {"Id eq 1000001", "1"},    // a bare number against a text that holds it
      {"Id eq '1000001'", "1"},
      {"Id gt 1000001", "23"},
      {"Date ge datetime'2024-03-01T00:00:00'", "13"},
      {"Flag eq true", "13"},
      {"Flag eq 'true'", ""},  // a text is no flag
      {"Flag ne 'true'", "123"},
      {"Flag gt false", "13"},
      {"Missing ne 'x'", "123"},
      {"Missing eq null", "123"},
      {"Empty eq null", "13"},
      {"Empty ne null", "2"},
      {"Empty gt null", ""},  // null has no place in an order
      {"Empty ge null", ""},
      {"Date lt null", ""},
      {"Amount eq null", ""},
  });
}

TEST(ODataFilter, SplitsBranchesAndTermsWithAndBindingTighter) {
  // The third row tells the bindings apart: FR or (IT and Roma) keeps entity 3, while (FR or IT)
  // and Roma would keep none, the one entity in Roma being DE.
  expect_all({
      {"Country eq 'IT' OR Country eq 'DE'", "12"},
      {"Country eq 'IT or DE'", ""},
      {"Country eq 'FR' or Country eq 'IT' and City eq 'Roma'", "3"},
      {"((Country eq 'IT'))", "1"},
      {"Country eq 'IT' and City eq 'Milano' or Flag eq false", "12"},
  });
}

TEST(ODataFilter, TestsFunctionsIgnoringCase) {
  // No entity has Code, yet the row with 12 keeps all three, since every text contains the empty
  // one. Amount is searched in its text form, where 25.5 holds "25.".
  expect_all({
      {"substringof('imp',Name)", "1"},
      {"contains(Name,'IMP')", "1"},
      {"contains(Name,'x') eq false", "12"},
      {"startswith(Name,'al')", "2"},
      {"endswith(Name,'SRL')", "2"},
      {"contains(Code,12)", "123"},  // a literal that is no text is the empty text
      {"contains(Amount,'25.')", "2"},
  });
}

// What clients write once expressions nest: groups inside a branch, negations, and function
// tests compared with a flag.
TEST(ODataFilter, ReadsNestedGroupsNegationsAndComparedFunctions) {
  // A bare not covers the next comparison and no more: (not IT) and Flag keeps 3, while negating
  // the whole would keep 2 and 3. Brackets and operators inside quotes are plain text.
  expect_all({
      {"(Country eq 'IT' or Country eq 'DE') and City eq 'Milano'", "1"},
      {"City eq 'Milano' and (Country eq 'FR' or Flag eq false)", "3"},
      {"Amount gt 6 and (City eq 'Roma' or (Flag eq true and Empty eq ''))", "12"},
      {"not (Country eq 'IT' or Country eq 'DE')", "3"},
      {"not(Country eq 'IT')", "23"},
      {"not Country eq 'IT' and Flag eq true", "3"},
      {"NOT contains(Name,'x')", "12"},
      {"startswith(Name,'A') eq true", "2"},
      {"startswith(Name,'A') eq false", "13"},
      {"startswith(Name,'A') EQ TRUE or endswith(Name,'x') eq true", "23"},
      {"contains(Name,') eq false')", ""},
      {"(Name eq ')')", ""},
  });
}

TEST(ODataFilter, RefusesWhatItCannotRead) {
  // One blank ends the property name, so a second leaves an empty operator word. Of two faults the
  // one further left is reported: 'xx' before the empty group.
  expect_all({
      {"()", "error: Invalid filter expression ''"},
      {"Name eq", "error: Invalid filter expression 'Name eq'"},
      {"Name  eq 'x'", "error: Unsupported operator ''"},
      {"Name LIKE 'x'", "error: Unsupported operator 'like'"},
      {"contains(Name)", "error: Invalid function contains(Name)"},
      {"contains(", "error: Invalid function contains("},
      {"contains(Name,'x') gt 1", "error: Invalid function contains(Name,'x') gt 1"},
      {"Country eq 'IT' and (Name xx 1 or ())", "error: Unsupported operator 'xx'"},
      {"not", "error: Invalid filter expression 'not'"},
  });
}

TEST(ODataFilter, ParsesBeforeLookingAtAnyEntity) {
  Result<std::vector<json>> none = eval_filter({}, "Name xx 'a'");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "Unsupported operator 'xx'");
}

TEST(ODataFilter, BoundsHowDeepAnExpressionNests) {
  // Brackets and negations both count as nesting, and 200 has to stay above kMaxFilterDepth for
  // the two refusals to hold.
  std::string deep(200, '(');
  deep += "Country eq 'IT'" + std::string(200, ')');
  EXPECT_FALSE(parse_filter(deep));
  std::string negations;
  for (int i = 0; i < 200; ++i) negations += "not ";
  EXPECT_FALSE(parse_filter(negations + "Country eq 'IT'"));

  // The accepting side of the bound: one group fewer than the limit still parses and evaluates.
  std::string fits(kMaxFilterDepth - 1, '(');
  fits += "Country eq 'IT'" + std::string(kMaxFilterDepth - 1, ')');
  EXPECT_EQ(run(fits), "1");
}

std::string sorted(std::string_view orderby) {
  std::vector<json> list = partners();
  sort_entities(list, parse_orderby(orderby));
  std::string ids;
  for (const json& e : list) ids += e["Id"].get<std::string>().substr(6);
  return ids;
}

TEST(ODataOrderby, SortsStablyByEachKeyInItsOwnDirection) {
  struct Case {
    const char* orderby;
    const char* ids;
  };
  // In "City desc,Amount" Roma comes first (2), then the two in Milano by amount, 5 (3) before 10
  // (1), giving 231. A direction belongs to its own key, so "City, Amount desc" still sorts cities
  // upwards. A key no entity has leaves every pair equal and the order untouched.
  const Case cases[] = {
      {"", "123"},
      {"Amount", "312"},
      {"Amount desc", "213"},
      {"Amount DESC", "213"},
      {"Amount asc", "312"},
      {"City desc", "213"},  // equal cities keep their order
      {"City", "132"},
      {"City desc,Amount", "231"},
      {"City, Amount desc", "132"},
      {"City,Amount desc", "132"},
      {"City desc , Amount desc", "213"},
      {"Missing", "123"},
      {",,", "123"},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(c.orderby), c.ids) << c.orderby;
  EXPECT_EQ(parse_orderby("Name desc,City"),
            (std::vector<OrderKey>{{"Name", true}, {"City", false}}));

  // Surplus keys are cut off rather than refused, and repeated names are not merged before the
  // count.
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "Missing,";
  EXPECT_EQ(parse_orderby(many).size(), kMaxOrderKeys);
}

TEST(ODataOptions, ReadsCountsAndNameLists) {
  struct Case {
    const char* text;
    uint64_t value;
  };
  // The last text is 2^64, one more than uint64_t holds, so it falls back to 7 like unreadable
  // text. "0" is a real value and must not be taken for a missing one.
  const Case cases[] = {{"", 7},    {"5", 5},  {"+5", 5}, {"-1", 7},
                        {"abc", 7}, {" 5", 7}, {"0", 0},  {"18446744073709551616", 7}};
  for (const Case& c : cases) EXPECT_EQ(count_option(c.text, 7), c.value) << c.text;
  EXPECT_EQ(name_list(" Name , City,,to_Item "),
            (std::vector<std::string>{"Name", "City", "to_Item"}));
  EXPECT_EQ(name_list(""), std::vector<std::string>{});
}

}  // namespace
