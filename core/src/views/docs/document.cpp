/*
 * Turns a document kind and key into the JSON of its display view. The kind selects a view
 * function from a table, the function builds a DocView from the State, and that view is
 * serialised; a failure of the view function passes through with its message. The small helpers at
 * the end have external linkage, for use outside this unit.
 */
#include "docs/document.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "docs/views.h"
#include "model/references.h"
#include "util/lang.h"

namespace {

using nlohmann::json;

struct DocKind {
  std::string_view kind;
  DocViewFn view;
};

constexpr DocKind kKinds[] = {
    {"BILL", bill_view}, {"DLV", dlv_view}, {"MAT", mat_view}, {"ORD", ord_view},
    {"JE", je_view},     {"PO", po_view},   {"PR", pr_view},   {"SO", so_view},
    {"MD", md_view},     {"BP", bp_view},   {"AS", as_view},
};

json doc_view_json(const DocView& v) {
  // Pairs in an array keep their order and allow repeated labels, which a JSON object would not.
  json header = json::array();
  for (const auto& [label, value] : v.header) header.push_back(json::array({label, value}));
  json tables = json::array();
  for (const ReportTable& t : v.tables) tables.push_back(report_table_json(t));
  json flow = json::array();
  for (const FlowNode& n : v.flow)
    flow.push_back({{"id", n.id}, {"kind", n.kind}, {"text", n.text}});
  json j = {{"flow", std::move(flow)},
            {"header", std::move(header)},
            {"tables", std::move(tables)},
            {"title", v.title}};
  // The "flags" key is left out when there are none, so a reader must allow for its absence.
  if (!v.flags.empty()) {
    json& flags = j["flags"] = json::object();
    for (const auto& [name, on] : v.flags) flags[name] = on;
  }
  return j;
}

}  // namespace

Result<nlohmann::json> display_document(const State& state, std::string_view kind,
                                        std::string_view key, std::string_view today) {
  for (const DocKind& k : kKinds) {
    if (k.kind != kind) continue;
    Result<DocView> view = k.view(state, key, today);
    if (!view) return Err(view.error());
    return doc_view_json(*view);
  }
  return Err(lang_text("Tipo documento sconosciuto", "Unknown document type"));
}

void add_flow_node(std::vector<FlowNode>& flow, std::string_view kind, std::string_view id,
                   std::string text) {
  // An empty id adds nothing, and a repeated kind and id keeps the first node with its text, so
  // callers may add the same reference twice.
  if (id.empty()) return;
  for (const FlowNode& n : flow) {
    if (n.kind == kind && n.id == id) return;
  }
  flow.push_back({std::string(kind), std::string(id), std::move(text)});
}

std::string items_title() { return lang_text("Posizioni", "Items"); }

// 0 means that no year could be read from the key.
int32_t key_year(std::string_view s) { return read_key_year(s).value_or(0); }
