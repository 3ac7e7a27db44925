// The lookups of a client's records, over the whole State.
//
// A kind that one id finds is looked up as `find<Kind>(state, id)`, which gives the first record
// of that id in list order, or nullptr, and `require<Kind>(state, id)`, which fails instead with
// the kind's bilingual not-found message, which the caller passes on as its own failure. Ids
// compare exactly and case-sensitively, but for a kind whose ids are stored in upper case
// (`stored_upper`), whose record an id typed in another case finds as well: a caller that keeps
// the id keeps the record's. The record given is const, whether the State is or not: a lookup
// that only reads copies nothing. A change asks for the record to write by `find_mut<Kind>` or
// `require_mut<Kind>` (and `find_doc_mut`, `find_matdoc_mut`, `find_asset_mut`), which take it
// through the list's write access, so that a record a snapshot still shares is copied, with its
// chunk, before anyone writes into it. What differs between the kinds is stated once, in
// `Lookup<Kind>`. A lookup by anything but one id (assets by company and number, entries and
// material documents by year, partners in a role) is a named function below.
//
// They take the State rather than one of its lists so that an index can live beside the data
// without changing a caller: the documents (purchase requisitions and orders, sales orders,
// deliveries, billing documents, material documents and journal entries) are found through the
// indexes kept with the client (model/indexes.h), whatever the length of their lists; the master
// data, short lists, by a scan.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "model/state.h"
#include "util/result.h"
#include "util/text.h"

// The not-found message of a kind, "{}" standing for the id, in the order of `lang_text`.
struct NotFound {
  std::string_view it;
  std::string_view en;
};

// A kind that one id finds: the State's list that holds it, the member that is its id and, for a
// kind that `require` serves, its not-found message.
template <class Rec>
struct Lookup;

// The part that every kind states: its list and its id member.
template <auto List, auto Id>
struct LookupBy {
  static constexpr auto list = List;
  static constexpr auto id = Id;
};

template <>
struct Lookup<Company> : LookupBy<&State::companies, &Company::code> {
  static constexpr NotFound missing{"Società {} non esiste", "Company code {} does not exist"};
};
template <>
struct Lookup<User> : LookupBy<&State::users, &User::id> {};
template <>
struct Lookup<GlAccount> : LookupBy<&State::gl, &GlAccount::id> {
  static constexpr NotFound missing{"Conto Co.Ge. {} non esiste nel piano dei conti YCOA",
                                    "G/L account {} does not exist in chart of accounts YCOA"};
};
// BP stores the id it is given in upper case, so a field that names a partner finds it by the
// id as stored whatever the case typed: c-100 is the partner C-100.
template <>
struct Lookup<Bp> : LookupBy<&State::bps, &Bp::id> {
  static constexpr NotFound missing{"Business Partner {} non esiste",
                                    "Business partner {} does not exist"};
  static constexpr bool stored_upper = true;
};
template <>
struct Lookup<Material> : LookupBy<&State::materials, &Material::id> {
  static constexpr NotFound missing{"Materiale {} non esiste", "Material {} does not exist"};
};
template <>
struct Lookup<Pr> : LookupBy<&State::prs, &Pr::id> {
  static constexpr bool indexed = true;
};
template <>
struct Lookup<Po> : LookupBy<&State::pos, &Po::id> {
  static constexpr bool indexed = true;
  static constexpr NotFound missing{"OdA {} non esiste", "PO {} does not exist"};
};
template <>
struct Lookup<CostCenter> : LookupBy<&State::ccs, &CostCenter::id> {
  static constexpr NotFound missing{"Centro di costo {} non esiste",
                                    "Cost center {} does not exist"};
};
template <>
struct Lookup<ProfitCenter> : LookupBy<&State::pcs, &ProfitCenter::id> {
  static constexpr NotFound missing{"Profit center {} non esiste",
                                    "Profit center {} does not exist"};
};
template <>
struct Lookup<ActType> : LookupBy<&State::acts, &ActType::id> {
  static constexpr NotFound missing{"Tipo attività {} non esiste",
                                    "Activity type {} does not exist"};
};
template <>
struct Lookup<Order> : LookupBy<&State::orders, &Order::id> {
  static constexpr NotFound missing{"Ordine {} non esiste", "Order {} does not exist"};
};
// A sales order missing is named as any order.
template <>
struct Lookup<So> : LookupBy<&State::sos, &So::id> {
  static constexpr bool indexed = true;
  static constexpr NotFound missing = Lookup<Order>::missing;
};
template <>
struct Lookup<Dlv> : LookupBy<&State::dlvs, &Dlv::id> {
  static constexpr bool indexed = true;
  static constexpr NotFound missing{"Consegna {} non esiste", "Delivery {} does not exist"};
};
template <>
struct Lookup<Bill> : LookupBy<&State::bills, &Bill::id> {
  static constexpr bool indexed = true;
  static constexpr NotFound missing{"Fattura {} non esiste", "Billing document {} does not exist"};
};
template <>
struct Lookup<AssetClass> : LookupBy<&State::asset_classes, &AssetClass::id> {
  static constexpr NotFound missing{"Classe cespite {} non esiste",
                                    "Asset class {} does not exist"};
};
template <>
struct Lookup<Cycle> : LookupBy<&State::cycles, &Cycle::id> {};
template <>
struct Lookup<Employee> : LookupBy<&State::employees, &Employee::pernr> {};
template <>
struct Lookup<FundsCenter> : LookupBy<&State::fcs, &FundsCenter::id> {
  static constexpr NotFound missing{"Centro fondi {} non esiste", "Funds center {} does not exist"};
};
template <>
struct Lookup<FmCommit> : LookupBy<&State::commits, &FmCommit::id> {};

namespace lookup_detail {

// A kind that `require` serves.
template <class Rec>
concept HasMissing = requires {
  Lookup<Rec>::missing;
};

// A kind found through the index of its numbers.
template <class Rec>
concept Indexed = requires {
  Lookup<Rec>::indexed;
};

// A kind whose ids are stored in upper case: one typed in another case finds its record too.
template <class Rec>
concept StoredUpper = requires {
  Lookup<Rec>::stored_upper;
};

template <class Rec, class Match>
const Rec* first_of(const RecordList<Rec>& list, Match match) {
  for (const Rec& r : list) {
    if (match(r)) return &r;
  }
  return nullptr;
}

// The record the const scan found, through the list's own write access: a record that the
// snapshot still shares is copied before anyone can write into it.
template <class Rec>
Rec* mutable_of(RecordList<Rec>& list, const Rec* r) {
  return r ? &list.mut(list.index_of(r)) : nullptr;
}

// Out of line: a failed lookup is the rare path, and the message machinery stays out of the
// callers' code.
Err not_found(NotFound message, std::string_view id);

template <class RecPtr>
Result<RecPtr> found_or(RecPtr r, NotFound message, std::string_view id) {
  if (r) return r;
  return not_found(message, id);
}

}  // namespace lookup_detail

namespace lookup_detail {
// The index of the first record of exactly that id in its list, or the list's size.
template <class Rec>
size_t exact_position_of(const State& state, std::string_view id) {
  const RecordList<Rec>& list = state.*Lookup<Rec>::list;
  if constexpr (Indexed<Rec>) {
    for (size_t i : ids_of<Rec>(state, id)) {
      if (list[i].*Lookup<Rec>::id == id) return i;
    }
    return list.size();
  } else {
    const Rec* r = first_of(list, [&](const Rec& x) { return x.*Lookup<Rec>::id == id; });
    return r ? list.index_of(r) : list.size();
  }
}
// The same, but that for a kind stored in upper case an id typed in another case finds its
// record when no record holds it as typed: a record an older file holds in another case is still
// its own.
template <class Rec>
size_t position_of(const State& state, std::string_view id) {
  const size_t i = exact_position_of<Rec>(state, id);
  if constexpr (StoredUpper<Rec>) {
    if (i == (state.*Lookup<Rec>::list).size()) {
      const std::string upper = utf8_upper(id);
      if (upper != id) return exact_position_of<Rec>(state, upper);
    }
  }
  return i;
}
}  // namespace lookup_detail

template <class Rec>
const Rec* find(const State& state, std::string_view id) {
  const RecordList<Rec>& list = state.*Lookup<Rec>::list;
  if constexpr (lookup_detail::Indexed<Rec> || lookup_detail::StoredUpper<Rec>) {
    const size_t i = lookup_detail::position_of<Rec>(state, id);
    return i < list.size() ? &list[i] : nullptr;
  } else {
    return lookup_detail::first_of(list, [&](const Rec& x) { return x.*Lookup<Rec>::id == id; });
  }
}
template <class Rec>
Rec* find_mut(State& state, std::string_view id) {
  RecordList<Rec>& list = state.*Lookup<Rec>::list;
  const size_t i = lookup_detail::position_of<Rec>(state, id);
  return i < list.size() ? &list.mut(i) : nullptr;
}

template <lookup_detail::HasMissing Rec>
Result<const Rec*> require(const State& state, std::string_view id) {
  return lookup_detail::found_or(find<Rec>(state, id), Lookup<Rec>::missing, id);
}
template <lookup_detail::HasMissing Rec>
Result<Rec*> require_mut(State& state, std::string_view id) {
  return lookup_detail::found_or(find_mut<Rec>(state, id), Lookup<Rec>::missing, id);
}

// The id of the partner that `typed` names, as stored (whatever the case typed), or `typed` itself
// when it names none: what a filter or a record keeps of a field that names a partner.
std::string stored_bp_id(const State& state, std::string_view typed);

// A partner usable as a customer (supplier): it exists, has the role, and is not blocked, tested
// in that order. The payment block does not matter here.
Result<const Bp*> customer_bp(const State& state, std::string_view id);
Result<const Bp*> supplier_bp(const State& state, std::string_view id);

// A cost center or an order that a posting or a master record of `company` may name: it exists
// and belongs to that company. One of another company is refused with a message naming both, for
// its costs would stand in another company's currency and books. A record with no company (as a
// hand-made data set may hold) is taken as it is.
Result<const CostCenter*> require_cost_center_of(const State& state, std::string_view id,
                                                 std::string_view company);
Result<const Order*> require_order_of(const State& state, std::string_view id,
                                      std::string_view company);

// The bill of materials and the routing of a material, whatever plant they were saved for: a
// material has at most one of each.
const Bom* find_bom(const State& state, std::string_view mat);
const Routing* find_routing(const State& state, std::string_view mat);

// A material document of that number and year; year 0 matches a document of any year.
MatDoc* find_matdoc_mut(State& state, std::string_view id, int32_t year);
const MatDoc* find_matdoc(const State& state, std::string_view id, int32_t year);
// The document of that number in `year`, else in the latest year before it that has one: numbers
// start again every year, and a number given without its year means this year's document or,
// before this year has one, the last of the years before.
const MatDoc* find_matdoc_in_or_before(const State& state, std::string_view id, int32_t year);

// The first component of the order that is this material.
OrdComp* find_ord_comp(Order& order, std::string_view mat);

// By company and number: every company numbers its assets from the same start, so a number alone
// can name an asset of each company. `require_asset` names the company in its message, or says
// that the company does not exist.
Asset* find_asset_mut(State& state, std::string_view company, std::string_view id);
const Asset* find_asset(const State& state, std::string_view company, std::string_view id);
Result<Asset*> require_asset_mut(State& state, std::string_view company, std::string_view id);
Result<const Asset*> require_asset(const State& state, std::string_view company,
                                   std::string_view id);
// The key by which the document display and every link name an asset: its number, preceded by
// its company code and "/" when that is not the client's first company ("1710/100001"), so that
// the keys of the first company read as they always have.
std::string asset_key(const State& state, std::string_view company, std::string_view id);
// The asset a key names: "company/number", or a bare number of the first company.
const Asset* find_asset_by_key(const State& state, std::string_view key);
// The number of an asset as a student types it: the number alone, or with the sub-number "-0" by
// which AS01 announces it ("100006-0"). Every asset is its main number's only sub-number, so
// "-0" is dropped and any other sub-number is left on, to name no asset.
std::string_view asset_number(std::string_view typed);

// The journal entry of that company and number; year 0 matches an entry of any year.
JDoc* find_doc_mut(State& state, std::string_view company, std::string_view doc, int32_t year);
const JDoc* find_doc(const State& state, std::string_view company, std::string_view doc,
                     int32_t year);
// The entry of that company and number in `year`, else in the latest year before it, as for
// material documents.
const JDoc* find_doc_in_or_before(const State& state, std::string_view company,
                                  std::string_view doc, int32_t year);

// The code of the client's first company, which a record that names no company belongs to; ""
// in a client without companies.
std::string first_company_code(const State& state);

// The code of the first company whose plant this is.
Result<std::string> company_of_plant(const State& state, std::string_view plant);

// The chart by account id, for a pass over the whole journal that looks up every line's account
// (open items by partner, the bank statement's matching, the currency valuation, an entry's
// display): built once per pass, so no line scans the chart. The first account of an id wins, as
// in `find<GlAccount>`.
using ChartIndex = std::map<std::string_view, const GlAccount*>;
ChartIndex index_chart(const RecordList<GlAccount>& chart);
const GlAccount* find_account(const ChartIndex& chart, std::string_view id);
