// The OData services are not built yet: the table has no rows and every OData path is answered
// as the JSON API answers a route it does not know, so no caller takes a missing service for an
// empty one.
#include "odata/odata.h"

#include "http/reply.h"

std::span<const EntitySetDef> entity_set_table() { return {}; }

void handle_odata(Response& response, State&, const Request&, std::string_view) {
  response = json_error(404, "unknown api");
}
