// The four services behind handle_soap, each given the request's root element. The journal
// entries are posted into the working copy they are given, the supplier invoice runs FB60 through
// the request's session; the queries only read.
#pragma once

#include <string>

#include "model/state.h"
#include "soap/soap.h"
#include "soap/xml.h"

SoapReply post_soap_journal_entries(State& state, const User& user, const XmlNode& root,
                                    const SoapServiceDef& row, const std::string& today,
                                    const std::string& now);
SoapReply post_soap_supplier_invoice(ClientSession& client, const User& user, const XmlNode& root,
                                     const SoapServiceDef& row, const std::string& today,
                                     const std::string& now);
SoapReply query_business_partners(const State& state, const XmlNode& root,
                                  const SoapServiceDef& row);
SoapReply query_material_stock(const State& state, const XmlNode& root, const SoapServiceDef& row);
