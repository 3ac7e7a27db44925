// Not built yet: value help is answered as the JSON API answers a route it does not know, rather
// than as an empty list that would look like a field without values.
#include "docs/value_help.h"

Result<nlohmann::json> value_help(const State&, std::string_view, std::string_view) {
  return Err{"unknown api"};
}
