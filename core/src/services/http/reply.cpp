// Every reply body comes from json_write, so replies use the same number and string forms as the
// client file.
#include "http/reply.h"

#include <nlohmann/json.hpp>

#include "util/json_write.h"

Response json_response(uint16_t status, const nlohmann::json& value,
                       std::string_view content_type) {
  Response r;
  r.status = status;
  r.headers = {{"content-type", std::string(content_type)}};
  r.body = json_write(value);
  return r;
}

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
