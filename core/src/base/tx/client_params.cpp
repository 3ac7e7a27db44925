// The company default reads the client's first company, which is why it sits above util/.
#include "tx/client_params.h"

#include "util/lang.h"
#include "util/params.h"

std::string company_param(const State& state, const nlohmann::json& params) {
  std::string c = json_text(params, "company");
  if (!c.empty()) return c;
  return state.companies.empty() ? std::string() : state.companies.front().code;
}

Result<std::string> plant_param(const State& state, const nlohmann::json& params) {
  std::string p = json_text(params, "plant");
  if (!p.empty()) return p;
  if (state.companies.empty()) {
    return Err(lang_text("Il mandante non ha società: indicare la divisione",
                         "The client has no company code: enter a plant"));
  }
  return state.companies.front().plant;
}
