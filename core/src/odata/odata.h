// The entry point of the OData V2 and V4 services, to which the JSON API dispatcher hands every
// path under "/sap/opu/odata" (V4 paths included). The shape of the sets is in
// odata/entity_sets.h, the reads in odata/read.h.
#pragma once

#include <string_view>

#include "http/request.h"
#include "model/state.h"
#include "odata/entity_sets.h"

// Fills the whole reply. Authenticates by itself. `path` is the request's decoded path without
// trailing "/". Every resource built so far only reads, so the client is taken as const and never
// copied, and the reply is never marked changed.
void handle_odata(Response& response, const State& state, const Request& req,
                  std::string_view path);
