/*
 * Prices a quantity of activity and moves that value between two controlling objects in one CO
 * entry. The transaction checks its parameters, finds the rate for the posting year, computes the
 * value and passes the lines from the shared line builder to post_document. The builder takes a
 * value that is already computed and neither rounds nor checks anything. Until post_document is
 * called this code only reads State, so each earlier error return leaves it unchanged.
 */
#include "co/allocation.h"

#include <utility>

#include "engine/calculations.h"
#include "engine/posting.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

std::vector<Line> activity_allocation_lines(std::string_view sender, std::string_view act,
                                            double qty, double value, std::string_view rcv_cc,
                                            std::string_view rcv_order) {
  // Both lines use the same account with opposite signs, so amounts and quantities each add up to
  // zero: 3 hours worth 150 give -150 and -3 on the sender, 150 and 3 on the receiver.
  Line credit = empty_line();
  credit.gl = kActivityAllocation;
  credit.amt = -value;
  credit.qty = -qty;
  credit.cc = sender;
  credit.act = act;
  Line debit = empty_line();
  debit.gl = kActivityAllocation;
  debit.amt = value;
  debit.qty = qty;
  debit.cc = rcv_cc;
  debit.order = rcv_order;
  debit.act = act;
  debit.sender = sender;
  return {std::move(credit), std::move(debit)};
}

Result<TxResult> tx_kb21n(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> sender =
      required_param(params, "sender", lang_text("CdC emittente", "Sender cost center"));
  if (!sender) return Err(sender.error());
  Result<const CostCenter*> sender_cc = require<CostCenter>(std::as_const(state), *sender);
  if (!sender_cc) return Err(sender_cc.error());
  Result<std::string> act =
      required_param(params, "act", lang_text("Tipo attività", "Activity type"));
  if (!act) return Err(act.error());
  // Before the price: an activity type that does not exist has no price either, and the price's
  // message would send the student to KP26, which refuses the type in its turn.
  if (Result<const ActType*> type = require<ActType>(std::as_const(state), *act); !type)
    return Err(type.error());
  Result<double> entered = qty_param(params, "qty");
  if (!entered) return Err(entered.error());
  const double qty = *entered;
  // The negated comparison refuses NaN along with zero and negative quantities.
  if (!(qty > 0)) return Err(lang_text("Quantità mancante", "Quantity missing"));
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  // The year is that of the posting date, not of today, so a document dated back into last year is
  // valued at last year's price. A result of exactly 0 counts as no planned price.
  const double rate = activity_rate(state.rates, *sender, *act, year_of_date(*pdate));
  if (rate == 0) {
    return Err(fill(lang_text("Nessuna tariffa pianificata per {}/{} (KP26)",
                              "No planned activity price for {}/{} (KP26)"),
                    *sender, *act));
  }
  // Rounded once, and both lines take the same figure, so they cancel to the cent: 1.25 × 33.33 =
  // 41.6625 is posted as 41.66 on each side.
  const double value = round_cents(rate * qty);
  const std::string rcv_cc = json_text(params, "rcv_cc");
  const std::string rcv_order = json_text(params, "rcv_order");
  if (rcv_cc.empty() && rcv_order.empty()) {
    return Err(lang_text("Indicare centro di costo o ordine ricevente",
                         "Enter receiver cost center or order"));
  }
  // One receiver: a debit naming both would reach the cost center twice, once directly and once
  // through the order's settlement.
  if (!rcv_cc.empty() && !rcv_order.empty()) {
    return Err(lang_text("Indicare un solo ricevente: centro di costo oppure ordine",
                         "Enter one receiver only: a cost center or an order"));
  }

  JDoc entry;
  entry.company = (*sender_cc)->company;
  entry.typ = "CO";
  entry.src = "CO";
  entry.pdate = *pdate;
  entry.text = fill("KB21N {} {}", *sender, *act);
  entry.user = ctx.user;
  entry.lines = activity_allocation_lines(*sender, *act, qty, value, rcv_cc, rcv_order);

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());

  // The link is built from the last journal entry, which is the one just posted, so nothing may
  // post between post_document and this point.
  TxResult r =
      new_tx_result(fill(lang_text("Documento CO {} registrato", "CO document {} posted"), *doc));
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(
      std::move(r),
      {fill(lang_text("Valore = quantità {} × tariffa {} = {}",
                      "Value = quantity {} × rate {} = {}"),
            plain_number(qty), format_amount(rate), format_amount(value)),
       fill(lang_text(
                "Elemento di costo secondario {} (cat. 43): Avere CdC emittente, Dare ricevente",
                "Secondary cost element {} (cat. 43): credit sender, debit receiver"),
            kActivityAllocation)});
}
