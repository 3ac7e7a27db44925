// The four services behind handle_soap, each given the request's root element. The postings
// change the State they are given; the queries only read.
#pragma once

#include <string>

#include "model/state.h"
#include "soap/soap.h"
#include "soap/xml.h"

SoapReply post_soap_journal_entries(State& state, const User& user, const XmlNode& root,
                                    const SoapServiceDef& row, const std::string& today,
                                    const std::string& now);
SoapReply post_soap_supplier_invoice(State& state, const User& user, const XmlNode& root,
                                     const SoapServiceDef& row, const std::string& today,
                                     const std::string& now);
SoapReply query_business_partners(const State& state, const XmlNode& root,
                                  const SoapServiceDef& row);
SoapReply query_material_stock(const State& state, const XmlNode& root, const SoapServiceDef& row);
