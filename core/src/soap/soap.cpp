// The SOAP services are not built yet: the table has no rows, so the dispatcher answers every
// SOAP path with its "Service not found" fault and never reaches the two functions below, which
// answer with faults should anything call them.
#include "soap/soap.h"

#include "http/soap_util.h"
#include "util/lang.h"

std::span<const SoapServiceDef> soap_service_table() { return {}; }

std::string wsdl_document(const SoapServiceDef&, std::string_view) {
  return soap_fault(same_text("Service not found"));
}

SoapReply handle_soap(State&, const User&, const SoapServiceDef&, std::string_view,
                      const std::string&, const std::string&) {
  return {soap_fault(same_text("Unknown service"), "Server"), 500};
}
