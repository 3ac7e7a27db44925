// Every lookup is one scan of one list through `first_of`; the non-const twins reuse the const
// scan and then take the record found through the list's write access.
#include "model/lookups.h"

#include <utility>
#include <vector>

#include "util/lang.h"

namespace {

template <class Rec, class Match>
const Rec* first_of(const RecordList<Rec>& list, Match match) {
  for (const Rec& r : list) {
    if (match(r)) return &r;
  }
  return nullptr;
}

template <class Rec>
const Rec* first_with_id(const RecordList<Rec>& list, std::string_view id) {
  return first_of(list, [&](const Rec& r) { return r.id == id; });
}

// The matching record of `year`, else the one of the latest year before it.
template <class Rec, class Match>
const Rec* in_year_or_before(const RecordList<Rec>& list, int32_t year, Match match) {
  const Rec* latest = nullptr;
  for (const Rec& r : list) {
    if (r.year > year || !match(r)) continue;
    if (r.year == year) return &r;
    if (latest == nullptr || r.year > latest->year) latest = &r;
  }
  return latest;
}

// The record the const scan found, through the list's own write access: a record that the
// snapshot still shares is copied before anyone can write into it.
template <class Rec>
Rec* mutable_of(RecordList<Rec>& list, const Rec* r) {
  return r ? &list[list.index_of(r)] : nullptr;
}

template <class Ptr>
Result<Ptr> found_or(Ptr r, std::string_view it, std::string_view en, std::string_view id) {
  if (r) return r;
  return Err(fill(lang_text(it, en), id));
}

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

constexpr std::string_view kCompanyIt = "Società {} non esiste";
constexpr std::string_view kCompanyEn = "Company code {} does not exist";
constexpr std::string_view kAccountIt = "Conto Co.Ge. {} non esiste nel piano dei conti YCOA";
constexpr std::string_view kAccountEn = "G/L account {} does not exist in chart of accounts YCOA";
constexpr std::string_view kBpIt = "Business Partner {} non esiste";
constexpr std::string_view kBpEn = "Business partner {} does not exist";
constexpr std::string_view kMaterialIt = "Materiale {} non esiste";
constexpr std::string_view kMaterialEn = "Material {} does not exist";
constexpr std::string_view kPoIt = "OdA {} non esiste";
constexpr std::string_view kPoEn = "PO {} does not exist";
constexpr std::string_view kCcIt = "Centro di costo {} non esiste";
constexpr std::string_view kCcEn = "Cost center {} does not exist";
constexpr std::string_view kPcIt = "Profit center {} non esiste";
constexpr std::string_view kPcEn = "Profit center {} does not exist";
constexpr std::string_view kActIt = "Tipo attività {} non esiste";
constexpr std::string_view kActEn = "Activity type {} does not exist";
constexpr std::string_view kOrderIt = "Ordine {} non esiste";
constexpr std::string_view kOrderEn = "Order {} does not exist";
constexpr std::string_view kDlvIt = "Consegna {} non esiste";
constexpr std::string_view kDlvEn = "Delivery {} does not exist";
constexpr std::string_view kBillIt = "Fattura {} non esiste";
constexpr std::string_view kBillEn = "Billing document {} does not exist";
constexpr std::string_view kAssetIt = "Cespite {} non esiste";
constexpr std::string_view kAssetEn = "Asset {} does not exist";
constexpr std::string_view kAssetClassIt = "Classe cespite {} non esiste";
constexpr std::string_view kAssetClassEn = "Asset class {} does not exist";
}  // namespace

const Company* find_company(const State& state, std::string_view code) {
  return first_of(state.companies, [&](const Company& c) { return c.code == code; });
}
Company* find_company(State& state, std::string_view code) {
  return mutable_of(state.companies, find_company(std::as_const(state), code));
}
Result<const Company*> require_company(const State& state, std::string_view code) {
  return found_or(find_company(state, code), kCompanyIt, kCompanyEn, code);
}
Result<Company*> require_company(State& state, std::string_view code) {
  return found_or(find_company(state, code), kCompanyIt, kCompanyEn, code);
}

const User* find_user(const State& state, std::string_view id) {
  return first_with_id(state.users, id);
}
User* find_user(State& state, std::string_view id) {
  return mutable_of(state.users, find_user(std::as_const(state), id));
}

const GlAccount* find_account(const State& state, std::string_view id) {
  return first_with_id(state.gl, id);
}
GlAccount* find_account(State& state, std::string_view id) {
  return mutable_of(state.gl, find_account(std::as_const(state), id));
}
Result<const GlAccount*> require_account(const State& state, std::string_view id) {
  return found_or(find_account(state, id), kAccountIt, kAccountEn, id);
}
Result<GlAccount*> require_account(State& state, std::string_view id) {
  return found_or(find_account(state, id), kAccountIt, kAccountEn, id);
}

const Bp* find_bp(const State& state, std::string_view id) { return first_with_id(state.bps, id); }
Bp* find_bp(State& state, std::string_view id) {
  return mutable_of(state.bps, find_bp(std::as_const(state), id));
}
Result<const Bp*> require_bp(const State& state, std::string_view id) {
  return found_or(find_bp(state, id), kBpIt, kBpEn, id);
}
Result<Bp*> require_bp(State& state, std::string_view id) {
  return found_or(find_bp(state, id), kBpIt, kBpEn, id);
}
Result<const Bp*> customer_bp(const State& state, std::string_view id) {
  return partner_in_role(require_bp(state, id), true, id);
}
Result<Bp*> customer_bp(State& state, std::string_view id) {
  return partner_in_role(require_bp(state, id), true, id);
}
Result<const Bp*> supplier_bp(const State& state, std::string_view id) {
  return partner_in_role(require_bp(state, id), false, id);
}
Result<Bp*> supplier_bp(State& state, std::string_view id) {
  return partner_in_role(require_bp(state, id), false, id);
}

const Material* find_material(const State& state, std::string_view id) {
  return first_with_id(state.materials, id);
}
Material* find_material(State& state, std::string_view id) {
  return mutable_of(state.materials, find_material(std::as_const(state), id));
}
Result<const Material*> require_material(const State& state, std::string_view id) {
  return found_or(find_material(state, id), kMaterialIt, kMaterialEn, id);
}
Result<Material*> require_material(State& state, std::string_view id) {
  return found_or(find_material(state, id), kMaterialIt, kMaterialEn, id);
}

const Pr* find_pr(const State& state, std::string_view id) { return first_with_id(state.prs, id); }
Pr* find_pr(State& state, std::string_view id) {
  return mutable_of(state.prs, find_pr(std::as_const(state), id));
}

const Po* find_po(const State& state, std::string_view id) { return first_with_id(state.pos, id); }
Po* find_po(State& state, std::string_view id) {
  return mutable_of(state.pos, find_po(std::as_const(state), id));
}
Result<const Po*> require_po(const State& state, std::string_view id) {
  return found_or(find_po(state, id), kPoIt, kPoEn, id);
}
Result<Po*> require_po(State& state, std::string_view id) {
  return found_or(find_po(state, id), kPoIt, kPoEn, id);
}

const CostCenter* find_cost_center(const State& state, std::string_view id) {
  return first_with_id(state.ccs, id);
}
CostCenter* find_cost_center(State& state, std::string_view id) {
  return mutable_of(state.ccs, find_cost_center(std::as_const(state), id));
}
Result<const CostCenter*> require_cost_center(const State& state, std::string_view id) {
  return found_or(find_cost_center(state, id), kCcIt, kCcEn, id);
}
Result<CostCenter*> require_cost_center(State& state, std::string_view id) {
  return found_or(find_cost_center(state, id), kCcIt, kCcEn, id);
}

const ProfitCenter* find_profit_center(const State& state, std::string_view id) {
  return first_with_id(state.pcs, id);
}
Result<const ProfitCenter*> require_profit_center(const State& state, std::string_view id) {
  return found_or(find_profit_center(state, id), kPcIt, kPcEn, id);
}

const ActType* find_act_type(const State& state, std::string_view id) {
  return first_with_id(state.acts, id);
}
Result<const ActType*> require_act_type(const State& state, std::string_view id) {
  return found_or(find_act_type(state, id), kActIt, kActEn, id);
}

const Order* find_order(const State& state, std::string_view id) {
  return first_with_id(state.orders, id);
}
Order* find_order(State& state, std::string_view id) {
  return mutable_of(state.orders, find_order(std::as_const(state), id));
}
Result<const Order*> require_order(const State& state, std::string_view id) {
  return found_or(find_order(state, id), kOrderIt, kOrderEn, id);
}
Result<Order*> require_order(State& state, std::string_view id) {
  return found_or(find_order(state, id), kOrderIt, kOrderEn, id);
}

const So* find_so(const State& state, std::string_view id) { return first_with_id(state.sos, id); }
So* find_so(State& state, std::string_view id) {
  return mutable_of(state.sos, find_so(std::as_const(state), id));
}
Result<const So*> require_so(const State& state, std::string_view id) {
  return found_or(find_so(state, id), kOrderIt, kOrderEn, id);
}
Result<So*> require_so(State& state, std::string_view id) {
  return found_or(find_so(state, id), kOrderIt, kOrderEn, id);
}

const Dlv* find_dlv(const State& state, std::string_view id) {
  return first_with_id(state.dlvs, id);
}
Dlv* find_dlv(State& state, std::string_view id) {
  return mutable_of(state.dlvs, find_dlv(std::as_const(state), id));
}
Result<const Dlv*> require_dlv(const State& state, std::string_view id) {
  return found_or(find_dlv(state, id), kDlvIt, kDlvEn, id);
}
Result<Dlv*> require_dlv(State& state, std::string_view id) {
  return found_or(find_dlv(state, id), kDlvIt, kDlvEn, id);
}

const Bill* find_bill(const State& state, std::string_view id) {
  return first_with_id(state.bills, id);
}
Bill* find_bill(State& state, std::string_view id) {
  return mutable_of(state.bills, find_bill(std::as_const(state), id));
}
Result<const Bill*> require_bill(const State& state, std::string_view id) {
  return found_or(find_bill(state, id), kBillIt, kBillEn, id);
}
Result<Bill*> require_bill(State& state, std::string_view id) {
  return found_or(find_bill(state, id), kBillIt, kBillEn, id);
}

const Bom* find_bom(const State& state, std::string_view mat) {
  return first_of(state.boms, [&](const Bom& b) { return b.mat == mat; });
}
const Routing* find_routing(const State& state, std::string_view mat) {
  return first_of(state.routings, [&](const Routing& r) { return r.mat == mat; });
}

const MatDoc* find_matdoc(const State& state, std::string_view id, int32_t year) {
  return first_of(state.matdocs,
                  [&](const MatDoc& m) { return m.id == id && (year == 0 || m.year == year); });
}
MatDoc* find_matdoc(State& state, std::string_view id, int32_t year) {
  return mutable_of(state.matdocs, find_matdoc(std::as_const(state), id, year));
}
const MatDoc* find_matdoc_in_or_before(const State& state, std::string_view id, int32_t year) {
  return in_year_or_before(state.matdocs, year, [&](const MatDoc& m) { return m.id == id; });
}

OrdComp* find_ord_comp(Order& order, std::string_view mat) {
  for (OrdComp& c : order.comps) {
    if (c.mat == mat) return &c;
  }
  return nullptr;
}

const Asset* find_asset(const State& state, std::string_view company, std::string_view id) {
  return first_of(state.assets, [&](const Asset& a) { return a.id == id && a.company == company; });
}
Asset* find_asset(State& state, std::string_view company, std::string_view id) {
  return mutable_of(state.assets, find_asset(std::as_const(state), company, id));
}
Result<const Asset*> require_asset(const State& state, std::string_view company,
                                   std::string_view id) {
  return found_or(find_asset(state, company, id), kAssetIt, kAssetEn, id);
}
Result<Asset*> require_asset(State& state, std::string_view company, std::string_view id) {
  return found_or(find_asset(state, company, id), kAssetIt, kAssetEn, id);
}

std::string asset_key(const State& state, std::string_view company, std::string_view id) {
  if (!state.companies.empty() && state.companies.front().code == company) return std::string(id);
  return fill("{}/{}", company, id);
}
const Asset* find_asset_by_key(const State& state, std::string_view key) {
  const size_t slash = key.find('/');
  if (slash != std::string_view::npos)
    return find_asset(state, key.substr(0, slash), key.substr(slash + 1));
  if (state.companies.empty()) return nullptr;
  return find_asset(state, state.companies.front().code, key);
}

const AssetClass* find_asset_class(const State& state, std::string_view id) {
  return first_with_id(state.asset_classes, id);
}
Result<const AssetClass*> require_asset_class(const State& state, std::string_view id) {
  return found_or(find_asset_class(state, id), kAssetClassIt, kAssetClassEn, id);
}

const Cycle* find_cycle(const State& state, std::string_view id) {
  return first_with_id(state.cycles, id);
}
Cycle* find_cycle(State& state, std::string_view id) {
  return mutable_of(state.cycles, find_cycle(std::as_const(state), id));
}

const Employee* find_employee(const State& state, std::string_view pernr) {
  return first_of(state.employees, [&](const Employee& e) { return e.pernr == pernr; });
}
Employee* find_employee(State& state, std::string_view pernr) {
  return mutable_of(state.employees, find_employee(std::as_const(state), pernr));
}

const FundsCenter* find_funds_center(const State& state, std::string_view id) {
  return first_with_id(state.fcs, id);
}

const FmCommit* find_commit(const State& state, std::string_view id) {
  return first_with_id(state.commits, id);
}
FmCommit* find_commit(State& state, std::string_view id) {
  return mutable_of(state.commits, find_commit(std::as_const(state), id));
}

const JDoc* find_doc(const State& state, std::string_view company, std::string_view doc,
                     int32_t year) {
  return first_of(state.journal, [&](const JDoc& d) {
    return d.doc == doc && d.company == company && (year == 0 || d.year == year);
  });
}
JDoc* find_doc(State& state, std::string_view company, std::string_view doc, int32_t year) {
  return mutable_of(state.journal, find_doc(std::as_const(state), company, doc, year));
}
const JDoc* find_doc_in_or_before(const State& state, std::string_view company,
                                  std::string_view doc, int32_t year) {
  return in_year_or_before(state.journal, year,
                           [&](const JDoc& d) { return d.doc == doc && d.company == company; });
}

Result<std::string> company_of_plant(const State& state, std::string_view plant) {
  const Company* c =
      first_of(state.companies, [&](const Company& co) { return co.plant == plant; });
  if (c) return c->code;
  return Err(fill(lang_text("Divisione {} non esiste", "Plant {} does not exist"), plant));
}

ChartIndex index_chart(const RecordList<GlAccount>& chart) {
  ChartIndex idx;
  for (const GlAccount& a : chart) idx.emplace(a.id, &a);
  return idx;
}

const GlAccount* find_account(const ChartIndex& chart, std::string_view id) {
  auto it = chart.find(id);
  return it == chart.end() ? nullptr : it->second;
}
