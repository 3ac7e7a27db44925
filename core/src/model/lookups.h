// The lookups and small calculations that the business modules, the posting engine and the
// document display share.
//
// A lookup compares identifying texts exactly and case-sensitively and takes the first match in
// list order. It returns a pointer into the list it was given (the caller may change the record),
// either nullptr for nothing or a bilingual not-found message that the caller passes on as its own
// failure. Each has a const twin for callers that only read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/result.h"

Result<CostCenter*> get_cost_center(std::vector<CostCenter>& ccs, std::string_view id);
Result<const CostCenter*> get_cost_center(const std::vector<CostCenter>& ccs, std::string_view id);
Result<Order*> get_order(std::vector<Order>& orders, std::string_view id);
Result<const Order*> get_order(const std::vector<Order>& orders, std::string_view id);
Result<Bp*> get_bp(std::vector<Bp>& bps, std::string_view id);
Result<const Bp*> get_bp(const std::vector<Bp>& bps, std::string_view id);

// A partner usable as a customer (supplier): it exists, has the role, and is not blocked, tested
// in that order. The payment block does not matter here.
Result<Bp*> customer_bp(std::vector<Bp>& bps, std::string_view id);
Result<const Bp*> customer_bp(const std::vector<Bp>& bps, std::string_view id);
Result<Bp*> supplier_bp(std::vector<Bp>& bps, std::string_view id);
Result<const Bp*> supplier_bp(const std::vector<Bp>& bps, std::string_view id);

// The code of the first company whose plant this is.
Result<std::string> company_of_plant(const std::vector<Company>& companies, std::string_view plant);

Company* find_company(State& state, std::string_view code);
const Company* find_company(const State& state, std::string_view code);
Material* find_material(State& state, std::string_view id);
const Material* find_material(const State& state, std::string_view id);
Result<Material*> get_material(State& state, std::string_view id);
Result<const Material*> get_material(const State& state, std::string_view id);
Pr* find_pr(State& state, std::string_view id);
const Pr* find_pr(const State& state, std::string_view id);
Po* find_po(State& state, std::string_view id);
const Po* find_po(const State& state, std::string_view id);
Result<Po*> get_po(State& state, std::string_view id);
Result<const Po*> get_po(const State& state, std::string_view id);
So* find_so(State& state, std::string_view id);
const So* find_so(const State& state, std::string_view id);
Result<So*> get_so(State& state, std::string_view id);
Result<const So*> get_so(const State& state, std::string_view id);
Dlv* find_dlv(State& state, std::string_view id);
const Dlv* find_dlv(const State& state, std::string_view id);
Result<Dlv*> get_dlv(State& state, std::string_view id);
Result<const Dlv*> get_dlv(const State& state, std::string_view id);
Bill* find_bill(State& state, std::string_view id);
const Bill* find_bill(const State& state, std::string_view id);
Result<Bill*> get_bill(State& state, std::string_view id);
Result<const Bill*> get_bill(const State& state, std::string_view id);
// The first component of the order that is this material.
OrdComp* find_ord_comp(Order& order, std::string_view mat);

Asset* find_asset(std::vector<Asset>& assets, std::string_view id);
const Asset* find_asset(const std::vector<Asset>& assets, std::string_view id);
Order* find_order(std::vector<Order>& orders, std::string_view id);
const Order* find_order(const std::vector<Order>& orders, std::string_view id);
FmCommit* find_commit(std::vector<FmCommit>& commits, std::string_view id);
const FmCommit* find_commit(const std::vector<FmCommit>& commits, std::string_view id);
const FundsCenter* find_funds_center(const std::vector<FundsCenter>& fcs, std::string_view id);
// Year 0 matches an entry of that company and number in any year.
JDoc* find_doc(std::vector<JDoc>& journal, std::string_view company, std::string_view doc,
               int32_t year);
const JDoc* find_doc(const std::vector<JDoc>& journal, std::string_view company,
                     std::string_view doc, int32_t year);

// The rate of a tax code as a fraction: "V" input tax, "A" output tax; anything else is 0.
double tax_rate(std::string_view code);

// The planned price of an activity: the year's, else the one of the latest year on record (of
// equal years the last in the list), else 0.
double activity_rate(const std::vector<ActRate>& rates, std::string_view cc, std::string_view act,
                     int32_t year);

struct CreditExposure {
  double open_items = 0.0;   // uncleared lines of the customer on receivables accounts
  double open_orders = 0.0;  // what its sales orders hold not yet billed, tax included
};
CreditExposure credit_exposure(const State& state, std::string_view customer);
// Every customer's exposure at once, for listings over all customers (one pass, same figures as
// asking for each alone). A customer with nothing open is absent.
std::map<std::string, CreditExposure, std::less<>> credit_exposures(const State& state);

// The line's profit center, else the one of its cost center, order, material or asset's cost
// center, in that order, else "YB900". References that do not exist are passed over.
std::string line_profit_center(const State& state, const Line& line);

Line empty_line();
