// Feeds arbitrary bytes as the JSON body of a transaction, the way the web client's forms and the
// integration exercises send them, to a seeded client. Whatever the body holds, the handler must
// answer without crashing, and the client it leaves must still save and load: a parameter that
// slipped a non-finite number or broken text into the data would make the client file unreadable,
// and it must keep every invariant of the data set (model/check.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/api.h"
#include "app/run.h"
#include "fuzz_client.h"
#include "model/check.h"
#include "model/reader.h"
#include "model/writer.h"
#include "util/json_parse.h"
#include "util/params.h"

namespace {

// A new client with supplier 10300001 and customer 10300002, each with an open invoice, so that
// payments reach their clearing; raw material RM101 with stock in plant 1010 and purchase order
// 4500000001 of it, partly received, so that goods movements and invoices get past their
// lookups; and trading goods TG101 in stock, sold by sales order 1 (delivered with its goods
// issue and billed as 90000001) and sales order 2 (delivery 80000002 without goods issue).
const State& seeded() {
  using nlohmann::json;
  static const json runs[][2] = {
      {"BP", {{"name", "Supplier"}, {"supp", true}}},
      {"BP", {{"name", "Customer"}, {"cust", true}}},
      {"FB60",
       {{"bp", "10300001"},
        {"lines", json::array({{{"gl", "63000000"}, {"amt", 100}, {"cc", "10101101"}}})}}},
      {"FB70", {{"bp", "10300002"}, {"lines", json::array({{{"gl", "41000000"}, {"amt", 100}}})}}},
      {"MM01", {{"mtype", "ROH"}, {"desc", "Sheet"}, {"price", 10}}},
      {"MIGO", {{"mvt", "561"}, {"material", "RM101"}, {"qty", 50}}},
      {"ME21N", {{"supp", "10300001"}, {"items", {{{"mat", "RM101"}, {"qty", 5}}}}}},
      {"MIGO", {{"mvt", "101"}, {"po", "4500000001"}, {"items", {{{"item", "10"}, {"qty", 3}}}}}},
      {"MM01", {{"mtype", "HAWA"}, {"desc", "Valve"}, {"price", 5}, {"sales", 8}}},
      {"MIGO", {{"mvt", "561"}, {"material", "TG101"}, {"qty", 50}}},
      {"VA01", {{"cust", "10300002"}, {"items", {{{"mat", "TG101"}, {"qty", 2}}}}}},
      {"VL01N", {{"so", "1"}}},
      {"VA01", {{"cust", "10300002"}, {"items", {{{"mat", "TG101"}, {"qty", 3}}}}}},
      {"VL01N", {{"so", "2"}, {"pgi", false}}},
      {"VF01", {{"dlv", "80000001"}}},
  };
  static const State s = fuzz_client(runs);
  return s;
}

// The codes whose handlers exist and change the client, in the order of the dispatch table, so a
// handler is fuzzed from the day its row is filled in. The first byte of an input picks one.
const std::vector<std::string_view>& changing_codes() {
  static const std::vector<std::string_view> codes = [] {
    std::vector<std::string_view> out;
    for (const DispatchRow& row : dispatch_table())
      if (row.change != nullptr) out.push_back(row.code);
    return out;
  }();
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& codes = changing_codes();
  std::string_view code = codes[data[0] % codes.size()];
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

  nlohmann::json params = json_body_or(parse_json_body(body), nlohmann::json::object());
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) {
      (void)json_text(params, key);
      (void)json_flag(params, key);
      (void)json_int(params, key);
      (void)date_param(params, key, "2025-03-14");
      (void)lines_param(params, key);
      double n = number_param(params, key);
      if (n != n || n - n != 0) __builtin_trap();  // never NaN or infinite
    }
  }

  State s = seeded();
  User admin;
  admin.id = "FUZZ";
  admin.roles = {"SAP_ALL"};
  (void)run_transaction(s, admin, code, params, "2025-03-14", "2025-03-14T10:00:00");
  if (!check_state(s)) __builtin_trap();
  if (!read_state(write_state_json(s))) __builtin_trap();
  return 0;
}
