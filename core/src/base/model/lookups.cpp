// The lookups that one id does not serve: entries and material documents through the indexes of
// their numbers, the others by one scan of one list through `first_of`; the `_mut` twins reuse
// the const lookup and then take the record found through the list's write
// access (`mutable_of`), as `find_mut` does.
#include "model/lookups.h"

#include <utility>

#include "util/lang.h"

// Resolves typed ids, numbers and keys to the records of a State and, where the caller needs a
// reason, to a message in its language. The `find_` functions answer null for what is not there;
// the `require_` functions build on lookups and turn a miss, or a record of another company, into
// an error. Index lookups yield only candidates, so each is tested against the record before it is
// returned. Nothing is kept between calls, and pointers handed out lead into the State's own
// lists.
Err lookup_detail::not_found(NotFound message, std::string_view id) {
  return Err(fill(lang_text(message.it, message.en), id));
}

namespace {

// Of the records at `candidates` (in list order) that `match` holds for, the first of `year`,
// else the first of the latest year before it.
template <class Rec, class Match>
const Rec* in_year_or_before(const RecordList<Rec>& list, const std::vector<size_t>& candidates,
                             int32_t year, Match match) {
  // With matches of 2022, 2022 and 2025, asking for 2024 gives the first of 2022: 2025 is skipped
  // as later, and the strict `>` keeps the earlier of two equal years. Asking for 2025 returns at
  // once. Null means that no match is as old as `year`.
  const Rec* latest = nullptr;
  for (size_t i : candidates) {
    const Rec& r = list[i];
    if (r.year > year || !match(r)) continue;
    if (r.year == year) return &r;
    if (latest == nullptr || r.year > latest->year) latest = &r;
  }
  return latest;
}

// Of the records at `candidates`, the first that `match` holds for.
template <class Rec, class Match>
const Rec* first_at(const RecordList<Rec>& list, const std::vector<size_t>& candidates,
                    Match match) {
  // Candidates may include records that only resemble the one sought, such as an entry carrying
  // the number as its reference, so `match` decides and list order breaks ties.
  for (size_t i : candidates) {
    if (match(list[i])) return &list[i];
  }
  return nullptr;
}

// The checks run from the general to the particular: a missing partner keeps the error it came
// with, then the role is tested, then the block. One `blocked` flag stops the partner in both
// roles.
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

// The company is named, for a number alone names an asset of each company; a company that does
// not exist is named as such.
Err asset_missing(const State& state, std::string_view company, std::string_view id) {
  if (find<Company>(state, company) == nullptr)
    return lookup_detail::not_found(Lookup<Company>::missing, company);
  return Err(fill(lang_text("Cespite {} non esiste nella società {}",
                            "Asset {} does not exist in company code {}"),
                  id, company));
}

}  // namespace

// An id that finds no partner comes back as typed, so a caller that needs the partner to exist
// must check that itself.
std::string stored_bp_id(const State& state, std::string_view typed) {
  const Bp* bp = find<Bp>(state, typed);
  return bp ? bp->id : std::string(typed);
}

Result<const Bp*> customer_bp(const State& state, std::string_view id) {
  return partner_in_role(require<Bp>(state, id), true, id);
}
Result<const Bp*> supplier_bp(const State& state, std::string_view id) {
  return partner_in_role(require<Bp>(state, id), false, id);
}

namespace {
template <class Rec>
Result<const Rec*> of_company(Result<const Rec*> found, NotFound other, std::string_view id,
                              std::string_view company) {
  if (!found) return found;
  const std::string& owner = (*found)->company;
  // Only two named and different companies conflict. An object of "1010" asked for by "2000" is
  // refused, while an object without a company, or a caller that gives none, passes.
  if (owner.empty() || company.empty() || owner == company) return found;
  return Err(fill(lang_text(other.it, other.en), id, owner, company));
}
}  // namespace

// The placeholders are filled in order with the id, the owning company and the company asked for;
// both languages must keep that order.
constexpr NotFound kOtherCompanyCostCenter{
    "Il centro di costo {} appartiene alla società {}, non alla società {}",
    "Cost center {} belongs to company code {}, not to company code {}"};
constexpr NotFound kOtherCompanyOrder{
    "L'ordine {} appartiene alla società {}, non alla società {}",
    "Order {} belongs to company code {}, not to company code {}"};

Result<const CostCenter*> require_cost_center_of(const State& state, std::string_view id,
                                                 std::string_view company) {
  return of_company(require<CostCenter>(state, id), kOtherCompanyCostCenter, id, company);
}
Result<const Order*> require_order_of(const State& state, std::string_view id,
                                      std::string_view company) {
  return of_company(require<Order>(state, id), kOtherCompanyOrder, id, company);
}

// The plant is not compared: of several bills of material for one material, the first in the list
// is taken.
const Bom* find_bom(const State& state, std::string_view mat) {
  return lookup_detail::first_of(state.boms, [&](const Bom& b) { return b.mat == mat; });
}
const Routing* find_routing(const State& state, std::string_view mat) {
  return lookup_detail::first_of(state.routings, [&](const Routing& r) { return r.mat == mat; });
}

// Year 0 accepts every year, and then the first document of that number in list order is returned.
const MatDoc* find_matdoc(const State& state, std::string_view id, int32_t year) {
  return first_at(state.matdocs, ids_of<MatDoc>(state, id),
                  [&](const MatDoc& m) { return m.id == id && (year == 0 || m.year == year); });
}
MatDoc* find_matdoc_mut(State& state, std::string_view id, int32_t year) {
  return lookup_detail::mutable_of(state.matdocs, find_matdoc(state, id, year));
}
// Year 0 is no wildcard here, unlike in `find_matdoc`: it is a ceiling that leaves out every
// document of a positive year.
const MatDoc* find_matdoc_in_or_before(const State& state, std::string_view id, int32_t year) {
  return in_year_or_before(state.matdocs, ids_of<MatDoc>(state, id), year,
                           [&](const MatDoc& m) { return m.id == id; });
}

// The pointer leads into `order.comps`, so adding or removing components can invalidate it.
OrdComp* find_ord_comp(Order& order, std::string_view mat) {
  for (OrdComp& c : order.comps) {
    if (c.mat == mat) return &c;
  }
  return nullptr;
}

// Both parts must match exactly; a typed "-0" ending is not removed here, so callers pass the
// number through `asset_number` first where it may occur.
const Asset* find_asset(const State& state, std::string_view company, std::string_view id) {
  return lookup_detail::first_of(
      state.assets, [&](const Asset& a) { return a.id == id && a.company == company; });
}
Asset* find_asset_mut(State& state, std::string_view company, std::string_view id) {
  return lookup_detail::mutable_of(state.assets, find_asset(state, company, id));
}
Result<const Asset*> require_asset(const State& state, std::string_view company,
                                   std::string_view id) {
  if (const Asset* a = find_asset(state, company, id)) return a;
  return asset_missing(state, company, id);
}
Result<Asset*> require_asset_mut(State& state, std::string_view company, std::string_view id) {
  if (Asset* a = find_asset_mut(state, company, id)) return a;
  return asset_missing(state, company, id);
}

// With companies 1010 and 2000 in that order, asset 500 gets the key "500" in 1010 and "2000/500"
// in 2000. A bare key thus depends on which company stands first, and `find_asset_by_key` reads it
// by the same rule.
std::string asset_key(const State& state, std::string_view company, std::string_view id) {
  if (!state.companies.empty() && state.companies.front().code == company) return std::string(id);
  return fill("{}/{}", company, id);
}
const Asset* find_asset_by_key(const State& state, std::string_view key) {
  const size_t slash = key.find('/');
  // "2000/500-0" splits at the first slash into company 2000 and number 500.
  if (slash != std::string_view::npos)
    return find_asset(state, key.substr(0, slash), asset_number(key.substr(slash + 1)));
  if (state.companies.empty()) return nullptr;
  return find_asset(state, state.companies.front().code, asset_number(key));
}

std::string_view asset_number(std::string_view typed) {
  constexpr std::string_view kSubNumber = "-0";
  // The size test leaves a bare "-0" as it is rather than making it empty, and only one ending is
  // removed: "500-0" becomes "500". The result is a view into `typed` and must not outlive its
  // text.
  if (typed.size() > kSubNumber.size() && typed.ends_with(kSubNumber))
    typed.remove_suffix(kSubNumber.size());
  return typed;
}

// `named_entries` also lists entries whose reference is `doc`, hence the comparison with the
// entry's own number. Numbers start again every year, so year 0 returns the earliest listed of
// possibly several entries.
const JDoc* find_doc(const State& state, std::string_view company, std::string_view doc,
                     int32_t year) {
  return first_at(state.journal, named_entries(state, company, doc), [&](const JDoc& d) {
    return d.doc == doc && d.company == company && (year == 0 || d.year == year);
  });
}
JDoc* find_doc_mut(State& state, std::string_view company, std::string_view doc, int32_t year) {
  return lookup_detail::mutable_of(state.journal, find_doc(state, company, doc, year));
}
const JDoc* find_doc_in_or_before(const State& state, std::string_view company,
                                  std::string_view doc, int32_t year) {
  return in_year_or_before(state.journal, named_entries(state, company, doc), year,
                           [&](const JDoc& d) { return d.doc == doc && d.company == company; });
}

std::string first_company_code(const State& state) {
  return state.companies.empty() ? std::string() : state.companies.front().code;
}

Result<std::string> company_of_plant(const State& state, std::string_view plant) {
  const Company* c = lookup_detail::first_of(state.companies,
                                             [&](const Company& co) { return co.plant == plant; });
  if (c) return c->code;
  return Err(fill(lang_text("Divisione {} non esiste", "Plant {} does not exist"), plant));
}

// The index points at the chart's own records, so it is to be used only while they stay in place.
ChartIndex index_chart(const RecordList<GlAccount>& chart) {
  ChartIndex idx;
  for (const GlAccount& a : chart) idx.emplace(a.id, &a);
  return idx;
}

const GlAccount* find_account(const ChartIndex& chart, std::string_view id) {
  auto it = chart.find(id);
  return it == chart.end() ? nullptr : it->second;
}
