// The text of a free-form JSON value: every API reply, transaction result and report row.
//
// Compact, object keys in ascending byte order (nlohmann objects are std::map, so they already
// iterate that way), and strings and numbers exactly as the client file writes them
// (util/json_out.h): integers as integers, floating-point numbers in their shortest round-trip
// form with a fraction, null for NaN and the infinities. nlohmann's dump() differs in both forms,
// so nothing the system sends is made with it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

void append_json(std::string& out, const nlohmann::json& v);
std::string json_write(const nlohmann::json& v);
