/*
 * Opens internal orders and later moves the costs collected on an order to their receiver. tx_ko01
 * stores the order together with the cost center it settles to; tx_ko88 takes the order's balance,
 * posts its reverse on the order and the same amount on the receiver, and can close the order in
 * the same call. The order type picks the receiver: a production variance account for PP, the cost
 * center in settle_to for the rest. A settlement leaves no mark on the order except a status
 * change when closing is asked for.
 */
#include "co/internal_orders.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/calculations.h"
#include "engine/numbers.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_ko01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> text =
      required_param(params, "text", lang_text("Descrizione", "Description"));
  if (!text) return Err(text.error());
  Result<std::string> settle_to = required_param(
      params, "settle_to",
      lang_text("Ricevente liquidazione (CdC)", "Settlement receiver (cost center)"));
  if (!settle_to) return Err(settle_to.error());
  Result<const CostCenter*> cc = require<CostCenter>(std::as_const(state), *settle_to);
  if (!cc) return Err(cc.error());
  // An order of a company the client does not hold takes no posting, and one that settles to
  // another company's cost center can never be settled: neither is made.
  std::string company = company_param(state, params);
  if (Result<const Company*> co = require<Company>(std::as_const(state), company); !co)
    return Err(co.error());
  if (Result<const CostCenter*> own = require_cost_center_of(state, *settle_to, company); !own)
    return Err(own.error());

  Order order;
  // The number is drawn only after all checks have passed, so a refused order does not use one up.
  order.id = next_number(state, "IO", 400001);
  order.otype = "IO";
  order.text = std::move(*text);
  order.company = std::move(company);
  order.cc_resp = *settle_to;
  // The order inherits the profit center of the cost center it settles to, as it stands at
  // creation. That same cost center is also entered as the responsible one.
  order.pc = (*cc)->pc;
  order.settle_to = std::move(*settle_to);
  order.status = "REL";
  order.created = ctx.today;
  // Copied because the order is moved into the list before the message and the link need its
  // number.
  const std::string id = order.id;
  state.orders.push_back(std::move(order));

  TxResult r = new_tx_result(fill(
      lang_text("Ordine interno {} creato e rilasciato", "Internal order {} created and released"),
      id));
  r = with_doc_link(std::move(r), "ORD", id);
  return with_calc(
      std::move(r),
      {lang_text("L'ordine raccoglie costi temporanei (es. una fiera) e a fine periodo viene "
                 "liquidato (KO88) al centro di costo della regola di liquidazione",
                 "The order collects temporary costs (e.g. a trade fair) and is settled (KO88) at "
                 "period end to the cost center in its settlement rule")});
}

Result<TxResult> tx_ko88(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id = required_param(params, "order", lang_text("Ordine", "Order"));
  if (!id) return Err(id.error());
  Result<Order*> found = require_mut<Order>(state, *id);
  if (!found) return Err(found.error());
  // A reference into State that is used again after posting to set the status, so nothing in
  // between may add or remove orders.
  Order& order = **found;
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());

  // No date is passed, so the whole balance of the order is settled; pdate only dates the
  // settlement document.
  const double balance = order_balance(state, order.id);
  std::vector<std::string> calc{fill(lang_text("Saldo dell'ordine (costi − accrediti) = {}",
                                               "Order balance (costs − credits) = {}"),
                                     format_amount(balance))};
  // The absolute value lets negative balances through to settlement as well. A balance of -20 then
  // puts 20 on the order and -20 on the receiver.
  if (std::abs(balance) < 0.01) {
    // A settled order holds nothing: closing it then is what the close flag is for.
    if (json_flag(params, "close")) {
      order.status = "CLSD";
      return with_calc(new_tx_result(fill(lang_text("Ordine {} chiuso", "Order {} closed"), *id)),
                       std::move(calc));
    }
    // Without the close flag an empty order is left untouched and the user gets a warning, not an
    // error.
    TxResult r = new_tx_result(lang_text("Nessun saldo da liquidare", "No balance to settle"));
    r.type = 'W';
    return with_calc(std::move(r), std::move(calc));
  }

  JDoc entry;
  entry.company = order.company;
  entry.pdate = *pdate;
  entry.text = fill("KO88 {}", order.id);
  entry.user = ctx.user;
  // Every kind but a production order is settled like an internal order.
  if (order.otype == "PP") {
    entry.typ = "SA";
    entry.src = "KO88";
    // A balance of 120 puts -120 on the order, which brings it to zero, and 120 on the variance
    // account.
    Line credit = amount_line(kProductionOrderCredit, -balance);
    credit.order = order.id;
    credit.text = "KO88";
    // This line names the material, plant and profit center but not the order, since the amount
    // would otherwise land back on the order it is meant to clear.
    Line variance = amount_line(kProductionVariances, balance);
    variance.pc = order.pc;
    variance.material = order.material;
    variance.plant = order.plant;
    entry.lines = {std::move(credit), std::move(variance)};
    calc.push_back(lang_text(
        "Ordine di produzione: il saldo è lo scostamento (consumi + attività − carico prodotto a "
        "costo standard) viene liquidato in FI: Avere ordine (52000000) / Dare scostamenti di "
        "produzione 52300000",
        "Production order: the balance is the variance (consumption + activities − goods receipt "
        "at standard) and is settled to FI: credit order (52000000) / debit production variances "
        "52300000"));
  } else {
    entry.typ = "CO";
    entry.src = "CO";
    Line credit = amount_line(kOrderSettlement, -balance);
    credit.order = order.id;
    // The order appears here as the sender, not in the order field, so the receiver's debit does
    // not offset the credit on the order.
    Line receiver = amount_line(kOrderSettlement, balance);
    receiver.cc = order.settle_to;
    receiver.sender = order.id;
    entry.lines = {std::move(credit), std::move(receiver)};
    calc.push_back(
        fill(lang_text("Ordine interno: regola di liquidazione 100% al centro di costo {}",
                       "Internal order: settlement rule 100% to cost center {}"),
             order.settle_to));
  }

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());
  // Closing has to follow the posting: the engine refuses a closed order, and a failed posting
  // must leave the status as it was.
  if (json_flag(params, "close")) order.status = "CLSD";

  TxResult r = new_tx_result(fill(
      lang_text("Ordine {} liquidato: documento {}", "Order {} settled: document {}"), *id, *doc));
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(std::move(r), std::move(calc));
}
