// The JSON API dispatcher: every path under "/api/" and "/sap/" that the connection handler does
// not answer itself reaches the business code through here, with the request's own copy of its
// client.
#pragma once

#include "http/request.h"
#include "model/state.h"

// Routes one request on `state`, the request's private copy of its client, which some routes
// change; the reply's `changed` tells the caller to save it. Never throws.
Response dispatch_api(State& state, const Request& req);
