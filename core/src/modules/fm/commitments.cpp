/*
 * Records earmarked funds or a commitment against the budget of a funds center and commitment
 * item. The pair comes from the parameters or, for a commitment that names an earmark, from that
 * earmark. The amount is then compared with what is available, where the part drawn from the
 * earmark is not counted twice. The earmark's consumption and the new record are written after
 * that check, so a refused amount changes neither.
 */
#include "fm/commitments.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/funds.h"
#include "engine/numbers.h"
#include "engine/posting.h"
#include "model/lookups.h"
#include "model/state.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_fmx1(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  State& state = ctx.state;
  const bool earmark = variant == "PREN";
  const std::string ref_doc = json_text(params, "ref_doc");
  std::string fc;
  std::string ci;
  // Here fc and ci given in the parameters are ignored, so the commitment cannot drift from the
  // pair its earmark was made for. The id has to belong to a PREN record; any other commitment
  // with that id is reported as not found.
  if (!ref_doc.empty() && variant == "IMP") {
    const FmCommit* source = nullptr;
    for (const FmCommit& c : state.commits) {
      if (c.id == ref_doc && c.typ == "PREN") {
        source = &c;
        break;
      }
    }
    if (source == nullptr) {
      return Err(
          fill(lang_text("Prenotazione {} non trovata", "Earmarked funds {} not found"), ref_doc));
    }
    fc = source->fc;
    ci = source->ci;
  } else {
    Result<std::string> f = required_param(params, "fc", lang_text("Centro fondi", "Funds center"));
    if (!f) return Err(f.error());
    // One that does not exist has no budget either, but the availability check would only say
    // that nothing is available.
    if (Result<const FundsCenter*> known = require<FundsCenter>(std::as_const(state), *f); !known)
      return Err(known.error());
    Result<std::string> c = required_param(params, "ci", lang_text("Posta impegni", "Commitment item"));
    if (!c) return Err(c.error());
    if (Result<void> known = require_commitment_item(state, *c); !known) return Err(known.error());
    fc = std::move(*f);
    ci = std::move(*c);
  }
  Result<double> amount_given = number_param(params, "amount");
  if (!amount_given) return Err(amount_given.error());
  const double amount = round_cents(*amount_given);
  if (!(amount > 0)) return Err(lang_text("Importo mancante", "Amount missing"));
  // The year is that of the current date, not a parameter.
  const int32_t year = year_of_date(ctx.today);

  double available = budget_available(state, fc, ci, year);
  std::vector<std::string> calc;
  FmCommit* referenced = ref_doc.empty() ? nullptr : find_mut<FmCommit>(state, ref_doc);
  double part = 0.0;
  if (!ref_doc.empty()) {
    // An earmark gives no more than it has open: with 300 open, a commitment of 500 takes 300 and
    // one of 200 takes 200.
    if (referenced != nullptr) part = std::min(commit_open_amount(*referenced), amount);
    calc.push_back(fill(lang_text("L'impegno consuma la prenotazione {} per {}",
                                  "The commitment consumes earmarked funds {} by {}"),
                        ref_doc, format_amount(part)));
    // An open earmark has already lowered the available amount, so the part used up here is added
    // back. With a budget of 1000 and 800 earmarked, 200 is available; a commitment of 500 on the
    // earmark is measured against 700 and passes. For another pair or year the earmark did not
    // lower this figure, so nothing is added.
    if (referenced != nullptr && referenced->fc == fc && referenced->ci == ci &&
        referenced->year == year) {
      available += part;
    }
  }
  // Half a cent of tolerance absorbs floating-point residue: 100.00 passes against 99.999999,
  // while 100.01 against 100.00 is refused.
  if (amount > available + 0.005) {
    return Err(fill(lang_text("AVC: disponibile {} insufficiente per {}",
                              "AVC: available {} insufficient for {}"),
                    format_amount(available), format_amount(amount)));
  }

  // The earmark stays open even when this uses it up: closing it is a decision of its own.
  if (referenced != nullptr) referenced->consumed = round_cents(referenced->consumed + part);
  // The same keys and starts as a client's load raises (engine/numbers.cpp).
  const std::string id =
      next_number(state, fill("FM/{}", variant), earmark ? 6000000001 : 6100000001);
  state.commits.push_back(
      FmCommit{id, std::string(variant), fc, ci, year, amount, 0.0, json_text(params, "text"),
               stored_bp_id(state, json_text(params, "bp")), ctx.today, ref_doc, false});
  // Asked again once both changes are in place. In the example above the earmark has 300 left open
  // and the commitment 500, so 200 remains, as before.
  calc.push_back(fill(lang_text("Disponibile residuo {}/{} = {}", "Remaining available {}/{} = {}"),
                      fc, ci, format_amount(budget_available(state, fc, ci, year))));

  TxResult r = new_tx_result(
      fill(earmark ? lang_text("Prenotazione fondi {} registrata", "Earmarked funds {} posted")
                   : lang_text("Impegno {} registrato", "Funds commitment {} posted"),
           id));
  return with_calc(std::move(r), std::move(calc));
}
