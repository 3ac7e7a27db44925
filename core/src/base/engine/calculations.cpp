// The credit exposure of one customer and of all customers are the same pass over the journal and
// the sales orders, so the listing and a single check can never give different figures.
#include "engine/calculations.h"

#include "model/accounts.h"
#include "model/lookups.h"
#include "util/format.h"

double tax_rate(std::string_view code) {
  if (code == "A1" || code == "V1") return 0.22;
  if (code == "A2" || code == "V2") return 0.10;
  if (code == "A3" || code == "V3") return 0.04;
  return 0.0;
}

double activity_rate(const RecordList<ActRate>& rates, std::string_view cc, std::string_view act,
                     int32_t year) {
  const ActRate* latest = nullptr;
  for (const auto& r : rates) {
    if (r.cc != cc || r.act != act) continue;
    if (r.year == year) return r.rate;
    if (!latest || r.year >= latest->year) latest = &r;
  }
  return latest ? latest->rate : 0.0;
}

namespace {
// Sums the exposure of every customer that `wanted` accepts in one pass over the journal and the
// sales orders, adding in list order, so a customer's figures are the same bits whether it is
// asked for alone or together with all the others.
template <class Wanted>
std::map<std::string, CreditExposure, std::less<>> sum_exposures(const State& state,
                                                                 Wanted wanted) {
  std::map<std::string, CreditExposure, std::less<>> out;
  for (const auto& d : state.journal) {
    for (const auto& l : d.lines) {
      if (l.bp.empty() || !l.clr.empty() || !wanted(l.bp)) continue;
      // Few lines pass the tests above, so looking their account up costs little.
      const GlAccount* acc = find_account(state, l.gl);
      if (acc && acc->recon == "AR") out[l.bp].open_items += l.amt;
    }
  }
  for (const auto& so : state.sos) {
    if (!wanted(so.cust)) continue;
    for (const auto& it : so.items) {
      if (it.qty <= 0) continue;
      double open = it.qty - it.bill_qty;
      if (open > 0) out[so.cust].open_orders += (it.net + it.tax) * open / it.qty;
    }
  }
  for (auto& [id, e] : out) {
    e.open_items = round_cents(e.open_items);
    e.open_orders = round_cents(e.open_orders);
  }
  return out;
}
}  // namespace

CreditExposure credit_exposure(const State& state, std::string_view customer) {
  auto all = sum_exposures(state, [&](std::string_view id) { return id == customer; });
  auto it = all.find(customer);
  return it == all.end() ? CreditExposure{} : it->second;
}

std::map<std::string, CreditExposure, std::less<>> credit_exposures(const State& state) {
  return sum_exposures(state, [](std::string_view) { return true; });
}

double order_balance(const State& state, std::string_view order) {
  double sum = 0.0;
  for (const JDoc& d : state.journal) {
    if (!d.ledger.empty()) continue;
    for (const Line& l : d.lines) {
      if (l.order == order) sum += l.amt;
    }
  }
  return round_cents(sum);
}

std::string line_profit_center(const State& state, std::string_view company, const Line& line) {
  if (!line.pc.empty()) return line.pc;
  if (!line.cc.empty()) {
    if (const CostCenter* cc = find_cost_center(state, line.cc)) return cc->pc;
  }
  if (!line.order.empty()) {
    const Order* o = find_order(state, line.order);
    if (o && !o->pc.empty()) return o->pc;
  }
  if (!line.material.empty()) {
    const Material* m = find_material(state, line.material);
    if (m && !m->pc.empty()) return m->pc;
  }
  if (!line.asset.empty()) {
    const Asset* a = find_asset(state, company, line.asset);
    const CostCenter* cc = a ? find_cost_center(state, a->cc) : nullptr;
    if (cc) return cc->pc;
  }
  return std::string(kDefaultProfitCenter);
}
