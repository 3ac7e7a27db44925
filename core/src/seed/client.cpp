// The wizard's parameters are read once into ClientParams, with every default and normalisation
// applied; the modes then only extend the base seed. The language of the calling thread is read
// once, at the start, and fixes the language of every text the new client holds.
#include "seed/client.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "seed/base_seed.h"
#include "seed/csv_import.h"
#include "seed/simulation.h"
#include "tx/runner.h"
#include "util/dates.h"
#include "util/hash.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

constexpr std::string_view kDefaultCompanyName = "Vantrel Lab Italia S.r.l.";

// A flag that is on unless the request names it.
bool flag_or_on(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object() || !params.contains(key)) return true;
  return json_flag(params, key);
}

bool is_three_digits(const std::string& s) {
  return s.size() == 3 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The standard rate of every country the wizard offers; any other country gets 21 %.
double vat_rate_of(const std::string& country) {
  if (country == "IT") return 0.22;
  if (country == "DE") return 0.19;
  if (country == "FR") return 0.20;
  if (country == "ES") return 0.21;
  if (country == "GB") return 0.20;
  if (country == "US") return 0.0;
  return 0.21;
}

// The number of months of a simulated history: a whole number from 1 to 24, as a number or as
// the text a form field sends; 6 when the request names none. Anything else is refused rather
// than read as some other length, which the student would only find in the history itself.
Result<int64_t> months_param(const nlohmann::json& params) {
  // A field given blank names no length, and is refused as one outside the range.
  Result<int64_t> m = whole_number_param(params, "months", has_param(params, "months") ? 0 : 6);
  if (!m || *m < 1 || *m > 24) {
    return Err(lang_text("Il numero di mesi deve essere un intero da 1 a 24",
                         "The number of months must be a whole number from 1 to 24"));
  }
  return *m;
}

int volume_factor(const std::string& volume) {
  if (volume == "S") return 1;
  if (volume == "L") return 4;
  return 2;
}

Company company_code(std::string code, std::string name, std::string country, std::string city,
                     std::string curr, bool fm_active, double vat_rate) {
  Company c;
  c.code = std::move(code);
  c.name = std::move(name);
  c.country = std::move(country);
  c.city = std::move(city);
  c.curr = std::move(curr);
  c.plant = c.sorg = c.porg = c.code;
  c.fm_active = fm_active;
  c.vat_rate = vat_rate;
  return c;
}

Company group_company(const Company& first) {
  const std::vector<std::string> words = utf8_split_white(first.name);
  return company_code(first.code == "1710" ? "1010" : "1710",
                      fill("{} US Inc.", words.empty() ? std::string("Group") : words.front()),
                      "US", "Chicago", "USD", false, 0.0);
}

}  // namespace

Result<ClientParams> read_client_params(const nlohmann::json& params) {
  // The client's and its company's names are kept as typed; the CSV files are read row by row
  // by the import, which reports a row of theirs on its own.
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) {
      if (key == "csv") continue;
      if (Result<void> texts = check_xml_texts(value, key); !texts) return Err(texts.error());
    }
  }
  ClientParams p;
  p.client = text_param(params, "client", "100");
  if (!is_three_digits(p.client)) {
    return Err(lang_text("Il client deve essere di 3 cifre (es. 200)",
                         "Client must be 3 digits (e.g. 200)"));
  }
  std::string code = utf8_upper(text_param(params, "company_code", "1010"));
  if (utf8_length(code) != 4) {
    return Err(lang_text("Il codice società deve avere 4 caratteri",
                         "Company code must have 4 characters"));
  }
  // Entries are referred to as "company/number" (links, the document display's path): a code
  // with a slash in it could never be told apart from its numbers.
  if (code.find('/') != std::string::npos) {
    return Err(lang_text("Il codice società non può contenere \"/\"",
                         "Company code cannot contain \"/\""));
  }
  std::string country = utf8_upper(text_param(params, "country", "IT"));
  const double vat = vat_rate_of(country);
  p.companies.push_back(company_code(
      std::move(code), text_param(params, "company_name", kDefaultCompanyName), std::move(country),
      text_param(params, "city", "Roma"), utf8_upper(text_param(params, "currency", "EUR")),
      flag_or_on(params, "fm_active"), vat));
  if (flag_or_on(params, "group")) p.companies.push_back(group_company(p.companies.front()));

  p.client_name = text_param(params, "client_name", fill("Zelbo {}", p.client));
  p.mode = text_param(params, "mode", "sim");
  // Only a simulation has a length; the other modes never read it.
  if (p.mode == "sim") {
    Result<int64_t> months = months_param(params);
    if (!months) return Err(months.error());
    p.months = *months;
  }
  p.volume = volume_factor(utf8_upper(text_param(params, "volume", "M")));
  Result<int64_t> seed = whole_number_param(params, "seed");
  if (!seed) return Err(seed.error());
  p.sim_seed = fnv1a64(p.client) ^ static_cast<uint64_t>(*seed);
  return p;
}

Result<State> create_client(const nlohmann::json& params, const std::string& today) {
  const Lang lang = current_lang();
  Result<ClientParams> p = read_client_params(params);
  if (!p) return Err(p.error());
  const int32_t year = year_of_date(today);
  const bool sim = p->mode == "sim";
  // A history of up to 24 months may start two years before today's; its first months need
  // open periods, rates and prices as much as the last ones.
  const int32_t first_year = sim ? year_of_date(sim_start_date(today, p->months)) : year - 1;
  Result<State> s =
      seed_base_client(p->client, p->client_name, p->companies, lang, today, first_year);
  if (!s) return s;
  if (sim) {
    simulate_activity(*s, today, p->months, p->volume, p->sim_seed, lang);
  } else if (p->mode == "import") {
    const nlohmann::json no_csv = nlohmann::json::object();
    const nlohmann::json* csv = &no_csv;
    if (params.is_object()) {
      if (auto it = params.find("csv"); it != params.end()) csv = &*it;
    }
    (void)import_csv_client(*s, *csv, today);
    // Creation records the import once more in its own name: the import's entry, repeated.
    const LogEntry entry = s->log.back();
    append_log(*s, entry.ts, entry.user, entry.tx, {entry.msg, entry.msg_en});
  }
  // The import ran rows of outside numbers through the system's own road, which keeps what a
  // row changed; a client that could not be read back is not created at all.
  if (Result<void> storable = refuse_unstorable(*s); !storable) return Err(storable.error());
  return s;
}
