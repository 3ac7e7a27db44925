// The transaction catalog: the fixed, ordered table of the codes the system knows, with their
// module, kind, titles and field list.
//
// The catalog is the contract between the runner (which refuses codes outside it and commits by
// kind), the authorization rule (module and kind), the web client (which builds its forms from
// the parsed field lists) and the handlers (which read their parameters under exactly those
// field names). Its order is significant: the catalog reply and the role report walk it in order.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TxDef {
  std::string_view code;
  std::string_view module;
  std::string_view kind;  // "master", "post", "action" or "report"
  std::string_view title_it;
  std::string_view title_en;
  std::string_view fields_text;  // field list, may be empty
};

std::span<const TxDef> tx_catalog();

// The row whose code equals `code` byte for byte, or nullptr.
const TxDef* find_tx_def(std::string_view code);

// A field list as a JSON array of {"n", "t", "req"} objects, with "cols" for a "lines"
// field. Malformed tokens (no colon) are skipped, never reported.
nlohmann::json parse_field_spec(std::string_view fields_text);

// The reply of the catalog route for a user holding `roles`: every row with its parsed fields and
// whether the user may run it, and the role table without its grant lists.
nlohmann::json catalog_json(const std::vector<std::string>& roles);
