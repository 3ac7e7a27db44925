/*
 * Builds replies from a status and a body, setting the content type that fits the body.
 */
#include "http/reply.h"

#include <nlohmann/json.hpp>

#include "util/json_write.h"

Response json_response(uint16_t status, const nlohmann::json& value) {
  Response r;
  r.status = status;
  r.headers = {{"content-type", "application/json; charset=utf-8"}};
  r.body = json_write(value);
  return r;
}

Response json_error(uint16_t status, const std::string& message) {
  // The inner pair of a string key and a value makes this an object: {"error":"..."}, not an
  // array.
  return json_response(status, nlohmann::json{{"error", message}});
}

Response xml_response(uint16_t status, std::string text) {
  Response r;
  r.status = status;
  r.headers = {{"content-type", "application/xml; charset=utf-8"}};
  r.body = std::move(text);
  return r;
}
