// Feeds arbitrary bytes to the CSV reader as one section of a migration file. Whatever the text,
// the reader must give rows of one shape (the header's keys, every value a string), stay within
// its limits, give each row its line, and give nothing at all once a limit is passed.
#include "seed/csv.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "target.h"

ZELBO_FUZZ_TARGET(csv) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const CsvRows read = parse_csv(text);
  if (read.too_large && !read.rows.empty()) __builtin_trap();
  if (read.rows.size() > kMaxCsvRows) __builtin_trap();
  // Every row has its line, and the lines only go down the text.
  if (read.lines.size() != read.rows.size()) __builtin_trap();
  for (size_t i = 0; i < read.lines.size(); ++i) {
    if (read.lines[i] < 2 || (i > 0 && read.lines[i] <= read.lines[i - 1])) __builtin_trap();
  }
  for (const nlohmann::json& row : read.rows) {
    if (!row.is_object() || row.size() > kMaxCsvColumns) __builtin_trap();
    if (row.size() != read.rows.front().size()) __builtin_trap();
    for (const auto& [key, value] : row.items()) {
      if (!value.is_string() || !read.rows.front().contains(key)) __builtin_trap();
    }
  }
  return 0;
}
