// Reading one section of a CSV migration file into rows.
//
// The files come from spreadsheets, so the reader is forgiving: the separator is a semicolon or a
// comma, whichever the first line uses more (the semicolon on a tie); a line ends at a line feed,
// a carriage return or both; a byte-order mark at the start is dropped; blank lines are skipped;
// fields are trimmed of Unicode white space; a double quote switches quoting on and off and is
// never copied, so a separator can sit inside quotes and a doubled quote inside quotes disappears.
// Quoting never spans lines: a quote left open ends with its line, so one bad line cannot swallow
// the rest of the file. The first kept line is the header of lower-cased column names; every later
// kept line becomes one object with exactly those names as keys (a name the header repeats takes
// the later column's field), each value a JSON string, an absent field the empty text, extra fields
// dropped.
//
// Nothing is refused line by line. The text comes from outside, though, and the rows it makes grow
// with lines times columns, so a section is read only while it stays within kMaxCsvRows data
// lines and kMaxCsvColumns header columns; beyond either no rows are given and `too_large` says
// why. The work is linear in the text up to the point where a limit is passed.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxCsvRows = 5000;
inline constexpr size_t kMaxCsvColumns = 50;

struct CsvRows {
  std::vector<nlohmann::json> rows;  // in the order of the lines
  // The line of each row, counted from 1 at the start of the text and blank lines included: the
  // row number a spreadsheet shows, so that a message can name the row.
  std::vector<size_t> lines;
  bool too_large = false;  // a limit was passed: `rows` and `lines` are empty
};

CsvRows parse_csv(std::string_view text);
