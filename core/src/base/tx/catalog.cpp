// The lookups and the reply over the catalog, and the parser of the small field-list language.
//
// Grammar: tokens separated by "|" at parenthesis depth 0; a token is name ":" type, with
// trailing "!" marking a required field; a type "lines(" sub-fields ")" is a table whose
// sub-fields are separated by ",". A required field whose type ends in "?" and another field's
// name is required unless that field is given, which then stands in for it ("fc:fc?ref_doc!":
// the funds center, unless an earmark gives it). Nothing is trimmed or case-folded: the names are
// the parameter keys the handlers read.
#include "tx/catalog.h"

#include <nlohmann/json.hpp>

#include "tx/roles.h"
#include "util/params.h"
#include "util/text.h"

namespace {

nlohmann::json parse_field(std::string_view token);

// A required field's type split from the field that stands in for it, if any.
std::string_view stand_in_of(std::string_view& type) {
  size_t mark = type.find('?');
  if (mark == std::string_view::npos || type.starts_with("lines(")) return {};
  std::string_view other = type.substr(mark + 1);
  type = type.substr(0, mark);
  return other;
}

nlohmann::json parse_spec_tokens(std::string_view fields_text) {
  nlohmann::json out = nlohmann::json::array();
  if (fields_text.empty()) return out;
  // The depth may go below zero after an unmatched ")"; only depth 0 splits.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < fields_text.size(); ++i) {
    char c = fields_text[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth == 0) {
      nlohmann::json f = parse_field(fields_text.substr(start, i - start));
      if (!f.is_null()) out.push_back(std::move(f));
      start = i + 1;
    }
  }
  if (start < fields_text.size()) {
    nlohmann::json f = parse_field(fields_text.substr(start));
    if (!f.is_null()) out.push_back(std::move(f));
  }
  return out;
}

// One token as its field object, or null for a token without a colon.
nlohmann::json parse_field(std::string_view token) {
  size_t colon = token.find(':');
  if (colon == std::string_view::npos) return nullptr;
  std::string_view name = token.substr(0, colon);
  std::string_view type = token.substr(colon + 1);
  bool req = !type.empty() && type.back() == '!';
  while (!type.empty() && type.back() == '!') type.remove_suffix(1);

  nlohmann::json f = nlohmann::json::object();
  f["n"] = std::string(name);
  f["req"] = req;
  if (std::string_view other = req ? stand_in_of(type) : std::string_view(); !other.empty())
    f["unless"] = std::string(other);
  constexpr std::string_view kLines = "lines(";
  if (type.size() > kLines.size() && type.starts_with(kLines) && type.back() == ')') {
    std::string inner(type.substr(kLines.size(), type.size() - kLines.size() - 1));
    for (char& c : inner) {
      if (c == ',') c = '|';
    }
    f["t"] = "lines";
    f["cols"] = parse_spec_tokens(inner);
  } else {
    f["t"] = std::string(type);
  }
  return f;
}

}  // namespace

// The table is short (one row per code), so a code is found by a scan.
const TxDef* find_tx_def(TxTable table, std::string_view code) {
  for (const TxDef& d : table) {
    if (d.code == code) return &d;
  }
  return nullptr;
}

nlohmann::json parse_field_spec(std::string_view fields_text) {
  return parse_spec_tokens(fields_text);
}

nlohmann::json catalog_json(TxTable table, const std::vector<std::string>& roles) {
  nlohmann::json tx = nlohmann::json::array();
  for (const TxDef& d : table) {
    tx.push_back({{"allowed", tx_allowed(roles, d)},
                  {"code", std::string(d.code)},
                  {"fields", parse_field_spec(d.fields_text)},
                  {"kind", std::string(d.kind)},
                  {"module", std::string(d.module)},
                  {"title", {{"en", std::string(d.title_en)}, {"it", std::string(d.title_it)}}}});
  }
  nlohmann::json rs = nlohmann::json::array();
  for (const RoleDef& r : role_table()) {
    rs.push_back({{"en", std::string(r.title_en)},
                  {"id", std::string(r.id)},
                  {"it", std::string(r.title_it)}});
  }
  return {{"roles", std::move(rs)}, {"tx", std::move(tx)}};
}

namespace {

// Whether the field holds a number or a text that is not blank: what a number field needs to be
// given at all, and a field that stands in for another to count as given.
bool number_given(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return false;
  auto it = params.find(key);
  if (it == params.end()) return false;
  if (it->is_number()) return true;
  return it->is_string() && !utf8_trim(it->get_ref<const std::string&>()).empty();
}

// Calls `each(name, type, required, unless)` for every token of a field list (or of a table's
// line fields, `separator` ","), as `parse_spec_tokens` splits them, without building JSON: the
// runner asks this of every transaction.
template <class Each>
void for_each_field(std::string_view list, char separator, const Each& each) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    const char c = i < list.size() ? list[i] : separator;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c != separator || depth != 0 || (i == list.size() && start == i)) continue;
    std::string_view token = list.substr(start, i - start);
    start = i + 1;
    const size_t colon = token.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view type = token.substr(colon + 1);
    const bool required = !type.empty() && type.back() == '!';
    while (!type.empty() && type.back() == '!') type.remove_suffix(1);
    const std::string_view unless = required ? stand_in_of(type) : std::string_view();
    each(token.substr(0, colon), type, required, unless);
  }
}

}  // namespace

Result<void> check_required_numbers(const TxDef& def, const nlohmann::json& params) {
  std::string missing;
  constexpr std::string_view kLines = "lines(";
  for_each_field(
      def.fields_text, '|',
      [&](std::string_view name, std::string_view type, bool required, std::string_view unless) {
        if (!missing.empty()) return;
        if (type == "num") {
          const bool stood_in = !unless.empty() && number_given(params, unless);
          if (required && !stood_in && !number_given(params, name)) missing = number_label(name);
          return;
        }
        if (type.size() <= kLines.size() || !type.starts_with(kLines) || type.back() != ')') return;
        std::string_view cols = type.substr(kLines.size(), type.size() - kLines.size() - 1);
        for (const nlohmann::json& line : lines_param(params, name)) {
          // A line that is no object has no fields to miss; its handler refuses it as it is.
          if (!line.is_object()) continue;
          for_each_field(cols, ',',
                         [&](std::string_view col, std::string_view col_type, bool req,
                             std::string_view unless) {
                           const bool stood_in = !unless.empty() && number_given(line, unless);
                           if (missing.empty() && req && !stood_in && col_type == "num" &&
                               !number_given(line, col))
                             missing = number_label(col);
                         });
        }
      });
  if (missing.empty()) return {};
  return Err(required_message(missing));
}
