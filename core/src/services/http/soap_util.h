// The pieces of a SOAP reply that the JSON API dispatcher and the SOAP services share: the reply
// and fault envelopes and the escaping of text put between tags; http/reply.h sends either.
#pragma once

#include <string>
#include <string_view>

#include "util/lang.h"

// A SOAP 1.1 fault envelope without white space between the tags; `code` is "Client" or
// "Server", and the text is escaped. Its xml:lang is `lang`, the language the text is written in:
// the thread's for a message made with `lang_text`, English for the protocol's fixed texts.
std::string soap_fault(std::string_view text, Lang lang, std::string_view code = "Client");

// The reply envelope around a service's reply body, without white space between the tags. Every
// "{NS}" in the body, inserted data included, becomes `namespace_uri`: the services write the
// placeholder where the namespace of their reply element belongs.
std::string soap_reply(std::string_view body, std::string_view namespace_uri);

// "&", "<", ">" and the double quote as entity references; the apostrophe stays. A character
// that XML cannot carry at all (`is_xml_char`) becomes U+FFFD.
std::string xml_escape(std::string_view text);
