/*
 * Creates production orders from master data and lists all orders with their cost balances.
 * Creation copies components and operations into the order, so replacing the bill of materials or
 * routing later does not alter orders that already exist. A new order goes to the end of
 * state.orders, and the listing walks that same list backwards. Balances are summed from the
 * journal on each call, so the listing reflects whatever has been posted by then.
 */
#include "pp/orders.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <utility>

#include "engine/numbers.h"
#include "model/lookups.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

std::vector<OrdComp> order_comps_from_bom(const std::vector<BomComp>& comps) {
  std::vector<OrdComp> out;
  out.reserve(comps.size());
  // The values are matched to the fields of OrdComp by position. The quantity is copied per unit
  // and not multiplied by the order quantity.
  for (const BomComp& c : comps) out.push_back({c.mat, c.qty, 0});
  return out;
}

std::vector<OrdOp> order_ops_from_routing(const std::vector<RtOp>& ops) {
  std::vector<OrdOp> out;
  out.reserve(ops.size());
  // Also matched by position: hours per unit and the zero are neighbouring numbers, so swapping
  // those two fields in OrdOp would still compile and silently mix them up.
  for (const RtOp& o : ops) out.push_back({o.op, o.cc, o.act, o.hrs, 0});
  return out;
}

std::string no_routing_message(std::string_view material) {
  return fill(lang_text("Nessun ciclo di lavoro per {}", "No routing for {}"), material);
}

// Both a bill of materials and a routing are required; lacking either refuses the order.
Result<TxResult> tx_co01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> mat = required_param(params, "mat", lang_text("Materiale", "Material"));
  if (!mat) return Err(mat.error());
  Result<const Material*> material = require<Material>(std::as_const(state), *mat);
  if (!material) return Err(material.error());
  Result<double> entered = qty_param(params, "qty");
  if (!entered) return Err(entered.error());
  const double qty = *entered;
  // Written as a negation so that NaN is refused too; a test for qty <= 0 would let it through.
  if (!(qty > 0)) return Err(lang_text("Quantità mancante", "Quantity missing"));
  Result<std::string> plant = plant_param(state, params);
  if (!plant) return Err(plant.error());
  // The company is not entered but follows from the plant, so the two cannot disagree on the
  // order.
  Result<std::string> company = company_of_plant(state, *plant);
  if (!company) return Err(company.error());
  const Bom* bom = find_bom(std::as_const(state), *mat);
  if (!bom) return Err(fill(lang_text("Nessuna distinta base per {}", "No BOM for {}"), *mat));
  const Routing* routing = find_routing(std::as_const(state), *mat);
  if (!routing) return Err(no_routing_message(*mat));

  Order order;
  // The number is drawn after the last check, so a refused order does not use one up.
  order.id = next_number(state, "PP", 1000001);
  order.otype = "PP";
  order.text = fill("{} {}", (*material)->id, (*material)->desc);
  order.company = std::move(*company);
  order.pc = (*material)->pc;
  order.material = *mat;
  order.plant = std::move(*plant);
  order.qty = qty;
  order.comps = order_comps_from_bom(bom->comps);
  order.ops = order_ops_from_routing(routing->ops);
  order.created = ctx.today;

  std::vector<std::string> calc{
      lang_text("Esplosione distinta base: fabbisogno componente = quantità ordine × quantità "
                "per unità",
                "BOM explosion: component requirement = order quantity × quantity per unit")};
  // These lines are only shown to the user: for 10 units at 0.25 each the text ends in 2.5, while
  // the order keeps the 0.25.
  for (const OrdComp& c : order.comps) {
    calc.push_back(fill("{}: {} × {} = {}", c.mat, plain_number(qty), plain_number(c.qty_per),
                        plain_number(round_qty(qty * c.qty_per))));
  }
  // Leaving the parameter out means release; the order stays CRTD only when the parameter is given
  // and its flag is off.
  const bool released = !has_param(params, "release") || json_flag(params, "release");
  order.status = released ? "REL" : "CRTD";

  // Copied because order is moved from on the next line, and both the message and the document
  // link need the id.
  const std::string id = order.id;
  state.orders.push_back(std::move(order));
  TxResult r = new_tx_result(
      fill(lang_text("Ordine di produzione {} creato{}", "Production order {} created{}"), id,
           released ? lang_text(" e rilasciato", " and released") : std::string()));
  r = with_doc_link(std::move(r), "ORD", id);
  return with_calc(std::move(r), std::move(calc));
}

// The parameters are ignored, so the list always covers all orders.
Result<TxResult> tx_coois(const ReportCtx& ctx, const nlohmann::json&, std::string_view) {
  const State& state = ctx.state;
  // Every order's balance from one pass over the journal: each order adds up its lines in journal
  // order, as a scan per order would, and a listing stays linear in the size of the client.
  std::map<std::string_view, double> balance;
  for (const JDoc& d : state.journal) {
    if (!in_every_ledger(d)) continue;
    for (const Line& l : d.lines) {
      // Debits are positive and credits negative, so a charge of 100 and a receipt of -80 leave
      // 20. A new key starts at 0. The keys are views into the journal lines, which stay in place
      // because the State is only read here.
      if (!l.order.empty()) balance[l.order] += l.amt;
    }
  }

  ReportTable table = new_report_table(lang_text("Ordini (COOIS / KOK5)", "Orders (COOIS / KOK5)"),
                                       {{"id", both_langs("Ordine/Order"), 's'},
                                        {"typ", both_langs("Tipo/Type"), 's'},
                                        {"text", both_langs("Testo/Text"), 's'},
                                        {"status", both_langs("Stato/Status"), 's'},
                                        {"qty", both_langs("Qtà/Qty"), 'n'},
                                        {"conf", both_langs("Confermato/Confirmed"), 'n'},
                                        {"gr", both_langs("Entrato/Received"), 'n'},
                                        {"bal", both_langs("Saldo costi/Balance"), 'a', kAdds}});
  table.rows.reserve(state.orders.size());
  // Collected from every listed order, including those without any cost, so an order with a zero
  // balance can still make the list span two companies.
  std::set<std::string_view> companies;
  for (auto it = state.orders.rbegin(); it != state.orders.rend(); ++it) {
    const Order& o = *it;
    companies.insert(o.company);
    // An order without journal lines has no entry in the map and shows a balance of 0.
    const auto found = balance.find(o.id);
    // Rounding comes once, after the whole sum, so that rounding differences of single lines do
    // not pile up.
    const double bal = round_cents(found == balance.end() ? 0.0 : found->second);
    // JSON has no infinity or NaN, so a balance that is not finite is written as null.
    table.rows.push_back({{"id", o.id},
                          {"typ", o.otype},
                          {"text", o.text},
                          {"status", o.status},
                          {"qty", o.qty},
                          {"conf", o.conf_qty},
                          {"gr", o.gr_qty},
                          {"bal", std::isfinite(bal) ? nlohmann::json(bal) : nlohmann::json()}});
  }
  // Balances of different companies may be in different currencies, so the column is totalled only
  // when all orders belong to one company.
  if (companies.size() > 1) take_off_adds(table, {"bal"});
  return report_result(
      std::move(table),
      {lang_text("Stato: CRTD creato, REL rilasciato, CNF confermato, DLV consegnato, CLSD "
                 "chiuso. Saldo = costi addebitati − accrediti (carico prodotto, liquidazioni)",
                 "Status: CRTD created, REL released, CNF confirmed, DLV delivered, CLSD closed. "
                 "Balance = debited costs − credits (goods receipt, settlements)")});
}
