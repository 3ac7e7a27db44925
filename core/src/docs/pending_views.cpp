// The kinds whose views are still to come: each already answers a key that matches no record
// with its own not-found message, and a record that exists with the message that its kind cannot
// be displayed yet. A view replaces its function here with one that builds the DocView.
#include "docs/views.h"
#include "model/lookups.h"
#include "util/lang.h"

namespace {

Result<DocView> found_or(bool found, std::string_view kind, std::string message) {
  if (!found) return Err(std::move(message));
  return display_not_available(kind);
}

}  // namespace

Result<DocView> pr_view(const State& s, std::string_view key) {
  return found_or(find_pr(s, key) != nullptr, "PR", lang_text("RdA non trovata", "PR not found"));
}

Result<DocView> po_view(const State& s, std::string_view key) {
  return found_or(find_po(s, key) != nullptr, "PO", lang_text("OdA non trovato", "PO not found"));
}

Result<DocView> md_view(const State& s, std::string_view key) {
  return found_or(find_matdoc(s, key) != nullptr, "MD",
                  lang_text("Documento materiale non trovato", "Material document not found"));
}

Result<DocView> so_view(const State& s, std::string_view key) {
  return found_or(find_so(s, key) != nullptr, "SO",
                  lang_text("Ordine non trovato", "Order not found"));
}

Result<DocView> dlv_view(const State& s, std::string_view key) {
  return found_or(find_dlv(s, key) != nullptr, "DLV",
                  lang_text("Consegna non trovata", "Delivery not found"));
}

Result<DocView> bill_view(const State& s, std::string_view key) {
  return found_or(find_bill(s, key) != nullptr, "BILL",
                  lang_text("Fattura non trovata", "Billing document not found"));
}

Result<DocView> ord_view(const State& s, std::string_view key) {
  auto order = require_order(s, key);
  return found_or(order.has_value(), "ORD", order ? std::string() : order.error());
}

Result<DocView> mat_view(const State& s, std::string_view key) {
  return found_or(find_material(s, key) != nullptr, "MAT",
                  fill(lang_text("Materiale {} non esiste", "Material {} does not exist"), key));
}

Result<DocView> bp_view(const State& s, std::string_view key) {
  auto bp = require_bp(s, key);
  return found_or(bp.has_value(), "BP", bp ? std::string() : bp.error());
}

Result<DocView> as_view(const State& s, std::string_view key) {
  return found_or(find_asset(s, key) != nullptr, "AS",
                  lang_text("Cespite non trovato", "Asset not found"));
}
