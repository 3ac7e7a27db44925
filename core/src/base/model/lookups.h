// The lookups of a client's records: one family per record kind, over the whole State.
//
// `find_<kind>(state, id...)` gives the first record of that id in list order, or nullptr;
// `require_<kind>` fails instead with the kind's bilingual not-found message, which the caller
// passes on as its own failure. Ids compare exactly and case-sensitively. Each has a const twin for
// callers that only read, and the pointer a non-const one gives lets the caller change the record.
//
// They take the State rather than one of its lists so that an index, should a hot path ever need
// one, can live beside the data without changing a caller; today each is a scan of its list.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

Company* find_company(State& state, std::string_view code);
const Company* find_company(const State& state, std::string_view code);
Result<Company*> require_company(State& state, std::string_view code);
Result<const Company*> require_company(const State& state, std::string_view code);

User* find_user(State& state, std::string_view id);
const User* find_user(const State& state, std::string_view id);

GlAccount* find_account(State& state, std::string_view id);
const GlAccount* find_account(const State& state, std::string_view id);
Result<GlAccount*> require_account(State& state, std::string_view id);
Result<const GlAccount*> require_account(const State& state, std::string_view id);

Bp* find_bp(State& state, std::string_view id);
const Bp* find_bp(const State& state, std::string_view id);
Result<Bp*> require_bp(State& state, std::string_view id);
Result<const Bp*> require_bp(const State& state, std::string_view id);
// A partner usable as a customer (supplier): it exists, has the role, and is not blocked, tested
// in that order. The payment block does not matter here.
Result<Bp*> customer_bp(State& state, std::string_view id);
Result<const Bp*> customer_bp(const State& state, std::string_view id);
Result<Bp*> supplier_bp(State& state, std::string_view id);
Result<const Bp*> supplier_bp(const State& state, std::string_view id);

Material* find_material(State& state, std::string_view id);
const Material* find_material(const State& state, std::string_view id);
Result<Material*> require_material(State& state, std::string_view id);
Result<const Material*> require_material(const State& state, std::string_view id);

Pr* find_pr(State& state, std::string_view id);
const Pr* find_pr(const State& state, std::string_view id);
Po* find_po(State& state, std::string_view id);
const Po* find_po(const State& state, std::string_view id);
Result<Po*> require_po(State& state, std::string_view id);
Result<const Po*> require_po(const State& state, std::string_view id);

So* find_so(State& state, std::string_view id);
const So* find_so(const State& state, std::string_view id);
Result<So*> require_so(State& state, std::string_view id);
Result<const So*> require_so(const State& state, std::string_view id);
Dlv* find_dlv(State& state, std::string_view id);
const Dlv* find_dlv(const State& state, std::string_view id);
Result<Dlv*> require_dlv(State& state, std::string_view id);
Result<const Dlv*> require_dlv(const State& state, std::string_view id);
Bill* find_bill(State& state, std::string_view id);
const Bill* find_bill(const State& state, std::string_view id);
Result<Bill*> require_bill(State& state, std::string_view id);
Result<const Bill*> require_bill(const State& state, std::string_view id);

CostCenter* find_cost_center(State& state, std::string_view id);
const CostCenter* find_cost_center(const State& state, std::string_view id);
Result<CostCenter*> require_cost_center(State& state, std::string_view id);
Result<const CostCenter*> require_cost_center(const State& state, std::string_view id);

const ProfitCenter* find_profit_center(const State& state, std::string_view id);
Result<const ProfitCenter*> require_profit_center(const State& state, std::string_view id);
const ActType* find_act_type(const State& state, std::string_view id);
Result<const ActType*> require_act_type(const State& state, std::string_view id);

Order* find_order(State& state, std::string_view id);
const Order* find_order(const State& state, std::string_view id);
Result<Order*> require_order(State& state, std::string_view id);
Result<const Order*> require_order(const State& state, std::string_view id);

// The bill of materials and the routing of a material, whatever plant they were saved for: a
// material has at most one of each.
const Bom* find_bom(const State& state, std::string_view mat);
const Routing* find_routing(const State& state, std::string_view mat);

// A material document of that number and year; year 0 matches a document of any year.
MatDoc* find_matdoc(State& state, std::string_view id, int32_t year);
const MatDoc* find_matdoc(const State& state, std::string_view id, int32_t year);
// The document of that number in `year`, else in the latest year before it that has one: numbers
// start again every year, and a number given without its year means this year's document or,
// before this year has one, the last of the years before.
const MatDoc* find_matdoc_in_or_before(const State& state, std::string_view id, int32_t year);

// The first component of the order that is this material.
OrdComp* find_ord_comp(Order& order, std::string_view mat);

// By company and number: every company numbers its assets from the same start, so a number alone
// can name an asset of each company.
Asset* find_asset(State& state, std::string_view company, std::string_view id);
const Asset* find_asset(const State& state, std::string_view company, std::string_view id);
Result<Asset*> require_asset(State& state, std::string_view company, std::string_view id);
Result<const Asset*> require_asset(const State& state, std::string_view company,
                                   std::string_view id);
// The key by which the document display and every link name an asset: its number, preceded by
// its company code and "/" when that is not the client's first company ("1710/100001"), so that
// the keys of the first company read as they always have.
std::string asset_key(const State& state, std::string_view company, std::string_view id);
// The asset a key names: "company/number", or a bare number of the first company.
const Asset* find_asset_by_key(const State& state, std::string_view key);
const AssetClass* find_asset_class(const State& state, std::string_view id);
Result<const AssetClass*> require_asset_class(const State& state, std::string_view id);

Cycle* find_cycle(State& state, std::string_view id);
const Cycle* find_cycle(const State& state, std::string_view id);

// By personnel number.
Employee* find_employee(State& state, std::string_view pernr);
const Employee* find_employee(const State& state, std::string_view pernr);

const FundsCenter* find_funds_center(const State& state, std::string_view id);

FmCommit* find_commit(State& state, std::string_view id);
const FmCommit* find_commit(const State& state, std::string_view id);

// The journal entry of that company and number; year 0 matches an entry of any year.
JDoc* find_doc(State& state, std::string_view company, std::string_view doc, int32_t year);
const JDoc* find_doc(const State& state, std::string_view company, std::string_view doc,
                     int32_t year);
// The entry of that company and number in `year`, else in the latest year before it, as for
// material documents.
const JDoc* find_doc_in_or_before(const State& state, std::string_view company,
                                  std::string_view doc, int32_t year);

// The code of the first company whose plant this is.
Result<std::string> company_of_plant(const State& state, std::string_view plant);

// The chart by account id, for a pass over the whole journal that looks up every line's account
// (open items by partner, the bank statement's matching, the currency valuation, an entry's
// display): built once per pass, so no line scans the chart. The first account of an id wins, as
// in find_account.
using ChartIndex = std::map<std::string_view, const GlAccount*>;
ChartIndex index_chart(const RecordList<GlAccount>& chart);
const GlAccount* find_account(const ChartIndex& chart, std::string_view id);
