// The pieces of a SOAP reply that the JSON API dispatcher and the SOAP services share: the fault
// envelope and the escaping of text put between tags; http/reply.h sends either.
#pragma once

#include <string>
#include <string_view>

// A SOAP 1.1 fault envelope without white space between the tags; `code` is "Client" or
// "Server", and the text is escaped. Its xml:lang is "en" whatever language the text is in.
std::string soap_fault(std::string_view text, std::string_view code = "Client");

// "&", "<", ">" and the double quote as entity references; the apostrophe stays.
std::string xml_escape(std::string_view text);
