// One pass over the text, line by line; each line is read byte by byte, which is safe in UTF-8
// because the quote, the separators and the line feed never occur inside a multi-byte sequence.
#include "seed/csv.h"

#include <algorithm>
#include <string>

#include "util/text.h"

namespace {

// Where the line that starts at `pos` ends: at a line feed, a carriage return (alone, as old
// spreadsheets of one platform write, or before a line feed) or the end of the text.
size_t line_end(std::string_view text, size_t pos) {
  const size_t end = text.find_first_of("\r\n", pos);
  return end == std::string_view::npos ? text.size() : end;
}

// Only the first line decides, quotes or not, so a file that starts with a blank line is read
// with semicolons whatever its header uses.
char separator_of(std::string_view text) {
  const std::string_view first = text.substr(0, line_end(text, 0));
  const auto semicolons = std::count(first.begin(), first.end(), ';');
  const auto commas = std::count(first.begin(), first.end(), ',');
  return semicolons < commas ? ',' : ';';
}

// The trimmed fields of one line, at most `max` of them; true when the line holds more, whose
// text is then not read at all.
bool split_fields(std::string_view line, char sep, size_t max, std::vector<std::string>& out) {
  out.clear();
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == sep && !quoted) {
      out.emplace_back(utf8_trim(field));
      field.clear();
      if (out.size() == max) return true;
    } else {
      field.push_back(c);
    }
  }
  out.emplace_back(utf8_trim(field));
  return false;
}

}  // namespace

CsvRows parse_csv(std::string_view text) {
  CsvRows out;
  // A spreadsheet saving as UTF-8 puts a byte-order mark first; left in, it would become part of
  // the first column's name, and no row would have that column.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  const char sep = separator_of(text);
  std::vector<std::string> columns;
  bool have_header = false;
  std::vector<std::string> fields;
  size_t pos = 0;
  size_t number = 0;
  while (pos < text.size()) {
    ++number;
    const size_t end = line_end(text, pos);
    std::string_view line = text.substr(pos, end - pos);
    // A carriage return and a line feed after it end one line; any other pair ends two, the
    // second blank and skipped.
    pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    if (utf8_trim(line).empty()) continue;

    if (!have_header) {
      if (split_fields(line, sep, kMaxCsvColumns, columns)) {
        out.too_large = true;
        return out;
      }
      for (std::string& c : columns) c = utf8_lower(c);
      have_header = true;
      continue;
    }
    if (out.rows.size() == kMaxCsvRows) {
      out.rows.clear();
      out.lines.clear();
      out.too_large = true;
      return out;
    }
    (void)split_fields(line, sep, columns.size(), fields);
    nlohmann::json row = nlohmann::json::object();
    // Assigned in header order, so of two columns with one name the later one's field stays.
    for (size_t i = 0; i < columns.size(); ++i) {
      row[columns[i]] = i < fields.size() ? std::move(fields[i]) : std::string();
    }
    out.rows.push_back(std::move(row));
    out.lines.push_back(number);
  }
  return out;
}
