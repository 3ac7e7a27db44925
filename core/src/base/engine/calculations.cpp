// The credit exposure of one customer and of all customers are the same sums over the journal's
// open lines and the sales orders, so the listing and a single check can never give different
// figures: one customer's open lines come from the sums kept of the partners' open lines by
// account and date (added in another order, so equal once rounded to cents) and its unbilled
// orders from the index of the sales orders, all customers' from a pass over both lists.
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

std::string_view default_tax_code(const State& state, std::string_view company, bool output) {
  const Company* co = find<Company>(state, company);
  if (co != nullptr && co->vat_rate == 0) return output ? "A0" : "V0";
  return output ? "A1" : "V1";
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
// Sums the exposure of every customer that `wanted` accepts. The open amounts of partners come
// from `open` (partner, account, amount: the open lines one by one, or summed), the orders from
// `orders`, in list order: one customer's from the kept sums and the index, all customers' from
// the whole lists. Only what stands on a receivables account counts; few lines are open, so
// looking their account up costs little.
template <class Wanted, class Open, class Orders>
std::map<std::string, CreditExposure, std::less<>> sum_exposures(const State& state, Wanted wanted,
                                                                 Open open, Orders orders) {
  std::map<std::string, CreditExposure, std::less<>> out;
  open([&](std::string_view bp, std::string_view gl, double amt) {
    if (!wanted(bp)) return;
    const GlAccount* acc = find<GlAccount>(state, gl);
    if (acc && acc->recon == "AR") out[std::string(bp)].open_items += amt;
  });
  orders([&](const So& so) {
    if (!wanted(so.cust)) return;
    for (const auto& it : so.items) {
      if (it.qty <= 0) continue;
      double open = it.qty - it.bill_qty;
      if (open > 0) out[so.cust].open_orders += (it.net + it.tax) * open / it.qty;
    }
  });
  for (auto& [id, e] : out) {
    e.open_items = round_cents(e.open_items);
    e.open_orders = round_cents(e.open_orders);
  }
  return out;
}
}  // namespace

CreditExposure credit_exposure(const State& state, std::string_view customer,
                               std::string_view company) {
  auto all = sum_exposures(
      state, [&](std::string_view id) { return id == customer; },
      [&](auto add) {
        for (const OpenLinesSum& sum : partner_open_sums(state, company, customer))
          add(customer, sum.gl, sum.amt);
      },
      [&](auto add) {
        for (size_t i : unbilled_orders(state, customer)) {
          if (state.sos[i].company == company) add(state.sos[i]);
        }
      });
  auto it = all.find(customer);
  return it == all.end() ? CreditExposure{} : it->second;
}

std::map<std::string, CreditExposure, std::less<>> credit_exposures(const State& state,
                                                                    std::string_view company) {
  return sum_exposures(
      state, [](std::string_view) { return true; },
      [&](auto add) {
        for (const JDoc& d : state.journal) {
          if (d.company != company) continue;
          for (const Line& l : d.lines) {
            if (!l.bp.empty() && l.clr.empty()) add(l.bp, l.gl, l.amt);
          }
        }
      },
      [&](auto add) {
        for (const So& so : state.sos) {
          if (so.company == company) add(so);
        }
      });
}

bool counts_as_cost(const GlAccount* account) {
  return account == nullptr || account->typ == "PL" || account->typ == "SEC";
}

double order_balance(const State& state, std::string_view order) {
  double sum = 0.0;
  for (const JDoc& d : state.journal) {
    if (!in_every_ledger(d)) continue;
    for (const Line& l : d.lines) {
      if (l.order == order) sum += l.amt;
    }
  }
  return round_cents(sum);
}

std::string line_profit_center(const State& state, std::string_view company, const Line& line) {
  if (!line.pc.empty()) return line.pc;
  if (!line.cc.empty()) {
    if (const CostCenter* cc = find<CostCenter>(state, line.cc)) return cc->pc;
  }
  if (!line.order.empty()) {
    const Order* o = find<Order>(state, line.order);
    if (o && !o->pc.empty()) return o->pc;
  }
  if (!line.material.empty()) {
    const Material* m = find<Material>(state, line.material);
    if (m && !m->pc.empty()) return m->pc;
  }
  if (!line.asset.empty()) {
    const Asset* a = find_asset(state, company, line.asset);
    const CostCenter* cc = a ? find<CostCenter>(state, a->cc) : nullptr;
    if (cc) return cc->pc;
  }
  return std::string(kDefaultProfitCenter);
}
