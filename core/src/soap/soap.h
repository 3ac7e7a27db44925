// The SOAP services: the table of the four services, their WSDL documents and the entry point
// to which the JSON API dispatcher hands an authenticated and authorised call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/state.h"

struct SoapServiceDef {
  std::string_view path;  // last segment of the endpoint address; selects the row
  std::string_view service;
  std::string_view operation;
  std::string_view request;
  std::string_view response;
  std::string_view namespace_uri;
  std::string_view tx;  // the transaction a caller must be allowed; empty for the queries
  std::string_view text_it;
  std::string_view text_en;
  std::string_view sample;  // a request envelope for the web client's API explorer
};

std::span<const SoapServiceDef> soap_service_table();

// The service's WSDL for a server reached at `base_url`.
std::string wsdl_document(const SoapServiceDef& row, std::string_view base_url);

struct SoapReply {
  std::string text;       // a complete XML document
  uint16_t status = 200;  // 200 for a reply envelope, 500 for a fault
};

// Runs the call on `state`, which the posting services change in place.
SoapReply handle_soap(State& state, const User& user, const SoapServiceDef& row,
                      std::string_view body, const std::string& today, const std::string& now);
