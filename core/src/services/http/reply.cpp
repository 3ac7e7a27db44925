// Every reply body comes from json_write, so replies use the same number and string forms as the
// client file.
#include "http/reply.h"

#include <nlohmann/json.hpp>

#include "http/soap_util.h"
#include "util/json_write.h"

// The body is built by json_write, not by the JSON library's own dump, so every number and string
// here takes the same form as elsewhere.
Response json_response(uint16_t status, const nlohmann::json& value,
                       std::string_view content_type) {
  Response r;
  r.status = status;
  r.headers = {{"content-type", std::string(content_type)}};
  r.body = json_write(value);
  return r;
}

// The braces hold one pair whose first element is a string, which the JSON library reads as an
// object with the member "error", not as an array.
Response json_error(uint16_t status, const std::string& message, std::string_view content_type) {
  return json_response(status, nlohmann::json{{"error", message}}, content_type);
}

uint16_t json_refusal_status(JsonFault fault) {
  if (fault == JsonFault::too_deep) return 400;
  if (fault == JsonFault::too_large) return 413;
  return 0;
}

Response xml_response(uint16_t status, std::string text, std::string_view content_type) {
  Response r;
  r.status = status;
  r.headers = {{"content-type", std::string(content_type)}};
  r.body = std::move(text);
  return r;
}

bool is_soap_path(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // The constant ends in a slash and the path has just lost its own, so "/sap/bc/srt/" alone is no
  // SOAP path, while "/sap/bc/srt/x/" is one.
  constexpr std::string_view kSoapRoot = "/sap/bc/srt/";
  return path.substr(0, kSoapRoot.size()) == kSoapRoot;
}

Response error_reply(std::string_view path, uint16_t status, const std::string& message,
                     std::string_view json_type) {
  if (!is_soap_path(path)) return json_error(status, message, json_type);
  // A 401 or 413 therefore becomes a "Client" fault.
  const bool server_side = status == 500 || status == 503;
  return xml_response(
      status, soap_fault(message, current_lang(), server_side ? "Server" : "Client"), kSoapXmlType);
}
