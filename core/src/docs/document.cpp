// Not built yet: every document is answered as the JSON API answers a route it does not know.
#include "docs/document.h"

Result<nlohmann::json> display_document(const State&, std::string_view, std::string_view) {
  return Err{"unknown api"};
}
