// The replies every route builds: JSON and XML, with their content types. The routes of the JSON
// API send "application/json; charset=utf-8"; the routes the connection answers itself, the
// export and the 401 reply send "application/json". The changed flag is left false: the route
// that changed the client sets it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "http/request.h"

// The value as compact JSON with "application/json; charset=utf-8".
Response json_response(uint16_t status, const nlohmann::json& value);
Response json_error(uint16_t status, const std::string& message);

// The XML text with "application/xml; charset=utf-8".
Response xml_response(uint16_t status, std::string text);
