// Feeds arbitrary bytes as the JSON body of a transaction, the way the web client's forms and the
// integration exercises send them, to a seeded client. Whatever the body holds, the handler must
// answer without crashing, and the client it leaves must still save and load: a parameter that
// slipped a non-finite number or broken text into the data would make the client file unreadable,
// and it must keep every invariant of the data set (model/check.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/api.h"
#include "fuzz_client.h"
#include "model/check.h"
#include "model/reader.h"
#include "model/writer.h"
#include "registry/run.h"
#include "target.h"
#include "util/json_parse.h"
#include "util/params.h"

namespace {

// The codes whose handlers exist and change the client, in the order of the dispatch table, so a
// handler is fuzzed from the day its row is filled in.
const std::vector<std::string_view>& changing_codes() {
  static const std::vector<std::string_view> codes = [] {
    std::vector<std::string_view> out;
    for (const TxDef& row : transaction_table())
      if (row.change != nullptr) out.push_back(row.code);
    return out;
  }();
  return codes;
}

// An input that starts with a changing code and a line feed ("MM01\n{...}") names its transaction,
// so a seed keeps reaching the handler it was written for however the table grows; any other
// input has its first byte pick a code and the rest for the body, so that no code is out of the
// fuzzer's reach.
std::pair<std::string_view, std::string_view> code_and_body(std::string_view input) {
  const auto& codes = changing_codes();
  const size_t lf = input.find('\n');
  if (lf != std::string_view::npos) {
    for (std::string_view code : codes)
      if (input.substr(0, lf) == code) return {code, input.substr(lf + 1)};
  }
  return {codes[static_cast<unsigned char>(input[0]) % codes.size()], input.substr(1)};
}

}  // namespace

ZELBO_FUZZ_TARGET(json_body) {
  if (size == 0) return 0;
  const auto [code, body] =
      code_and_body(std::string_view(reinterpret_cast<const char*>(data), size));

  nlohmann::json params = json_body_or(parse_json_body(body), nlohmann::json::object());
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) {
      (void)json_text(params, key);
      (void)json_flag(params, key);
      (void)whole_number_param(params, key);
      (void)date_param(params, key, "2025-03-14");
      (void)lines_param(params, key);
      // What the reader gives must survive every rounding; what it cannot give it refuses.
      Result<double> n = number_param(params, key);
      if (n && !storable_number(*n)) __builtin_trap();
    }
  }

  State s = trading_client();
  User admin;
  admin.id = "FUZZ";
  admin.roles = {"SAP_ALL"};
  (void)run_transaction(s, admin, code, params, "2025-03-14", "2025-03-14T10:00:00");
  if (!check_state(s)) __builtin_trap();
  if (!read_state(write_state_json(s))) __builtin_trap();
  return 0;
}
