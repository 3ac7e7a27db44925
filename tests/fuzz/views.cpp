// Feeds arbitrary bytes to the read-only views the way the JSON API hands them over from a URL:
// the document kind and key of the document display, the table name and row limit of the table
// browser, and the type and search text of value help. Whatever the text, each view must answer
// without crashing, and its answer must be writable as JSON and stay within its limits.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "docs/document.h"
#include "docs/table_browser.h"
#include "docs/value_help.h"
#include "fuzz_client.h"
#include "target.h"
#include "util/json_write.h"
#include "util/lang.h"
#include "util/text.h"

namespace {

// A new client with a partner and a journal entry of several lines, so that the journal display,
// its flow and the item tables have something to walk.
const State& seeded() {
  using nlohmann::json;
  static const json runs[][2] = {
      {"BP", {{"name", "Customer"}, {"cust", true}}},
      {"FB50",
       {{"company", "1010"},
        {"lines", json::array({{{"gl", "63000000"}, {"amt", 60}, {"dc", "S"}, {"cc", "10101101"}},
                               {{"gl", "63000000"}, {"amt", 40}, {"dc", "S"}, {"cc", "10101101"}},
                               {{"gl", "11001000"}, {"amt", 100}, {"dc", "H"}}})}}},
  };
  static const State s = fuzz_client(runs);
  return s;
}

// The kinds and types worth reaching often; the fuzzer's own text reaches the others.
constexpr std::string_view kKinds[] = {"JE", "PO", "MAT", "BP", "ORD", "AS"};
constexpr std::string_view kTypes[] = {"gl", "je", "bp", "mtype", "recon", "roles", "ci", "plant"};

}  // namespace

ZELBO_FUZZ_TARGET(views) {
  if (size < 2) return 0;
  set_lang(data[0] & 1 ? Lang::en : Lang::it);
  const uint8_t pick = data[1];
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  // Up to the first NUL the text names the kind, type or table when the pick asks for it; the
  // rest is the key, the search text or the limit.
  size_t nul = text.find('\0');
  std::string_view head = nul == std::string_view::npos ? text : text.substr(0, nul);
  std::string_view tail = nul == std::string_view::npos ? text : text.substr(nul + 1);

  const State& s = seeded();
  std::string kind(pick & 0x10 ? head : kKinds[pick % std::size(kKinds)]);
  Result<nlohmann::json> doc = display_document(s, kind, tail, "2025-03-14");
  // Title, header, tables and flow, and the flags of a record that has them (a partner's blocks).
  if (doc && doc->size() != 4 + doc->contains("flags")) __builtin_trap();
  (void)json_write(doc ? *doc : nlohmann::json{{"error", doc.error()}});

  const uint64_t top = parse_unsigned(tail).value_or(pick);
  Result<nlohmann::json> table = table_rows(s, utf8_upper(head), top);
  if (table && (*table)["rows"].size() > top) __builtin_trap();
  (void)json_write(table ? *table : nlohmann::json{{"error", table.error()}});

  std::string type(pick & 0x20 ? head : kTypes[pick % std::size(kTypes)]);
  nlohmann::json help = value_help(s, type, tail);
  if (!help.is_array() || help.size() > 200) __builtin_trap();
  (void)json_write(help);
  return 0;
}
