// The company default reads the client's first company, which is why it sits above util/.
#include "tx/client_params.h"

#include "model/lookups.h"
#include "util/dates.h"
#include "util/lang.h"
#include "util/params.h"

const JDoc* entry_param(const State& state, std::string_view company, std::string_view doc,
                        const nlohmann::json& params, std::string_view implied_date) {
  const int32_t given = whole_param(params, "year", 0);
  if (given > 0) return find_doc(state, company, doc, given);
  return find_doc_in_or_before(state, company, doc, year_of_date(implied_date));
}

const MatDoc* matdoc_param(const State& state, std::string_view id, const nlohmann::json& params,
                           std::string_view implied_date) {
  const int32_t given = whole_param(params, "year", 0);
  if (given > 0) return find_matdoc(state, id, given);
  return find_matdoc_in_or_before(state, id, year_of_date(implied_date));
}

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
