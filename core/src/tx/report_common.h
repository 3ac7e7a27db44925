// What the framework's report transactions share: how they read whole-number parameters and the
// month of a posting date, how they find the account of every journal line, and the shape of
// their result (type 'I', the table as the main table, "{} rows selected").
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "tx/result.h"

// The field truncated toward zero and held in 32 bits; 0 or less means "not given": `def`.
int32_t whole_param(const nlohmann::json& params, std::string_view key, int32_t def);

// The fiscal year of a journal entry named by its number: the field "year", else the year of
// `implied_date` (the posting date the caller works with, or today). Number ranges start again
// every year, so a number alone can name an entry of each year; no lookup by number searches
// "any year".
int32_t entry_year_param(const nlohmann::json& params, std::string_view implied_date);

TxResult report_result(ReportTable table, std::vector<std::string> calc);
