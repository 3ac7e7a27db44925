// The entry point of the OData V2 and V4 services, to which the JSON API dispatcher hands every
// path under "/sap/opu/odata" (V4 paths included). The shape of the sets is in
// odata/entity_sets.h, the reads in odata/read.h.
#pragma once

#include <string_view>

#include "http/request.h"
#include "odata/entity_sets.h"
#include "tx/runner.h"

// Fills the whole reply. Authenticates by itself. `path` is the request's decoded path without
// trailing "/". `client` is the request's client: reads look at `client.current()`, and a write
// that succeeds leaves the changed client in `client.next` through its transaction and marks the
// reply changed, so the caller saves it before the reply goes out.
void handle_odata(Response& response, ClientSession& client, const Request& req,
                  std::string_view path);

// The reply to a write whose changed client could not be saved, sent instead of the write's own:
// status 500 with the gateway's error body of the version `path` addresses, code "SAVE" and
// `message`, and the version header.
Response odata_unsaved_reply(std::string_view path, std::string_view message);
