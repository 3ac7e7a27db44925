/*
 * Finds the row of a transaction code in the table it is handed and calls that row's handler,
 * passing the row's variant along. The road for changes tries the change handler first, then the
 * report handler, and re-indexes the State after a successful change. The road for reports reaches
 * report handlers alone and never indexes.
 */
#include "tx/dispatch.h"

#include "model/indexes.h"
#include "model/state.h"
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

Result<TxResult> dispatch_transaction(TxTable table, TxCtx& ctx, std::string_view code,
                                      const nlohmann::json& params) {
  const TxDef* row = find_tx_def(table, code);
  if (row == nullptr) return not_implemented();
  // Comes before either handler is chosen, so a refusal here leaves the State as it was.
  if (Result<void> given = check_required_numbers(*row, params); !given) return Err(given.error());
  if (row->change != nullptr) {
    Result<TxResult> done = row->change(ctx, params, row->variant);
    // What the change appended is indexed before anyone reads it, so that no lookup of a later
    // change reads more than the records of its own.
    if (done) index_state(ctx.state);
    return done;
  }
  if (row->report != nullptr) {
    const ReportCtx view{ctx.user, ctx.today, ctx.state, table};
    return row->report(view, params, row->variant);
  }
  return not_available(row->code);
}

Result<TxResult> dispatch_report(TxTable table, const ReportCtx& ctx, std::string_view code,
                                 const nlohmann::json& params) {
  const TxDef* row = find_tx_def(table, code);
  if (row == nullptr) return not_implemented();
  // A row that has only a change handler ends here too, even though it is built.
  if (row->report == nullptr) return not_available(row->code);
  // Copied because the caller's context is const, while its catalog must be the table searched
  // above.
  ReportCtx view = ctx;
  view.catalog = table;
  return row->report(view, params, row->variant);
}
