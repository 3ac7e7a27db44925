// Feeds arbitrary bytes to every SOAP service as a request body, on a client with a supplier, a
// customer and a material. Whatever the text, each service must answer without crashing or
// exhausting the stack (the reader refuses nesting beyond its limit and documents with a type
// declaration), and every answer, reply or fault, must itself be an XML document that reads
// back: a value inserted without escaping would show up here as a reply that does not.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_client.h"
#include "soap/soap.h"
#include "soap/xml.h"
#include "target.h"

namespace {

// The queries read it as it is; the postings each work on a copy, so every input meets the same
// client.
State& client() {
  static State s = [] {
    const nlohmann::json runs[][2] = {
        {"BP", {{"name", "Fornitore & Figli"}, {"supp", true}}},
        {"BP", {{"name", "Cliente <Uno>"}, {"cust", true}}},
        {"MM01",
         {{"id", "FG201"},
          {"desc", "Pompa & motore"},
          {"mtype", "HAWA"},
          {"uom", "ST"},
          {"price", 12}}},
    };
    return fuzz_client(runs);
  }();
  return s;
}

}  // namespace

ZELBO_FUZZ_TARGET(soap_body) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const User& user = client().users.front();
  for (const SoapServiceDef& row : soap_service_table()) {
    State copy;
    if (!row.tx.empty()) copy = client();
    State& target = row.tx.empty() ? client() : copy;
    SoapReply r = handle_soap(target, user, row, body, "2025-03-14", "2025-03-14T10:00:00");
    if (r.status != 200 && r.status != 500) __builtin_trap();
    if (!read_xml(r.text)) __builtin_trap();
  }
  return 0;
}
