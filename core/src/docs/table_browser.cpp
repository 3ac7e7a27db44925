// Not built yet: every table is answered as the JSON API answers a route it does not know.
#include "docs/table_browser.h"

Result<nlohmann::json> table_rows(const State&, std::string_view, uint64_t) {
  return Err{"unknown api"};
}
