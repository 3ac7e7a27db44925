// Every list is filled in a fixed order from constant tables and the caller's inputs alone, so
// the same inputs give the same seed; the CSRF token is the one deliberate exception.
#include "seed/base_seed.h"

#include <algorithm>
#include <cmath>

#include "model/accounts.h"
#include "model/format.h"
#include "platform/platform.h"
#include "seed/chart_of_accounts.h"
#include "util/dates.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

// One text in Italian and English. The rows below fill it by position, Italian first, so swapping
// the two fields would still compile and would exchange the languages everywhere.
struct Text2 {
  std::string_view it, en;
};

// The roles are a vector, which is why these rows live in a function-local static and not in a
// constexpr array like the other tables. The name is a single text for both languages; only the
// description is chosen by language.
struct SeedUserRow {
  std::string_view id, name;
  std::vector<std::string> roles;
  Text2 desc;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// `seed_base_client` copies the rows in this order into the client's user list.
const std::vector<SeedUserRow>& seed_users() {
  static const std::vector<SeedUserRow> rows = {
      {"STUDENT",
       both_langs("Studente / Student"),
       {"SAP_BR_GL_ACCOUNTANT", "SAP_BR_AP_ACCOUNTANT", "SAP_BR_AR_ACCOUNTANT",
        "SAP_BR_ASSET_ACCOUNTANT", "SAP_BR_OVERHEAD_ACCOUNTANT", "SAP_BR_PRODUCT_COST_CTRL",
        "SAP_BR_PURCHASER", "SAP_BR_WAREHOUSE_CLERK", "SAP_BR_INTERNAL_SALES_REP",
        "SAP_BR_PRODN_PLANNER", "SAP_BR_BUDGET_MANAGER", "SAP_BR_HR_ADMIN", "SAP_BR_CFO"},
       {"Tutti i ruoli business (consigliato per studiare)",
        "All business roles (recommended for study)"}},
      {"ADMIN",
       "Amministratore di sistema",
       {"SAP_ALL"},
       {"Tutte le autorizzazioni, gestione utenti", "All authorizations, user maintenance"}},
      {"GL_ACC",
       "Ottavia Pallastri",
       {"SAP_BR_GL_ACCOUNTANT"},
       {"Contabile generale", "General ledger accountant"}},
      {"AP_ACC",
       "Ermanno Ombretti",
       {"SAP_BR_AP_ACCOUNTANT"},
       {"Contabile fornitori", "Accounts payable accountant"}},
      {"AR_ACC",
       "Nives Vignoletti",
       {"SAP_BR_AR_ACCOUNTANT"},
       {"Contabile clienti", "Accounts receivable accountant"}},
      {"ASSET_ACC",
       "Tullio Tresoldi",
       {"SAP_BR_ASSET_ACCOUNTANT"},
       {"Contabile cespiti", "Asset accountant"}},
      {"CONTROLLER",
       "Fiorella Sarnelli",
       {"SAP_BR_OVERHEAD_ACCOUNTANT", "SAP_BR_PRODUCT_COST_CTRL"},
       {"Controller", "Controller"}},
      {"BUYER", "Corrado Fasolini", {"SAP_BR_PURCHASER"}, {"Buyer", "Purchaser"}},
      {"WAREHOUSE",
       "Ludovica Lunardelli",
       {"SAP_BR_WAREHOUSE_CLERK"},
       {"Magazziniere", "Warehouse clerk"}},
      {"SALES",
       "Amedeo Cardinetti",
       {"SAP_BR_INTERNAL_SALES_REP"},
       {"Addetto vendite", "Sales representative"}},
      {"PLANNER",
       "Tiziana Zanfretta",
       {"SAP_BR_PRODN_PLANNER"},
       {"Pianificatore produzione", "Production planner"}},
      {"BUDGET",
       "Gualtiero Righelli",
       {"SAP_BR_BUDGET_MANAGER"},
       {"Responsabile budget (PSM)", "Budget manager (PSM)"}},
      {"HR",
       "Benedetta Bortesi",
       {"SAP_BR_HR_ADMIN"},
       {"Amministrazione del personale", "HR administrator"}},
      {"CFO",
       "Vittorio Gualdrini",
       {"SAP_BR_CFO"},
       {"CFO – sola visualizzazione report", "CFO – display reports only"}},
      {"API_USER",
       "Utente integrazione",
       {"SAP_COM_API"},
       {"Utente di comunicazione per API OData/SOAP", "Communication user for OData/SOAP APIs"}},
  };
  return rows;
}

struct ProfitCenterRow {
  std::string_view id;
  Text2 name;
  std::string_view segment;
};
// The `pc` column of `kCostCenters` repeats these ids as plain text and no step here compares the
// two, so an id renamed here must be renamed there as well.
constexpr ProfitCenterRow kProfitCenters[] = {
    {"YB110", {"Prodotti industriali", "Industrial products"}, "1000"},
    {"YB120", {"Commercio e ricambi", "Trading and spare parts"}, "1000"},
    {"YB600", {"Servizi centrali", "Corporate services"}, "2000"},
    {kDefaultProfitCenter, {"Profit center fittizio", "Dummy profit center"}, "9000"},
};

// An id with a name in both languages: activity types and funds centers.
struct NamedRow {
  std::string_view id;
  Text2 name;
};
constexpr NamedRow kActTypes[] = {
    {"LAB", {"Ore manodopera", "Labor hours"}},
    {"MAC", {"Ore macchina", "Machine hours"}},
    {"MNT", {"Ore manutenzione", "Maintenance hours"}},
};

struct AssetClassRow {
  std::string_view id;
  Text2 text;
  std::string_view gl_acq, gl_dep;
  int64_t life_m;
};
constexpr AssetClassRow kAssetClasses[] = {
    {"3000", {"Impianti e macchinari", "Machinery and equipment"}, "16000000", "16010000", 120},
    {"3100", {"Mobili e arredi", "Furniture and fixtures"}, "16100000", "16110000", 96},
    {"3200", {"Hardware IT", "IT hardware"}, "16200000", "16210000", 60},
};

constexpr NamedRow kFundsCenters[] = {
    {"FC-ADM", {"Amministrazione", "Administration"}},
    {"FC-IT", {"Sistemi informativi", "Information systems"}},
    {"FC-COMM", {"Commerciale e marketing", "Sales and marketing"}},
};

// Only three cost centers carry a funds center, and only in a company with funds management.
struct CostCenterRow {
  // Appended to the company code to form the cost center's id: company 1010 and suffix PROD give
  // 1010PROD. The activity rates, the assessment's sender and receivers and the chart's 1101 cost
  // center build their ids the same way, so a suffix changed here must change in all of them.
  std::string_view suffix;
  Text2 name;
  std::string_view pc, cat, fc;
};
constexpr CostCenterRow kCostCenters[] = {
    {"1101", {"Amministrazione e finanza", "Finance and administration"}, "YB600", "4", "FC-ADM"},
    {"1102", {"Sistemi informativi", "IT"}, "YB600", "4", "FC-IT"},
    {"1201", {"Vendite", "Sales"}, "YB120", "3", ""},
    {"1202", {"Marketing", "Marketing"}, "YB120", "3", "FC-COMM"},
    {"1301", {"Acquisti", "Purchasing"}, "YB600", "4", ""},
    {"PROD", {"Produzione / centro di lavoro", "Production / work center"}, "YB110", "1", ""},
    {"1402", {"Manutenzione", "Maintenance"}, "YB110", "1", ""},
    {"1501", {"Servizi generali (facility)", "Facility services"}, "YB600", "4", ""},
};

// Planned activity prices, the same for both years and every company code.
struct ActRateRow {
  std::string_view cc_suffix, act;
  double rate;
};
// Each row must name a suffix from `kCostCenters` and an id from `kActTypes`; otherwise the price
// would belong to a cost center or an activity type the seed does not create.
constexpr ActRateRow kActRates[] = {
    {"PROD", "LAB", 45.0},
    {"PROD", "MAC", 80.0},
    {"1402", "MNT", 55.0},
};

struct ReceiverRow {
  std::string_view cc_suffix;
  double pct;
};
// The shares add up to 100 (50 + 20 + 15 + 15), so changing one means adjusting another. The
// sender, 1501, is not among the receivers.
constexpr ReceiverRow kFacilityReceivers[] = {
    {"PROD", 50}, {"1201", 20}, {"1101", 15}, {"1102", 15}};

// Rounds to three decimals, halves away from zero: 1.0659 becomes 1.066.
double round3(double x) { return std::round(x * 1000.0) / 1000.0; }

// The rates follow one formula of the month's distance from January of the year before today's,
// continued backwards for the years before it.
void add_exchange_rates(State& s, int32_t first_year, int32_t year) {
  for (int32_t y = first_year; y <= year; ++y) {
    for (int month = 1; month <= 12; ++month) {
      // Counts 1 for January of last year and 24 for December of this year; January of the year
      // before those gives 12 * -1 + 1 = -11. Because the count is relative to `year`, the same
      // calendar month gets other rates in a client seeded in another year.
      const double m = 12.0 * (y - year + 1) + month;
      // Each rate is dated the first of its month, and all twelve months of the current year are
      // filled, those after today included.
      const std::string date = date_text({y, month, 1});
      // For January of last year `m` is 1, so the dollar rate is 1.05 + 0.006 + 0.01 * sin(1.7),
      // about 1.0659, stored as 1.066.
      s.fx.push_back({"EUR", "USD", round3(1.05 + 0.006 * m + 0.01 * std::sin(1.7 * m)), date});
      s.fx.push_back({"EUR", "GBP", round3(0.85 + 0.002 * std::cos(0.9 * m)), date});
      s.fx.push_back({"EUR", "CHF", round3(0.94 + 0.003 * std::sin(0.5 * m)), date});
    }
  }
}

// Runs once for each company. Every id it builds carries the company code, so two companies with
// different codes never share a cost center, a rate or a cycle.
void add_company_organisation(State& s, const Company& c, Lang lang, int32_t first_year,
                              int32_t year) {
  for (const CostCenterRow& r : kCostCenters) {
    s.ccs.push_back(new_cost_center(c, r.suffix, lang_text(lang, r.name.it, r.name.en),
                                    std::string(r.pc), std::string(r.cat), r.fc));
  }
  // Both ends are included: with the shortest range, last year and this one, a company gets 2 * 3
  // = 6 rates.
  for (int32_t y = first_year; y <= year; ++y) {
    for (const ActRateRow& r : kActRates) {
      s.rates.push_back({c.code + std::string(r.cc_suffix), std::string(r.act), y, r.rate});
    }
  }
  Cycle cycle;
  cycle.id = fill("FAC{}", c.code);
  cycle.text = lang_text(lang, "Ripartizione servizi generali", "Facility assessment");
  cycle.sender = c.code + "1501";
  for (const ReceiverRow& r : kFacilityReceivers) {
    cycle.receivers.emplace_back(c.code + std::string(r.cc_suffix), r.pct);
  }
  s.cycles.push_back(std::move(cycle));
  // Year and month are packed into one number: for 2024 to 2025 the range runs from 202401 to
  // 202512, the same years that have activity and exchange rates.
  s.periods.push_back({c.code, first_year * 100 + 1, year * 100 + 12});
}

}  // namespace

// The description is resolved to one language here and stored as plain text, so the user does not
// keep the other one. Every user made this way starts with the same initial password.
User new_seed_user(Lang lang, std::string id, std::string name, std::vector<std::string> roles,
                   std::string_view desc_it, std::string_view desc_en) {
  User u;
  u.id = std::move(id);
  u.name = std::move(name);
  u.pwd = std::string(kInitialPassword);
  u.roles = std::move(roles);
  u.desc = lang_text(lang, desc_it, desc_en);
  return u;
}

CostCenter new_cost_center(const Company& company, std::string_view suffix, std::string name,
                           std::string pc, std::string cat, std::string_view fc) {
  CostCenter cc;
  cc.id = company.code + std::string(suffix);
  cc.name = std::move(name);
  cc.company = company.code;
  cc.pc = std::move(pc);
  cc.cat = std::move(cat);
  // Without funds management the argument is ignored and the field keeps its default, so callers
  // can pass the table's value for any company.
  if (company.fm_active) cc.fc = std::string(fc);
  return cc;
}

Result<std::string> new_csrf_token() {
  unsigned char bytes[8];
  // A failed random source ends in an error rather than in a token made from bytes that were never
  // filled.
  if (!platform::secure_random(bytes, sizeof bytes)) {
    return Err(lang_text("Impossibile generare il token CSRF: generatore casuale non disponibile",
                         "Cannot create the CSRF token: no secure random source"));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // The high half of the byte comes first: 0xa7 gives "a7", and the eight bytes give 16
    // characters. The bytes are unsigned, so the shifted value stays within 0 to 15 as an index.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Fills a local state and returns it only when every step has succeeded, so a caller gets a whole
// client or an error, never a partly filled one.
Result<State> seed_base_client(const std::string& client, const std::string& client_name,
                               const RecordList<Company>& companies, Lang lang,
                               const std::string& today, int32_t first_year) {
  const int32_t year = year_of_date(today);
  // Guarantees at least two years of data: seeding in 2025 with a first year of 2025 starts at
  // 2024, while 2020 is kept as given.
  first_year = std::min(first_year, year - 1);
  State s;
  s.version = kFileFormat;
  s.client = client;
  s.client_name = client_name;
  s.created = today;
  s.modules = {"FI", "CO", "MM", "SD", "PP", "PSM", "HCM", "GR"};
  s.companies = companies;

  for (const SeedUserRow& r : seed_users()) {
    s.users.push_back(
        new_seed_user(lang, std::string(r.id), std::string(r.name), r.roles, r.desc.it, r.desc.en));
  }

  // `front()` is undefined on an empty list, so a client without companies gets an empty code
  // here.
  const std::string first_code = companies.empty() ? std::string() : companies.front().code;
  // For company 1010 this passes 10101101, the id `add_company_organisation` later gives that
  // company's administration cost center.
  s.gl = coa_account_names(lang, fill("{}1101", first_code));

  for (const ProfitCenterRow& r : kProfitCenters) {
    s.pcs.push_back(
        {std::string(r.id), lang_text(lang, r.name.it, r.name.en), std::string(r.segment)});
  }
  for (const NamedRow& r : kActTypes) {
    s.acts.push_back({std::string(r.id), lang_text(lang, r.name.it, r.name.en), "H"});
  }
  for (const AssetClassRow& r : kAssetClasses) {
    s.asset_classes.push_back({std::string(r.id), lang_text(lang, r.text.it, r.text.en),
                               std::string(r.gl_acq), std::string(r.gl_dep), r.life_m});
  }
  // Created once for the client under the first company's code, whether or not that company has
  // funds management.
  for (const NamedRow& r : kFundsCenters) {
    s.fcs.push_back({std::string(r.id), lang_text(lang, r.name.it, r.name.en), first_code});
  }

  for (const Company& c : companies) add_company_organisation(s, c, lang, first_year, year);
  // Outside the company loop because the rates belong to the whole client; inside it, each further
  // company would add every rate again.
  add_exchange_rates(s, first_year, year);

  Result<std::string> token = new_csrf_token();
  // The token is the only step here that can fail; returning now discards everything filled so
  // far.
  if (!token) return Err(token.error());
  s.csrf = std::move(*token);
  return s;
}
