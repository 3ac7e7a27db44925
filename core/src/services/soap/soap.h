// The SOAP services: the table of the four services, their WSDL documents and the entry point
// to which the JSON API dispatcher hands an authenticated and authorised call.
//
// Two services post (journal entries, supplier invoices) and two answer queries (business
// partners, stock of a material). A call is read whole by soap/xml.h and answered with one reply
// envelope, status 200, or one fault, status 500; a posting that the business rules refuse is a
// normal reply that reports the refusal. Every value a reply takes from the request or from the
// client's records is escaped, so no text a user typed can break the reply's markup.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/state.h"
#include "tx/runner.h"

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

// The service's WSDL for a server reached at `base_url` ("http://localhost:{port}").
std::string wsdl_document(const SoapServiceDef& row, std::string_view base_url);

struct SoapReply {
  std::string text;       // a complete XML document
  uint16_t status = 200;  // 200 for a reply envelope, 500 for a fault
};

// Runs the call on the request's client (`today` is YYYY-MM-DD and `now` YYYY-MM-DDTHH:MM:SS of
// the request). The queries read the session's client; the postings change one working copy of
// it, which the session then holds as its next client.
SoapReply handle_soap(ClientSession& client, const User& user, const SoapServiceDef& row,
                      std::string_view body, const std::string& today, const std::string& now);
// The same on a State the caller owns, which a posting changes.
SoapReply handle_soap(State& state, const User& user, const SoapServiceDef& row,
                      std::string_view body, const std::string& today, const std::string& now);
