// The company default reads the client's first company, which is why it sits above util/.
#include "tx/client_params.h"

#include <limits>
#include <vector>

#include "model/lookups.h"
#include "model/references.h"
#include "util/dates.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

// The year part of a key: 0 when there is none, kNoYear when it is no year.
int32_t year_of_text(std::string_view text) {
  if (text.empty()) return 0;
  std::optional<int32_t> y = read_key_year(text);
  if (!y || *y < 0) return kNoYear;
  return *y;
}

// The year a document is found in: the key's, else the field's; refused when both are years and
// differ.
Result<int32_t> year_of(std::string_view key, std::string_view key_year,
                        const nlohmann::json& params) {
  const int32_t from_key = year_of_text(key_year);
  Result<int32_t> given = year_param(params);
  if (!given) return given;
  if (from_key > 0 && *given > 0 && from_key != *given) {
    return Err(fill(lang_text("{} indica l'esercizio {}, ma il campo Esercizio contiene {}",
                              "{} names fiscal year {}, but the fiscal year field holds {}"),
                    key, std::to_string(from_key), std::to_string(*given)));
  }
  return from_key != 0 ? from_key : *given;
}

// The company a document is found in: the key's, else the field's, else the first company; refused
// when the key and the field name two companies.
Result<std::string> company_of(const State& state, std::string_view key,
                               std::string_view key_company, const nlohmann::json& params) {
  const std::string given = json_text(params, "company");
  if (key_company.empty()) return given.empty() ? company_param(state, params) : given;
  if (!given.empty() && given != key_company) {
    return Err(fill(lang_text("{} indica la società {}, ma il campo Società contiene {}",
                              "{} names company code {}, but the company code field holds {}"),
                    key, key_company, given));
  }
  return std::string(key_company);
}

template <class Rec, class FindIn, class FindInOrBefore>
const Rec* in_named_year(int32_t year, std::string_view implied_date, FindIn in,
                         FindInOrBefore in_or_before) {
  if (year == kNoYear) return nullptr;
  if (year > 0) return in(year);
  return in_or_before(year_of_date(implied_date));
}

Result<const Asset*> find_asset_param(const State& state, const nlohmann::json& params) {
  Result<std::string> key = required_param(params, "asset", lang_text("Cespite", "Asset"));
  if (!key) return Err(key.error());
  const std::vector<std::string_view> parts = split_at(*key, '/');
  const bool keyed = parts.size() == 2;
  const std::string_view number = asset_number(keyed ? parts[1] : std::string_view(*key));
  Result<std::string> company = company_of(state, *key, keyed ? parts[0] : "", params);
  if (!company) return Err(company.error());
  const Asset* found = find_asset(state, *company, number);
  // Without a company anywhere the number names the asset of whichever company holds it.
  if (!found && !keyed && json_text(params, "company").empty()) {
    for (const Company& c : state.companies) {
      if ((found = find_asset(state, c.code, number))) break;
    }
  }
  if (found) return found;
  if (!keyed && json_text(params, "company").empty())
    return Err(fill(lang_text("Cespite {} non esiste", "Asset {} does not exist"), *key));
  // A company was named: the message names it, or says that it does not exist.
  return require_asset(state, *company, number);
}

}  // namespace

Result<int32_t> year_param(const nlohmann::json& params) {
  Result<int64_t> year = whole_number_param(params, "year");
  if (!year) return Err(year.error());
  if (*year < 0 || *year > std::numeric_limits<int32_t>::max()) return kNoYear;
  return static_cast<int32_t>(*year);
}

Result<EntryName> entry_name(const State& state, const nlohmann::json& params,
                             std::string_view key) {
  const std::vector<std::string_view> parts = split_at(key, '/');
  // "number", or "company/number" with the year after it; anything after the year is not read,
  // as the document display reads a key.
  const bool keyed = parts.size() >= 2;
  EntryName name;
  name.doc = keyed ? parts[1] : key;
  Result<std::string> company = company_of(state, key, keyed ? parts[0] : "", params);
  if (!company) return Err(company.error());
  name.company = std::move(*company);
  Result<int32_t> year = year_of(key, parts.size() >= 3 ? parts[2] : "", params);
  if (!year) return Err(year.error());
  name.year = *year;
  return name;
}

const JDoc* find_named_entry(const State& state, const EntryName& name,
                             std::string_view implied_date) {
  return in_named_year<JDoc>(
      name.year, implied_date,
      [&](int32_t y) { return find_doc(state, name.company, name.doc, y); },
      [&](int32_t y) { return find_doc_in_or_before(state, name.company, name.doc, y); });
}

Result<MatDocName> matdoc_name(const nlohmann::json& params, std::string_view key) {
  const std::vector<std::string_view> parts = split_at(key, '/');
  MatDocName name;
  name.id = parts[0];
  Result<int32_t> year = year_of(key, parts.size() >= 2 ? parts[1] : "", params);
  if (!year) return Err(year.error());
  name.year = *year;
  return name;
}

const MatDoc* find_named_matdoc(const State& state, const MatDocName& name,
                                std::string_view implied_date) {
  return in_named_year<MatDoc>(
      name.year, implied_date, [&](int32_t y) { return find_matdoc(state, name.id, y); },
      [&](int32_t y) { return find_matdoc_in_or_before(state, name.id, y); });
}

Result<const Asset*> asset_param(const State& state, const nlohmann::json& params) {
  return find_asset_param(state, params);
}
Result<Asset*> asset_param_mut(State& state, const nlohmann::json& params) {
  Result<const Asset*> found = find_asset_param(state, params);
  if (!found) return Err(found.error());
  return find_asset_mut(state, (*found)->company, (*found)->id);
}

std::string company_param(const State& state, const nlohmann::json& params) {
  std::string c = json_text(params, "company");
  if (!c.empty()) return c;
  return first_company_code(state);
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
