// The opening: what a company brings into a new system before its first day in it, entered
// through transactions dated the start date (budgets and plans 2 January of their year). It draws
// nothing from the generator, so the opening of every simulated client with the same dates is
// the same.
//
// The opening balances carry the value of the opening stock on the migration clearing account,
// against the credits of the initial stock entries, and the value of the assets acquired without
// a supplier on the asset-acquisition clearing account, against the credits of those
// acquisitions, so that both accounts end at zero once the opening is done.
#include <algorithm>
#include <iterator>

#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "seed/sim_run.h"
#include "util/dates.h"
#include "util/format.h"

namespace {

struct StockRow {
  std::string_view mat;
  double qty;
};
constexpr StockRow kOpeningStock[] = {{"RM101", 900}, {"RM102", 140}, {"RM103", 220},
                                      {"RM104", 300}, {"TG301", 260}, {"TG302", 90},
                                      {"FG201", 40},  {"FG202", 25}};

struct AssetRow {
  std::string_view cls, desc_it, desc_en, cc_suffix;
  double value;
};
// The even rows are bought from a supplier (F-90), the odd ones without one (ABZON).
constexpr AssetRow kOpeningAssets[] = {
    {"3000", "Linea di assemblaggio A", "Assembly line A", "PROD", 180000},
    {"3000", "Banco di collaudo", "Test bench", "PROD", 42000},
    {"3100", "Arredi uffici", "Office furniture", "1101", 18500},
    {"3200", "Server e storage", "Servers and storage", "1102", 26000},
    {"3200", "Notebook amministrazione", "Admin notebooks", "1101", 7200},
};
constexpr std::string_view kAssetSupplier = "10100006";

// What the acquisitions without a supplier credit to the asset-acquisition clearing account.
constexpr double acquired_without_supplier() {
  double sum = 0;
  for (size_t i = 1; i < std::size(kOpeningAssets); i += 2) sum += kOpeningAssets[i].value;
  return sum;
}

struct BudgetRow {
  std::string_view fc, ci;
  double amount;
};
constexpr BudgetRow kBudget[] = {
    {"FC-ADM", "SERVIZI", 60000},     {"FC-ADM", "BENI", 15000},
    {"FC-ADM", "GODIMENTO", 50000},   {"FC-ADM", "PERSONALE", 400000},
    {"FC-IT", "SERVIZI", 90000},      {"FC-IT", "BENI", 20000},
    {"FC-IT", "PERSONALE", 150000},   {"FC-COMM", "SERVIZI", 70000},
    {"FC-COMM", "PERSONALE", 150000}, {"FC-ADM", "AMMORT", 40000},
    {"FC-IT", "AMMORT", 40000},
};

struct PlanRow {
  std::string_view cc_suffix, gl;
  double amount;
};
constexpr PlanRow kCostPlans[] = {
    {"1101", "63000000", 48000}, {"1101", "61500000", 6000},  {"1102", "62000000", 60000},
    {"1202", "66000000", 30000}, {"1501", "63100000", 30000}, {"PROD", "51100000", 250000},
    {"1201", "65000000", 15000},
};

bool has_budget(const State& s, std::string_view fc, std::string_view ci, int32_t year) {
  for (const FmBudget& b : s.budget) {
    if (b.fc == fc && b.ci == ci && b.year == year) return true;
  }
  return false;
}

void opening_budget_and_plans(SimRun& run, int32_t year) {
  const std::string date = date_text({year, 1, 2});
  for (const BudgetRow& r : kBudget) {
    if (has_budget(run.state, r.fc, r.ci, year)) continue;
    (void)sim_tx(run, "BUDGET", date, "FMBB",
                 {{"fc", r.fc},
                  {"ci", r.ci},
                  {"year", year},
                  {"typ", "ORIG"},
                  {"amount", r.amount},
                  {"text", "Bilancio di previsione"}});
  }
  for (const PlanRow& r : kCostPlans) {
    (void)sim_tx(run, "CONTROLLER", date, "KP06",
                 {{"cc", run.company + std::string(r.cc_suffix)},
                  {"gl", r.gl},
                  {"year", year},
                  {"amount", r.amount}});
  }
}

}  // namespace

void run_opening(SimRun& run) {
  const std::string& start = run.start_date;
  double stock_value = 0;
  for (const StockRow& r : kOpeningStock) {
    const Material* m = find<Material>(run.state, r.mat);
    const double price = m != nullptr ? valuation_price(*m, run.company) : 0.0;
    (void)sim_tx(run, "SIMULATOR", start, "MIGO",
                 {{"mvt", "561"},
                  {"material", r.mat},
                  {"plant", run.plant},
                  {"sloc", "0001"},
                  {"qty", r.qty}});
    stock_value += r.qty * price;
  }
  stock_value = round_cents(stock_value);

  const double assets_value = acquired_without_supplier();
  nlohmann::json lines = nlohmann::json::array();
  lines.push_back({{"gl", "11001000"}, {"dc", "S"}, {"amt", 350000}});
  lines.push_back({{"gl", kMigrationClearing}, {"dc", "S"}, {"amt", stock_value}});
  lines.push_back({{"gl", kAssetAcquisitionClearing}, {"dc", "S"}, {"amt", assets_value}});
  lines.push_back({{"gl", "30000000"}, {"dc", "H"}, {"amt", 200000}});
  lines.push_back(
      {{"gl", "33000000"}, {"dc", "H"}, {"amt", round_cents(stock_value + assets_value + 150000)}});
  (void)sim_tx(
      run, "SIMULATOR", start, "FB50",
      {{"company", run.company},
       {"pdate", start},
       {"text", run.text("Saldi di apertura (migrazione)", "Opening balances (migration)")},
       {"lines", std::move(lines)}});

  for (size_t i = 0; i < std::size(kOpeningAssets); ++i) {
    const AssetRow& r = kOpeningAssets[i];
    Result<TxResult> made = sim_tx(run, "SIMULATOR", start, "AS01",
                                   {{"cls", r.cls},
                                    {"desc", run.text(r.desc_it, r.desc_en)},
                                    {"company", run.company},
                                    {"cc", run.company + std::string(r.cc_suffix)}});
    const std::string asset = first_link(made, "AS");
    if (i % 2 == 0) {
      (void)sim_tx(
          run, "SIMULATOR", start, "F-90",
          {{"asset", asset}, {"bp", kAssetSupplier}, {"amount", r.value}, {"pdate", start}});
    } else {
      (void)sim_tx(run, "SIMULATOR", start, "ABZON",
                   {{"asset", asset}, {"amount", r.value}, {"pdate", start}});
    }
  }

  // Every year the history touches has its budget and its plans, the years between the first
  // and today's as much as those two; 24 months touch three years at most.
  const int32_t last_year = year_of_date(run.today);
  for (int32_t y = std::max(year_of_date(start), last_year - 2); y <= last_year; ++y) {
    opening_budget_and_plans(run, y);
  }

  Result<TxResult> order = sim_tx(run, "CONTROLLER", start, "KO01",
                                  {{"text", run.text("Fiera MCE Milano", "MCE Milan trade fair")},
                                   {"company", run.company},
                                   {"settle_to", run.company + "1202"}});
  run.internal_order = first_link(order, "ORD");
}
