#include "pp/confirmation.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "co/allocation.h"
#include "engine/calculations.h"
#include "engine/posting.h"
#include "mm/goods_movements.h"
#include "mm/stock.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

constexpr std::string_view kBackflushSloc = "0001";

// A flag whose absence means yes.
bool flag_or_true(const nlohmann::json& params, std::string_view key) {
  return !has_param(params, key) || json_flag(params, key);
}

// Appends what a goods movement run for the confirmation shows.
void take_over(TxResult& into, TxResult&& from) {
  for (DocLink& d : from.docs) into.docs.push_back(std::move(d));
  for (std::string& c : from.calc) into.calc.push_back(std::move(c));
}

}  // namespace

std::string backflush_message(std::string_view component, std::string_view message) {
  return fill(lang_text("Prelievo retroattivo {}: {}", "Backflush {}: {}"), component, message);
}

Result<TxResult> tx_co11n(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id = required_param(params, "order", lang_text("Ordine", "Order"));
  if (!id) return Err(id.error());
  Result<const Order*> found = require<Order>(std::as_const(state), *id);
  if (!found) return Err(found.error());
  const Order& order = **found;
  if (order.otype != "PP") {
    return Err(lang_text("Conferma possibile solo su ordini di produzione",
                         "Confirmation only for production orders"));
  }
  if (Result<void> released = check_released(order); !released) return Err(released.error());
  // A closed order is settled: a confirmation would charge it again and take it out of CLSD, so
  // it is refused here, before the backflush check or any posting.
  if (order.status == "CLSD") {
    return Err(fill(lang_text("Ordine {} chiuso", "Order {} is closed"), order.id));
  }
  Result<double> entered = number_param(params, "qty");
  if (!entered) return Err(entered.error());
  // Nothing typed confirms what is left; a quantity typed below the precision of stock confirms
  // nothing, not what is left.
  const double m = *entered > 0 ? round_qty(*entered) : round_qty(order.qty - order.conf_qty);
  if (!(m > 0)) return Err(lang_text("Nessuna quantità da confermare", "No quantity to confirm"));
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  const int32_t year = year_of_date(*pdate);
  const bool backflush = flag_or_true(params, "backflush");
  const bool receipt = flag_or_true(params, "gr");

  // Each component line is issued its own quantity, against storage location 0001, checked
  // before anything changes with what the lines before it of the same material take; a line with
  // no requirement has nothing to issue and is passed over.
  // What a confirmation issues and charges is what all confirmations so far require less what the
  // earlier ones required, each rounded once: three confirmations of 1 issue what one of 3 does.
  auto share = [&](double per_unit, double done) {
    return round_qty(round_qty(per_unit * round_qty(done + m)) - round_qty(per_unit * done));
  };
  std::vector<std::pair<std::string, double>> issues;
  if (backflush) {
    std::map<std::string, double> taken;
    for (const OrdComp& c : order.comps) {
      const double required = share(c.qty_per, order.conf_qty);
      double& before = taken[c.mat];
      const double available = stock_qty(state, c.mat, order.plant, kBackflushSloc);
      if (round_qty(before + required) > available + kQtyEpsilon) {
        return Err(fill(lang_text("Prelievo retroattivo impossibile: componente {} disponibile "
                                  "{}, richiesto {} (verificare con COGI/MMBE)",
                                  "Backflush not possible: component {} available {}, required "
                                  "{} (check COGI/MMBE)"),
                        c.mat, plain_number(available),
                        plain_number(round_qty(before + required))));
      }
      before = round_qty(before + std::max(required, 0.0));
      if (required > 0) issues.emplace_back(c.mat, required);
    }
  }

  JDoc entry;
  entry.company = order.company;
  entry.typ = "CO";
  entry.src = "CO";
  entry.pdate = *pdate;
  entry.text = fill("CO11N {}", order.id);
  entry.user = ctx.user;
  std::vector<std::string> calc;
  for (const OrdOp& op : order.ops) {
    const double hours = share(op.hrs_per, order.conf_qty);
    const double price = activity_rate(state.rates, op.cc, op.act, year);
    const double value = round_cents(hours * price);
    if (value == 0) continue;
    for (Line& l : activity_allocation_lines(op.cc, op.act, hours, value, "", order.id)) {
      entry.lines.push_back(std::move(l));
    }
    calc.push_back(fill(lang_text("Op. {}: {} h × tariffa {} = {} (Avere CdC {}, Dare ordine)",
                                  "Op. {}: {} h × rate {} = {} (credit cost center {}, debit "
                                  "order)"),
                        op.op, plain_number(hours), format_amount(price), format_amount(value),
                        op.cc));
  }

  TxResult r = new_tx_result(
      fill(count_text(m, "Conferma registrata per {} unità", "Confirmation saved for {} unit",
                      "Conferma registrata per {} unità", "Confirmation saved for {} units"),
           plain_number(m)));
  const std::string plant = order.plant;
  if (!entry.lines.empty()) {
    Result<std::string> doc = post_document(state, std::move(entry));
    if (!doc) return Err(doc.error());
    r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  }
  r.calc = std::move(calc);

  // The order is found again: the reference above may not outlive a change of the State.
  Order& o = **require_mut<Order>(state, *id);
  for (OrdOp& op : o.ops) op.conf_hrs = round_qty(op.conf_hrs + share(op.hrs_per, o.conf_qty));
  o.conf_qty = round_qty(o.conf_qty + m);
  // The status follows what is received: an order delivered in full stays delivered.
  if (o.conf_qty >= o.qty && o.gr_qty < o.qty) o.status = "CNF";

  for (const auto& [mat, required] : issues) {
    Result<TxResult> issued = tx_migo(ctx,
                                      {{"mvt", "261"},
                                       {"material", mat},
                                       {"plant", plant},
                                       {"qty", required},
                                       {"order", *id},
                                       {"pdate", *pdate}},
                                      "");
    if (!issued) return Err(backflush_message(mat, issued.error()));
    take_over(r, std::move(*issued));
  }
  if (receipt) {
    Result<TxResult> received =
        tx_migo(ctx, {{"mvt", "101"}, {"order", *id}, {"qty", m}, {"pdate", *pdate}}, "");
    if (!received) return Err(received.error());
    take_over(r, std::move(*received));
  }
  r.calc.push_back(lang_text(
      "Lo scostamento (costi effettivi − carico a standard) resta sull'ordine fino alla "
      "liquidazione KO88",
      "The variance (actual costs − receipt at standard) stays on the order until settlement "
      "KO88"));
  return r;
}
