// The parameters of a recurring supplier invoice, shared by the simulated month start and its
// tests: net amount on one line charged to the cost center, tax code V1, the month in the
// reference so that each month's invoice of a supplier differs.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

nlohmann::json recurring_invoice_params(const std::string& company, const std::string& date,
                                        int32_t month, std::string_view supplier,
                                        std::string_view gl, const std::string& cc, double amount,
                                        const std::string& text);
