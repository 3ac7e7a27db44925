// The OData V2 and V4 services: the entity-set table that describes every set they expose, and
// the entry point to which the JSON API dispatcher hands every path under "/sap/opu/odata".
#pragma once

#include <string_view>

#include "http/request.h"
#include "model/state.h"
#include "odata/entity_sets.h"

// Fills the whole reply, its changed flag included (set after a successful create or update).
// Authenticates by itself. `path` is the request's path without trailing "/".
void handle_odata(Response& response, State& state, const Request& req, std::string_view path);
