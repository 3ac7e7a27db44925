// Writing the elements of a reply body. Every value goes through xml_escape here, whatever its
// source: a company code, a partner's name or a document number a user typed could otherwise
// carry markup into the reply and make it unreadable for the caller's XML parser.
#pragma once

#include <string>
#include <string_view>

#include "http/soap_util.h"

// <name>value</name>, the value escaped.
inline void add_element(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += '>';
  out += xml_escape(value);
  out += "</";
  out += name;
  out += '>';
}

// The start tag of a reply element, with the namespace placeholder that soap_reply replaces.
inline std::string reply_start(std::string_view response) {
  return "<n0:" + std::string(response) + " xmlns:n0=\"{NS}\">";
}
inline std::string reply_end(std::string_view response) {
  return "</n0:" + std::string(response) + ">";
}
