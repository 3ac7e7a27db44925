/*
 * Checks a budget entry and appends it to the budget records of the client. The pair, year, type
 * and amount are read first; the type then decides whether one positive record, one negative
 * record or a pair of opposite ones is written. Reductions are measured against budget_available
 * before anything is appended, and the same function is asked again afterwards for the figure in
 * the explanation. The amount is entered as a positive number whatever the type, and the sign is
 * set here.
 */
#include "fm/budget.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/funds.h"
#include "engine/numbers.h"
#include "engine/posting.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

Result<TxResult> tx_fmbb(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> fc = required_param(params, "fc", lang_text("Centro fondi", "Funds center"));
  if (!fc) return Err(fc.error());
  if (Result<const FundsCenter*> known = require<FundsCenter>(std::as_const(state), *fc); !known)
    return Err(known.error());
  Result<std::string> ci =
      required_param(params, "ci", lang_text("Posta impegni", "Commitment item"));
  if (!ci) return Err(ci.error());
  if (Result<void> known = require_commitment_item(state, *ci); !known) return Err(known.error());
  Result<int32_t> year_given = fiscal_year_param(params, ctx.today);
  if (!year_given) return Err(year_given.error());
  const int32_t year = *year_given;
  // Lower case is accepted, and a missing type means an original budget.
  std::string typ = utf8_upper(json_text(params, "typ"));
  if (typ.empty()) typ = "ORIG";
  Result<double> amount_given = number_param(params, "amount");
  if (!amount_given) return Err(amount_given.error());
  const double amount = round_cents(*amount_given);
  // Checked after rounding, so 0.004 is refused as zero. The negated comparison also refuses a
  // NaN, which amount <= 0 would let through.
  if (!(amount > 0)) return Err(lang_text("Importo mancante", "Amount missing"));

  const std::string doc = next_number(state, "FMBB", 50000001);
  FmBudget record{doc, *fc, *ci, year, typ, amount, json_text(params, "text"), ctx.today, ctx.user};
  std::string step;
  // No availability check is needed, since these types raise the budget. A second ORIG for the
  // same pair adds to the first and does not replace it.
  if (typ == "ORIG" || typ == "SUPL") {
    step = fill(lang_text("{}: +{} su {}/{}", "{}: +{} on {}/{}"),
                typ == "ORIG" ? lang_text("Stanziamento iniziale", "Original budget")
                              : lang_text("Incremento (supplemento)", "Supplement"),
                format_amount(amount), *fc, *ci);
    state.budget.push_back(std::move(record));
  } else if (typ == "RETN" || typ == "TRAN") {
    const bool transfer = typ == "TRAN";
    std::string to_fc;
    std::string to_ci;
    if (transfer) {
      // Without a receiving center the transfer stays within the sending one, so moving budget
      // between two items of a center needs just to_ci.
      to_fc = json_text(params, "to_fc");
      if (to_fc.empty()) to_fc = *fc;
      Result<std::string> target = required_param(
          params, "to_ci", lang_text("Posta destinazione", "Receiving commitment item"));
      if (!target) return Err(target.error());
      if (Result<void> known = require_commitment_item(state, *target); !known)
        return Err(known.error());
      to_ci = std::move(*target);
    }
    // Read before the append, so it is the amount free without this document. The whole of it may
    // go: with 500.00 available, 500.00 passes and 500.01 is refused.
    const double available = budget_available(state, *fc, *ci, year);
    if (amount > available) {
      return Err(fill(transfer ? lang_text("Storno {} superiore al disponibile {}",
                                           "Transfer {} exceeds available {}")
                               : lang_text("Diminuzione {} superiore al disponibile {}",
                                           "Return {} exceeds available {}"),
                      format_amount(amount), format_amount(available)));
    }
    // The sending side is stored negative, because a pair's budget is the plain sum of its
    // records.
    record.amt = -amount;
    if (transfer) {
      step = fill(lang_text("Storno (variazione compensativa): −{} da {}/{} e +{} a {}/{}: il "
                            "totale del bilancio non cambia",
                            "Transfer: −{} from {}/{} and +{} to {}/{}: total budget unchanged"),
                  format_amount(amount), *fc, *ci, format_amount(amount), to_fc, to_ci);
      // The copy carries over the document number, year, type and text, so just the pair and the
      // amount differ. It must be taken before record is moved away, and to_fc and to_ci may be
      // moved because the text above has already used them. A transfer of 200 stores -200 and
      // +200.
      FmBudget target = record;
      target.fc = std::move(to_fc);
      target.ci = std::move(to_ci);
      target.amt = amount;
      state.budget.push_back(std::move(record));
      state.budget.push_back(std::move(target));
    } else {
      step = fill(lang_text("Diminuzione (restituzione): −{} su {}/{}", "Return: −{} on {}/{}"),
                  format_amount(amount), *fc, *ci);
      state.budget.push_back(std::move(record));
    }
  } else {
    // An unknown type is refused here, with no budget record written.
    return Err(
        lang_text("Tipo: ORIG (stanziamento), SUPL (incremento), RETN (diminuzione), TRAN "
                  "(storno)",
                  "Type: ORIG (original), SUPL (supplement), RETN (return), TRAN "
                  "(transfer)"));
  }

  TxResult r = new_tx_result(
      fill(lang_text("Documento di budget {} registrato", "Budget document {} posted"), doc));
  // Computed after the append, so it includes this document: 500 available and a return of 200
  // give 300. For a transfer it is the sending pair's figure.
  return with_calc(
      std::move(r),
      {std::move(step),
       fill(lang_text("Disponibile dopo la registrazione = budget − impegni aperti − consuntivo = "
                      "{}",
                      "Available after posting = budget − open commitments − actuals = {}"),
            format_amount(budget_available(state, *fc, *ci, year)))});
}
