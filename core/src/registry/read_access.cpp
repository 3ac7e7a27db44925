// Each row names what a read shows and the transaction that displays the same records, so the
// roles that may run the display (and only they) may read them elsewhere too. A name missing here
// is readable by every user: add a new document kind, table or entity set with its display.
#include "registry/read_access.h"

#include "registry/run.h"
#include "tx/runner.h"

namespace {

struct ReadRight {
  ReadKind kind;
  std::string_view name;
  std::string_view tx;
};

constexpr ReadRight kReadRights[] = {
    // Journal entries
    {ReadKind::doc, "JE", "FB03"},
    {ReadKind::table, "ACDOCA", "FB03"},
    {ReadKind::table, "BKPF", "FB03"},
    {ReadKind::set, "A_JournalEntryItemBasic", "FB03"},
    // Purchasing
    {ReadKind::doc, "PR", "ME2N"},
    {ReadKind::doc, "PO", "ME2N"},
    {ReadKind::table, "EKKO", "ME2N"},
    {ReadKind::table, "EKPO", "ME2N"},
    {ReadKind::set, "A_PurchaseOrder", "ME2N"},
    {ReadKind::set, "A_PurchaseOrderItem", "ME2N"},
    // Stock and its movements
    {ReadKind::doc, "MD", "MB51"},
    {ReadKind::table, "MATDOC", "MB51"},
    {ReadKind::table, "MARD", "MMBE"},
    {ReadKind::set, "A_MatlStkInAcctMod", "MMBE"},
    // Sales orders, deliveries and billing documents
    {ReadKind::doc, "SO", "VA05"},
    {ReadKind::doc, "DLV", "VA05"},
    {ReadKind::doc, "BILL", "VA05"},
    {ReadKind::table, "VBAK", "VA05"},
    {ReadKind::table, "VBAP", "VA05"},
    {ReadKind::table, "LIKP", "VA05"},
    {ReadKind::table, "VBRK", "VA05"},
    {ReadKind::set, "A_SalesOrder", "VA05"},
    {ReadKind::set, "A_SalesOrderItem", "VA05"},
    {ReadKind::set, "A_OutbDeliveryHeader", "VA05"},
    {ReadKind::set, "A_BillingDocument", "VA05"},
    // Internal and production orders
    {ReadKind::doc, "ORD", "COOIS"},
    {ReadKind::table, "AUFK", "COOIS"},
    {ReadKind::set, "A_ProductionOrder_2", "COOIS"},
    // Fixed assets, with their values
    {ReadKind::doc, "AS", "AW01N"},
    {ReadKind::table, "ANLA", "AW01N"},
    {ReadKind::set, "A_FixedAsset", "AW01N"},
    // Funds management
    {ReadKind::table, "FMBDT", "FMRP"},
    {ReadKind::table, "KBLP", "FMRP"},
    // Payroll
    {ReadKind::table, "PA0001", "PA20"},
    // Users and their roles
    {ReadKind::table, "USR02", "PFCG"},
};

bool reads_everything(const std::vector<std::string>& roles) {
  for (const std::string& id : roles) {
    const RoleDef* role = find_role_def(id);
    if (role != nullptr && role->extra == "@api") return true;
  }
  return false;
}

}  // namespace

std::string_view display_tx_of(ReadKind kind, std::string_view name) {
  for (const ReadRight& r : kReadRights) {
    if (r.kind == kind && r.name == name) return r.tx;
  }
  return {};
}

Result<void> may_read(const User& user, ReadKind kind, std::string_view name) {
  std::string_view tx = display_tx_of(kind, name);
  if (tx.empty() || reads_everything(user.roles) || tx_allowed(user.roles, tx)) return {};
  return Err(not_authorized_message(tx, user));
}
