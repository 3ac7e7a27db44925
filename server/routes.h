// The routes of one read request. Those that need no client (the update status and start, the
// client list, the client wizard) are answered here; every other path under "/api/" and "/sap/"
// gets its client from the store and goes to the JSON API dispatcher; the rest is an embedded
// file.
//
// Only requests whose Host names the loopback are answered, so a page reached through another
// name cannot talk to the server. A request that may change data (any method but GET, HEAD and
// OPTIONS) is refused when its Origin names a host other than the loopback, so another site open
// in the browser cannot post or create users with the credentials the browser holds; the routes
// that create, overwrite or delete clients or replace the program accept only the server's own
// address as Origin.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "http/request.h"
#include "model/records.h"
#include "model/state.h"
#include "platform/platform.h"
#include "server/context.h"
#include "util/result.h"

struct Routed {
  Response response;
  bool head_only = false;
  bool start_update = false;  // the reply is the update start: apply_update follows it
};

// The routing of one completed request (everything after the OPTIONS answer).
Routed route_request(AppCtx& ctx, const Request& req, uint16_t port);

// The wizard's worker: sets the thread's language and creates the client.
Result<State> run_wizard(const nlohmann::json& params, const std::string& today,
                         const std::string& lang);

// The client number of a request: sap-client in the query, else the first sap-client header,
// else "100".
std::string resolve_client(const Request& req);

Response list_clients(AppCtx& ctx);

bool host_allowed(const Request& req, uint16_t port);
// The server's own address, for the routes that create, overwrite or delete clients or replace
// the program; no Origin at all (curl, integration clients) is allowed.
bool origin_allowed(const Request& req, uint16_t port);
// Any loopback host, on any port and scheme (or no Origin): the rule for every other request that
// may change data.
bool origin_is_loopback(const Request& req);
