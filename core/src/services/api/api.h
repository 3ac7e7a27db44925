// The JSON API dispatcher: every path under "/api/" and "/sap/" that the connection handler does
// not answer itself reaches the business code through here, with the request's own copy of its
// client.
//
// Three kinds of caller meet here: the web client's routes (all but ping, users and services
// after Basic authentication), the OData services, which are handed the request whole and
// authenticate on their own, and the SOAP services, whose gate serves the WSDL freely and lets a
// call through only after authentication and, for the posting services, a role check.
//
// The reply is marked changed in exactly three cases, and the connection saves the client only
// then: a successful transaction that is not a report, an OData create or update, and a SOAP
// call after which the client holds another number of business partners plus journal entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "http/reply.h"
#include "http/request.h"
#include "model/state.h"
#include "odata/odata.h"
#include "soap/soap.h"
#include "tx/runner.h"
#include "util/result.h"

// Routes one request on `client`: every route reads its snapshot, and a route that commits a
// change leaves the new client in `client.next` (the reply is then marked changed), for the
// caller to save and swap in. Sets the thread's language flag from the request first. Never
// throws. OData and SOAP get the same session, so a service that changes the client runs its
// transactions through it (tx/runner.h) and never writes to the snapshot.
Response dispatch_api(ClientSession& client, const Request& req);
// The same on a State the caller owns, which a committed change replaces.
Response dispatch_api(State& state, const Request& req);

// What a request whose committed change could not be saved is answered instead of its route's
// reply: status 500 with `message`, in the error form its caller reads (the gateway's error body
// for an OData path, a fault for a SOAP path, {"error": message} for any other).
Response unsaved_change_reply(const Request& req, const std::string& message);

// Moves `cursor` past the next row of `service` and returns that row's entry of the service
// directory; nothing, with the cursor at the end, when no such row is left.
std::optional<nlohmann::json> next_entity_set_json(
    size_t& cursor, std::string_view service,
    std::span<const EntitySetDef> table = entity_set_table());

// One {"city", "code", "country", "curr", "fm_active", "name", "plant", "porg", "sorg",
// "vat_rate"} per company, in stored order.
nlohmann::json companies_json(const RecordList<Company>& companies);

// The row limit of the table browser: the query parameter "top" as an unsigned decimal number
// with an optional "+", 200 when it is missing or anything else.
uint64_t table_row_limit(std::string_view query);

// Whether `user` may call the SOAP service `row`: anyone for a query service; for a posting
// service SAP_ALL, SAP_COM_API or a role that grants the service's transaction.
bool soap_caller_allowed(const User& user, const SoapServiceDef& row);

// The SOAP gate for `path` (normalised, under "/sap/bc/srt/"), choosing among `services`.
Response soap_gate(ClientSession& client, const Request& req, std::string_view path,
                   std::span<const SoapServiceDef> services = soap_service_table());
