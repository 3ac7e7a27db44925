// The replies every route builds: JSON and XML, with their content types. The routes of the JSON
// API send "application/json; charset=utf-8"; the routes the connection answers itself, the
// export and the 401 reply send "application/json". The changed flag is left false: the route
// that changed the client sets it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "http/request.h"
#include "util/json_parse.h"

inline constexpr std::string_view kApiJsonType = "application/json; charset=utf-8";
inline constexpr std::string_view kPlainJsonType = "application/json";

// The value as compact JSON (util/json_write.h) with the content type given.
Response json_response(uint16_t status, const nlohmann::json& value,
                       std::string_view content_type = kApiJsonType);
// {"error": message}.
Response json_error(uint16_t status, const std::string& message,
                    std::string_view content_type = kApiJsonType);

// The status of a JSON body refused for its shape before anything of it was built: 400 for one
// nested too deep, 413 for one of too many values; 0 for any other.
uint16_t json_refusal_status(JsonFault fault);

inline constexpr std::string_view kXmlType = "application/xml; charset=utf-8";
// SOAP 1.1 messages travel as text/xml, and clients of the protocol refuse any other type.
inline constexpr std::string_view kSoapXmlType = "text/xml; charset=utf-8";

// The XML text with the content type given.
Response xml_response(uint16_t status, std::string text, std::string_view content_type = kXmlType);

// Whether a decoded request path is an address of the SOAP services: under "/sap/bc/srt/",
// trailing slashes aside.
bool is_soap_path(std::string_view path);

// A refusal in the form the caller of `path` reads, with the same status either way: on a SOAP
// path a fault envelope holding `message` as text/xml, a SOAP client reading nothing else; on any
// other path {"error": message} in `json_type`. The fault's code is "Server" when the server
// could not do what was asked (500, 503), which the caller may try again, else "Client".
Response error_reply(std::string_view path, uint16_t status, const std::string& message,
                     std::string_view json_type = kApiJsonType);
