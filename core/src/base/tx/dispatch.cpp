// The table is short (one row per catalog code), so a code is found by a scan.
#include "tx/dispatch.h"

#include "util/lang.h"

namespace {

Result<TxResult> not_implemented() {
  return Err(lang_text("Transazione non implementata", "Transaction not implemented"));
}

Result<TxResult> not_available(std::string_view code) {
  return Err(fill(
      lang_text("Transazione {} non ancora disponibile", "Transaction {} is not available yet"),
      code));
}

}  // namespace

const DispatchRow* find_dispatch_row(DispatchTable table, std::string_view code) {
  for (const DispatchRow& row : table) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

Result<TxResult> dispatch_transaction(DispatchTable table, TxCtx& ctx, std::string_view code,
                                      const nlohmann::json& params) {
  const DispatchRow* row = find_dispatch_row(table, code);
  if (row == nullptr) return not_implemented();
  if (row->change != nullptr) return row->change(ctx, params, row->variant);
  if (row->report != nullptr) {
    const ReportCtx view{ctx.user, ctx.today, ctx.state};
    return row->report(view, params, row->variant);
  }
  return not_available(row->code);
}

Result<TxResult> dispatch_report(DispatchTable table, const ReportCtx& ctx, std::string_view code,
                                 const nlohmann::json& params) {
  const DispatchRow* row = find_dispatch_row(table, code);
  if (row == nullptr) return not_implemented();
  if (row->report == nullptr) return not_available(row->code);
  return row->report(ctx, params, row->variant);
}
