/*
 * Checks how parse_csv turns delimited text into rows keyed by lower-cased header names. The first
 * two tests go through rows_of, which turns the rows into JSON so that a case can state its result
 * as a literal. The later ones call parse_csv directly, because they look at the line numbers and
 * at the too_large flag that rows_of only checks in passing.
 */
#include "seed/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Not for texts beyond the size limits: too_large is reported as a failure here, yet the rows are
// still returned, so the caller's comparison runs as well.
json rows_of(std::string_view text) {
  CsvRows read = parse_csv(text);
  EXPECT_FALSE(read.too_large) << text;
  return json(read.rows);
}

TEST(SeedCsv, TextsBecomeRowsKeyedByTheHeader) {
  struct Case {
    const char* what;
    std::string text;
    const char* rows;  // the expected rows as JSON
  };
  const Case cases[] = {
      {"empty text", "", "[]"},
      {"header alone", "id;name;pc;cat\n", "[]"},
      {"blank lines only", "\n \r\n\t\n", "[]"},
      {"commas, fields trimmed", "material,plant,qty\nRM101, 1010 ,5",
       R"([{"material": "RM101", "plant": "1010", "qty": "5"}])"},
      {"a tie goes to the semicolon", "Account,Text;Type\n1,2;3",
       R"([{"account,text": "1,2", "type": "3"}])"},
      {"the other separator is text", "a,b,c\n1;2", R"([{"a": "1;2", "b": "", "c": ""}])"},
      {"only the first line decides", "\na,b\n1,2", R"([{"a,b": "1,2"}])"},
      {"extra fields are dropped", "a;b\n1;2;3;4", R"([{"a": "1", "b": "2"}])"},
      {"separators only", "a;b;c\n;;", R"([{"a": "", "b": "", "c": ""}])"},
      {"quotes keep a separator", "a;b\n\"x;y\";z", R"([{"a": "x;y", "b": "z"}])"},
      {"a doubled quote disappears", "a;b\n\"say \"\"hi\"\"\";z", R"([{"a": "say hi", "b": "z"}])"},
      {"blanks inside quotes are trimmed too", "a\n\" x \"", R"([{"a": "x"}])"},
      {"a quote left open ends with its line", "a;b\n\"x;y\n1;2",
       R"([{"a": "x;y", "b": ""}, {"a": "1", "b": "2"}])"},
      {"a line break inside quotes ends the row", "a;b\n\"first\nsecond\";z",
       R"([{"a": "first", "b": ""}, {"a": "second;z", "b": ""}])"},
      {"a repeated column keeps the later field", "Account;ACCOUNT;x\n1;2;3",
       R"([{"account": "2", "x": "3"}])"},
      {"a later column that is missing is empty", "id;ID\n1", R"([{"id": ""}])"},
      {"blank and white lines between rows", "a;b\n1;2\n\n   \n\t\r\n3;4\n",
       R"([{"a": "1", "b": "2"}, {"a": "3", "b": "4"}])"},
      {"Unicode case and blanks", "ÀREA;Nome\n\u00a0Zürich\u2003;x",
       R"([{"àrea": "Zürich", "nome": "x"}])"},
      {"a lone carriage return ends a line", "a;b\n1\r2;3\r\r\n",
       R"([{"a": "1", "b": ""}, {"a": "2", "b": "3"}])"},
      {"carriage returns alone, the first line too", "a,b\r1,2\r", R"([{"a": "1", "b": "2"}])"},
      {"a byte-order mark is no part of the first name", "\xEF\xBB\xBFid;name\n1;x",
       R"([{"id": "1", "name": "x"}])"},
  };
  for (const Case& c : cases) {
    // Both sides are JSON values, so the order of the columns within an object does not matter,
    // while the order of the rows does.
    EXPECT_EQ(rows_of(c.text), json::parse(c.rows)) << c.what;
  }
}

TEST(SeedCsv, LineEndsWithOrWithoutCarriageReturnsReadAlike) {
  const std::string lf = "id;name\nA;Alpha\nB;\"Beta; Ltd\"\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(rows_of(crlf), rows_of(lf));
  // Two empty results would also be equal; the count shows that both data rows were really read.
  EXPECT_EQ(rows_of(lf).size(), 2u);
}

// A message names a row by the line a spreadsheet shows it on: blank lines count, whatever ends
// them, and the header is the first line of a file that starts with it.
TEST(SeedCsv, EachRowKnowsItsLine) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> lines;
  };
  const Case cases[] = {
      {"header first", "id;name\n1;a\n2;b\n", {2, 3}},
      {"blank lines before and between",
       "\xEF\xBB\xBF\nid;name\n1;a\n\n   \r\n2;b\r3;c\r\n",
       {3, 6, 7}},
  };
  for (const Case& c : cases) {
    const CsvRows read = parse_csv(c.text);
    EXPECT_EQ(read.lines, c.lines) << c.what;
    EXPECT_EQ(read.rows.size(), read.lines.size()) << c.what;
  }
}

// The rows of a section grow with its lines times its columns, so both are bounded; exactly the
// limit is still read.
TEST(SeedCsv, SectionsBeyondTheLimitsGiveNoRows) {
  // One data row with a single field under the given number of distinct columns; the names must
  // differ, since a repeated one would collapse into one key.
  auto header = [](size_t columns) {
    std::string h = "c0";
    for (size_t i = 1; i < columns; ++i) h += ";c" + std::to_string(i);
    return h + "\n1\n";
  };
  // The header comes on top of the count: the row limit applies to data rows alone.
  auto lines = [](size_t rows) {
    std::string t = "id\n";
    for (size_t i = 0; i < rows; ++i) t += "x\n";
    return t;
  };
  const CsvRows wide_ok = parse_csv(header(kMaxCsvColumns));
  EXPECT_FALSE(wide_ok.too_large);
  ASSERT_EQ(wide_ok.rows.size(), 1u);
  // The row has only one field, so the other columns must be present as empty texts.
  EXPECT_EQ(wide_ok.rows[0].size(), kMaxCsvColumns);
  const CsvRows long_ok = parse_csv(lines(kMaxCsvRows));
  EXPECT_FALSE(long_ok.too_large);
  EXPECT_EQ(long_ok.rows.size(), kMaxCsvRows);

  for (const std::string& text : {header(kMaxCsvColumns + 1), lines(kMaxCsvRows + 1)}) {
    const CsvRows read = parse_csv(text);
    EXPECT_TRUE(read.too_large);
    // One column or one row too many discards everything, not just the excess.
    EXPECT_TRUE(read.rows.empty());
  }
}

}  // namespace
