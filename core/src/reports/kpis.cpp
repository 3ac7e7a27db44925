// Not built yet: the dashboard is answered as the JSON API answers a route it does not know,
// rather than with figures that would look like an empty client.
#include "reports/kpis.h"

#include "util/lang.h"

Result<nlohmann::json> build_kpis(const State&, std::string_view) {
  return Err{same_text("unknown api")};
}
