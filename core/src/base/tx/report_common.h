// The shape of a listing's result, shared by every report transaction: type 'I', the one table
// as the main table and the message "{} rows selected".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/state.h"
#include "tx/tx_result.h"

TxResult report_result(ReportTable table, std::vector<std::string> calc);

// "{} rows selected", "1 row selected".
std::string rows_selected(size_t n);

// A listing's totals, one per company in ascending code, each in that company's currency
// ("1,234.00 EUR"): a total never adds two companies' amounts. `line` makes the calculation line
// from the company code and the amount written with its currency.
std::vector<std::string> company_totals(
    const State& state, const std::map<std::string, double>& totals,
    const std::function<std::string(const std::string& company, const std::string& amount)>& line);
