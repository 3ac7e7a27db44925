// The OData router is not built yet: every OData path is answered as the JSON API answers a
// route it does not know.
#include "odata/odata.h"

#include "http/reply.h"

void handle_odata(Response& response, State&, const Request&, std::string_view) {
  response = json_error(404, "unknown api");
}
