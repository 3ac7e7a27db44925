// The pieces of a SOAP reply that the JSON API dispatcher and the SOAP services share: the fault
// envelope, the escaping of text put between tags, and the response that carries either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "http/request.h"

// A SOAP 1.1 fault envelope without white space between the tags; `code` is "Client" or
// "Server", and the text is escaped. Its xml:lang is "en" whatever language the text is in.
std::string soap_fault(std::string_view text, std::string_view code = "Client");

// "&", "<", ">" and the double quote as entity references; the apostrophe stays.
std::string xml_escape(std::string_view text);

// The XML text with its one content-type header; the caller decides the changed flag.
Response xml_response(uint16_t status, std::string text);
