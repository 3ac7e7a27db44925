// Feeds arbitrary bytes to the CSV migration import of a new client, the way the wizard hands
// over its "csv" value. Whatever the sections hold, the import must finish with its balance
// message and its one activity-log entry, and the client it leaves must keep every invariant of
// the data set (model/check.h) and still save and load.
//
// The first byte picks the language and the road: the rest is either the JSON text of the whole
// "csv" value, or, so that the fuzzer need not learn JSON to reach the rows, the text of one
// section. A section text is a JSON string, so it is always valid UTF-8.
#include "seed/csv_import.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_client.h"
#include "http/request.h"
#include "model/check.h"
#include "model/reader.h"
#include "model/writer.h"
#include "target.h"
#include "util/json_parse.h"
#include "util/lang.h"

namespace {

constexpr const char* kSections[] = {"gl",    "costcenters", "bp",     "materials",
                                     "stock", "assets",      "opening"};

const State& base() {
  static const State s = fuzz_client({});
  return s;
}

}  // namespace

ZELBO_FUZZ_TARGET(csv_import) {
  if (size == 0) return 0;
  set_lang(data[0] & 1 ? Lang::en : Lang::it);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  nlohmann::json csv;
  if (data[0] & 2) {
    csv = json_body_or(parse_json_body(rest), nlohmann::json::object());
  } else {
    if (!is_valid_utf8(rest)) return 0;
    csv = {{kSections[(data[0] >> 2) % std::size(kSections)], std::string(rest)}};
  }

  State s = base();
  const std::vector<std::string> messages = import_csv_client(s, csv, "2025-03-14");
  if (messages.empty() || s.log.size() != 1 || s.log[0].tx != "WIZARD") __builtin_trap();
  if (!check_state(s)) __builtin_trap();
  if (!read_state(write_state_json(s))) __builtin_trap();
  return 0;
}
