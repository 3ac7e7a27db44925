// The small calculations that the posting engine and the business modules share: tax rates,
// planned activity prices, a customer's credit exposure and the profit center of a journal line.
// Each reads the State and changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

// The rate of a tax code as a fraction: "V" input tax, "A" output tax; anything else is 0.
double tax_rate(std::string_view code);
// The code an invoice of the company is taxed with when it names none: the standard rate's ("A1"
// output tax, "V1" input tax), or "A0" / "V0" in a company that charges no VAT (its `vat_rate`
// 0), which a company that is not there is not.
std::string_view default_tax_code(const State& state, std::string_view company, bool output);

// The planned price of an activity: the year's, else the one of the latest year on record (of
// equal years the last in the list), else 0.
double activity_rate(const RecordList<ActRate>& rates, std::string_view cc, std::string_view act,
                     int32_t year);

struct CreditExposure {
  double open_items = 0.0;   // uncleared lines of the customer on receivables accounts
  double open_orders = 0.0;  // what its sales orders hold not yet billed, tax included
};
// In one company, so in its currency: what the customer owes 1710 in USD and 1010 in EUR cannot be
// added up, and a credit limit is checked against the exposure in the company that sells.
CreditExposure credit_exposure(const State& state, std::string_view customer,
                               std::string_view company);
// Every customer's exposure in the company at once, for listings over all customers (one pass,
// same figures as asking for each alone). A customer with nothing open is absent.
std::map<std::string, CreditExposure, std::less<>> credit_exposures(const State& state,
                                                                    std::string_view company);

// Whether a line on this account is a cost of the cost object it names: the accounts of profit
// and loss and the secondary cost elements are; a balance-sheet line that carries a cost center
// (an asset's acquisition carries the asset's) is not. A line on an account missing from the chart
// (only a hand-edited client file has one) is counted, as the reports list it.
bool counts_as_cost(const GlAccount* account);

// What an order holds: the sum of every line on it in the entries of every ledger (empty ledger),
// all accounts, companies and years, rounded to cents. Costs raise it and credits (goods receipts,
// settlements) lower it, so a settled order holds 0. One pass over the journal.
double order_balance(const State& state, std::string_view order);

// The line's profit center, else the one of its cost center, order, material or asset's cost
// center, in that order, else "YB900". References that do not exist are passed over; the asset is
// the one of the entry's company.
std::string line_profit_center(const State& state, std::string_view company, const Line& line);
