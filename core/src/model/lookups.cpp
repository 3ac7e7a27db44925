/*
 * Finds records of a client by their identifying texts and derives a few figures from them: tax
 * and activity rates, credit exposure and the profit center of a line. Nearly all searches end in
 * first_with_id, a linear scan; the get_ functions pass its result to found_or, which turns a null
 * pointer into a message. The customer and supplier lookups add partner_in_role on top of get_bp.
 * Nothing here changes a record, but the non-const variants hand out pointers through which
 * callers can.
 */
#include "model/lookups.h"

#include <map>

#include "util/format.h"
#include "util/lang.h"

namespace {
// The pointer leads into the vector itself, so it must not be used after an insertion or removal
// that may move the records. An empty list gives nullptr.
template <class Rec>
Rec* first_with_id(std::vector<Rec>& list, std::string_view id) {
  for (auto& r : list) {
    if (r.id == id) return &r;
  }
  return nullptr;
}
template <class Rec>
const Rec* first_with_id(const std::vector<Rec>& list, std::string_view id) {
  // The cast selects the overload above; without it this function would call itself. Nothing is
  // written, and the result is const again.
  return first_with_id(const_cast<std::vector<Rec>&>(list), id);
}

// Takes both texts and lets lang_text choose one only on failure. Rec may be a const type, so one
// template serves both twins of each lookup.
template <class Rec>
Result<Rec*> found_or(Rec* r, std::string_view it, std::string_view en, std::string_view id) {
  if (r) return r;
  return Err(fill(lang_text(it, en), id));
}

// A failed lookup passes through with its own message. BpPtr is Bp* or const Bp*, which keeps the
// constness of the list. The role is tested before the block, so a blocked partner without the
// role is reported as lacking the role.
template <class BpPtr>
Result<BpPtr> partner_in_role(Result<BpPtr> bp, bool customer, std::string_view id) {
  if (!bp) return bp;
  const Bp& p = **bp;
  if (customer ? !p.cust : !p.supp) {
    return Err(fill(customer ? lang_text("Il BP {} non ha il ruolo cliente (FLCU01)",
                                         "BP {} has no customer role (FLCU01)")
                             : lang_text("Il BP {} non ha il ruolo fornitore (FLVN01)",
                                         "BP {} has no supplier role (FLVN01)"),
                    id));
  }
  if (p.blocked) {
    return Err(fill(customer ? lang_text("Il cliente {} è bloccato", "Customer {} is blocked")
                             : lang_text("Il fornitore {} è bloccato", "Supplier {} is blocked"),
                    id));
  }
  return bp;
}

constexpr std::string_view kMatIt = "Materiale {} non esiste";
constexpr std::string_view kMatEn = "Material {} does not exist";
constexpr std::string_view kPoIt = "OdA {} non esiste";
constexpr std::string_view kPoEn = "PO {} does not exist";
constexpr std::string_view kCcIt = "Centro di costo {} non esiste";
constexpr std::string_view kCcEn = "Cost center {} does not exist";
// Used for Order and So alike, so the message does not tell which of the two lists was searched.
constexpr std::string_view kOrderIt = "Ordine {} non esiste";
constexpr std::string_view kOrderEn = "Order {} does not exist";
constexpr std::string_view kDlvIt = "Consegna {} non esiste";
constexpr std::string_view kDlvEn = "Delivery {} does not exist";
constexpr std::string_view kBillIt = "Fattura {} non esiste";
constexpr std::string_view kBillEn = "Billing document {} does not exist";
constexpr std::string_view kBpIt = "Business Partner {} non esiste";
constexpr std::string_view kBpEn = "Business partner {} does not exist";
}  // namespace

Result<CostCenter*> get_cost_center(std::vector<CostCenter>& ccs, std::string_view id) {
  return found_or(first_with_id(ccs, id), kCcIt, kCcEn, id);
}
Result<const CostCenter*> get_cost_center(const std::vector<CostCenter>& ccs, std::string_view id) {
  return found_or(first_with_id(ccs, id), kCcIt, kCcEn, id);
}
Result<Order*> get_order(std::vector<Order>& orders, std::string_view id) {
  return found_or(first_with_id(orders, id), kOrderIt, kOrderEn, id);
}
Result<const Order*> get_order(const std::vector<Order>& orders, std::string_view id) {
  return found_or(first_with_id(orders, id), kOrderIt, kOrderEn, id);
}
Result<Bp*> get_bp(std::vector<Bp>& bps, std::string_view id) {
  return found_or(first_with_id(bps, id), kBpIt, kBpEn, id);
}
Result<const Bp*> get_bp(const std::vector<Bp>& bps, std::string_view id) {
  return found_or(first_with_id(bps, id), kBpIt, kBpEn, id);
}

Result<Bp*> customer_bp(std::vector<Bp>& bps, std::string_view id) {
  return partner_in_role(get_bp(bps, id), true, id);
}
Result<const Bp*> customer_bp(const std::vector<Bp>& bps, std::string_view id) {
  return partner_in_role(get_bp(bps, id), true, id);
}
Result<Bp*> supplier_bp(std::vector<Bp>& bps, std::string_view id) {
  return partner_in_role(get_bp(bps, id), false, id);
}
Result<const Bp*> supplier_bp(const std::vector<Bp>& bps, std::string_view id) {
  return partner_in_role(get_bp(bps, id), false, id);
}

Result<std::string> company_of_plant(const std::vector<Company>& companies,
                                     std::string_view plant) {
  for (const auto& c : companies) {
    // Gives a copy of the code, which stays valid when the list changes, unlike the pointers of
    // the other lookups.
    if (c.plant == plant) return c.code;
  }
  return Err(fill(lang_text("Divisione {} non esiste", "Plant {} does not exist"), plant));
}

Company* find_company(State& state, std::string_view code) {
  // Companies are identified by `code` rather than `id`, so first_with_id does not fit.
  for (Company& c : state.companies) {
    if (c.code == code) return &c;
  }
  return nullptr;
}
const Company* find_company(const State& state, std::string_view code) {
  return find_company(const_cast<State&>(state), code);
}
Material* find_material(State& state, std::string_view id) {
  return first_with_id(state.materials, id);
}
const Material* find_material(const State& state, std::string_view id) {
  return first_with_id(state.materials, id);
}
Result<Material*> get_material(State& state, std::string_view id) {
  return found_or(find_material(state, id), kMatIt, kMatEn, id);
}
Result<const Material*> get_material(const State& state, std::string_view id) {
  return found_or(find_material(state, id), kMatIt, kMatEn, id);
}
Pr* find_pr(State& state, std::string_view id) { return first_with_id(state.prs, id); }
const Pr* find_pr(const State& state, std::string_view id) { return first_with_id(state.prs, id); }
Po* find_po(State& state, std::string_view id) { return first_with_id(state.pos, id); }
const Po* find_po(const State& state, std::string_view id) { return first_with_id(state.pos, id); }
Result<Po*> get_po(State& state, std::string_view id) {
  return found_or(find_po(state, id), kPoIt, kPoEn, id);
}
Result<const Po*> get_po(const State& state, std::string_view id) {
  return found_or(find_po(state, id), kPoIt, kPoEn, id);
}
So* find_so(State& state, std::string_view id) { return first_with_id(state.sos, id); }
const So* find_so(const State& state, std::string_view id) { return first_with_id(state.sos, id); }
Result<So*> get_so(State& state, std::string_view id) {
  return found_or(find_so(state, id), kOrderIt, kOrderEn, id);
}
Result<const So*> get_so(const State& state, std::string_view id) {
  return found_or(find_so(state, id), kOrderIt, kOrderEn, id);
}
Dlv* find_dlv(State& state, std::string_view id) { return first_with_id(state.dlvs, id); }
const Dlv* find_dlv(const State& state, std::string_view id) {
  return first_with_id(state.dlvs, id);
}
Result<Dlv*> get_dlv(State& state, std::string_view id) {
  return found_or(find_dlv(state, id), kDlvIt, kDlvEn, id);
}
Result<const Dlv*> get_dlv(const State& state, std::string_view id) {
  return found_or(find_dlv(state, id), kDlvIt, kDlvEn, id);
}
Bill* find_bill(State& state, std::string_view id) { return first_with_id(state.bills, id); }
const Bill* find_bill(const State& state, std::string_view id) {
  return first_with_id(state.bills, id);
}
Result<Bill*> get_bill(State& state, std::string_view id) {
  return found_or(find_bill(state, id), kBillIt, kBillEn, id);
}
Result<const Bill*> get_bill(const State& state, std::string_view id) {
  return found_or(find_bill(state, id), kBillIt, kBillEn, id);
}
OrdComp* find_ord_comp(Order& order, std::string_view mat) {
  for (OrdComp& c : order.comps) {
    if (c.mat == mat) return &c;
  }
  return nullptr;
}

Asset* find_asset(std::vector<Asset>& assets, std::string_view id) {
  return first_with_id(assets, id);
}
const Asset* find_asset(const std::vector<Asset>& assets, std::string_view id) {
  return first_with_id(assets, id);
}
Order* find_order(std::vector<Order>& orders, std::string_view id) {
  return first_with_id(orders, id);
}
const Order* find_order(const std::vector<Order>& orders, std::string_view id) {
  return first_with_id(orders, id);
}
FmCommit* find_commit(std::vector<FmCommit>& commits, std::string_view id) {
  return first_with_id(commits, id);
}
const FmCommit* find_commit(const std::vector<FmCommit>& commits, std::string_view id) {
  return first_with_id(commits, id);
}
const FundsCenter* find_funds_center(const std::vector<FundsCenter>& fcs, std::string_view id) {
  return first_with_id(fcs, id);
}

JDoc* find_doc(std::vector<JDoc>& journal, std::string_view company, std::string_view doc,
               int32_t year) {
  for (auto& d : journal) {
    // Number and company must both match. If a number exists in 2023 and in 2024, year 0 gives
    // whichever entry comes first in the journal, not the latest.
    if (d.doc == doc && d.company == company && (year == 0 || d.year == year)) return &d;
  }
  return nullptr;
}
const JDoc* find_doc(const std::vector<JDoc>& journal, std::string_view company,
                     std::string_view doc, int32_t year) {
  return find_doc(const_cast<std::vector<JDoc>&>(journal), company, doc, year);
}

// An unknown or empty code gives 0 without an error, so a caller cannot tell it from an untaxed
// one. With "V2", a net amount of 100 bears a tax of 10.
double tax_rate(std::string_view code) {
  if (code == "A1" || code == "V1") return 0.22;
  if (code == "A2" || code == "V2") return 0.10;
  if (code == "A3" || code == "V3") return 0.04;
  return 0.0;
}

double activity_rate(const std::vector<ActRate>& rates, std::string_view cc, std::string_view act,
                     int32_t year) {
  const ActRate* latest = nullptr;
  for (const auto& r : rates) {
    if (r.cc != cc || r.act != act) continue;
    // An exact year ends the search at once, so among several entries for that year the first
    // counts.
    if (r.year == year) return r.rate;
    // The fallback may lie after the year asked for: with rates for 2022 and 2024, a request for
    // 2023 gets that of 2024. The >= lets the later of two equal years win.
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
      // A line counts only while its clearing field `clr` is empty. The cheap tests stand before
      // the search for the account.
      if (l.bp.empty() || !l.clr.empty() || !wanted(l.bp)) continue;
      // The account is the first with its id, as everywhere; few lines pass the tests above.
      const GlAccount* acc = first_with_id(state.gl, l.gl);
      // Lines on an unknown account or one of another kind are left out. The first amount added
      // creates the customer's entry with zeros.
      if (acc && acc->recon == "AR") out[l.bp].open_items += l.amt;
    }
  }
  for (const auto& so : state.sos) {
    if (!wanted(so.cust)) continue;
    for (const auto& it : so.items) {
      // Keeps the division below from meeting a zero quantity.
      if (it.qty <= 0) continue;
      double open = it.qty - it.bill_qty;
      // The unbilled share of the item's value: of 10 pieces 4 are billed, net 200 and tax 44, so
      // 244 * 6 / 10 = 146.40 is open. An item billed beyond its quantity adds nothing instead of
      // lowering the sum.
      if (open > 0) out[so.cust].open_orders += (it.net + it.tax) * open / it.qty;
    }
  }
  // Rounded once at the end, so the rounding of single items does not add up.
  for (auto& [id, e] : out) {
    e.open_items = round_cents(e.open_items);
    e.open_orders = round_cents(e.open_orders);
  }
  return out;
}
}  // namespace

CreditExposure credit_exposure(const State& state, std::string_view customer) {
  auto all = sum_exposures(state, [&](std::string_view id) { return id == customer; });
  // The map's std::less<> allows searching by string_view without building a string. A customer
  // without an entry gets zeros.
  auto it = all.find(customer);
  return it == all.end() ? CreditExposure{} : it->second;
}

std::map<std::string, CreditExposure, std::less<>> credit_exposures(const State& state) {
  return sum_exposures(state, [](std::string_view) { return true; });
}

std::string line_profit_center(const State& state, const Line& line) {
  // A profit center on the line itself overrides whatever its references say.
  if (!line.pc.empty()) return line.pc;
  if (!line.cc.empty()) {
    // A cost center that exists decides here, even if its own `pc` is empty; an order or material
    // with an empty `pc` lets the search go on.
    if (const CostCenter* cc = first_with_id(state.ccs, line.cc)) return cc->pc;
  }
  if (!line.order.empty()) {
    const Order* o = first_with_id(state.orders, line.order);
    if (o && !o->pc.empty()) return o->pc;
  }
  if (!line.material.empty()) {
    const Material* m = first_with_id(state.materials, line.material);
    if (m && !m->pc.empty()) return m->pc;
  }
  if (!line.asset.empty()) {
    const Asset* a = first_with_id(state.assets, line.asset);
    // An asset has its profit center only by way of its cost center, so both records must exist.
    const CostCenter* cc = a ? first_with_id(state.ccs, a->cc) : nullptr;
    if (cc) return cc->pc;
  }
  return "YB900";
}

Line empty_line() { return Line{}; }
