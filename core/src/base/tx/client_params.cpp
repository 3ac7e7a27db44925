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
  const int32_t implied = year_of_date(implied_date);
  const JDoc* latest = nullptr;
  for (const JDoc& e : state.journal) {
    if (e.doc != doc || e.company != company || e.year > implied) continue;
    if (e.year == implied) return &e;
    if (latest == nullptr || e.year > latest->year) latest = &e;
  }
  return latest;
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
