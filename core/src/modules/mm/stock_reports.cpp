/*
 * Builds two listings from the State without changing it: the stock on hand with its value, and
 * the items of the material documents. Both handlers read an optional material filter, fill a
 * ReportTable row by row and hand it to report_result. A column declared with kAdds is only a
 * candidate for a total. Whether it stays one is settled after the loop, because that depends on
 * the materials, units and companies of the rows that passed the filter.
 */
#include "mm/stock_reports.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mm/stock.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "model/valuation.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_mmbe(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  // An empty filter lists every material.
  const std::string only = json_text(params, "material");
  ReportTable t = new_report_table(lang_text("Panoramica stock", "Stock overview"),
                                   {{"mat", both_langs("Materiale/Material"), 's'},
                                    {"desc", both_langs("Descr./Description"), 's'},
                                    {"plant", both_langs("Div./Plant"), 's'},
                                    {"sloc", both_langs("Mag./SLoc"), 's'},
                                    {"qty", both_langs("Libero/Unrestricted"), 'n', kAdds},
                                    {"uom", same_text("UM"), 's'},
                                    {"price", both_langs("Prezzo/Price"), 'a'},
                                    {"ctrl", same_text("Ctrl"), 's'},
                                    {"value", both_langs("Valore/Value"), 'a', kAdds}});
  // Entries emptied by issues stay in the list; the overview shows what is there. Each row takes
  // its share of the company's stock value, so the rows add up to what inventory holds.
  // By the company of the plant: each company values its stock in its own currency.
  std::map<std::string, double> totals;
  // The loop runs by index because stock_record_value identifies the entry by its position in
  // state.stock.
  for (size_t i = 0; i < state.stock.size(); ++i) {
    const Stock& s = state.stock[i];
    // The absolute value keeps negative stock in the list: -2 is shown, while a remainder such as
    // 0.00005 counts as empty.
    if (std::fabs(s.qty) <= 0.0001) continue;
    if (!only.empty() && s.mat != only) continue;
    // An entry whose material the lookup refuses ends the whole report with that error, so no
    // total appears that silently lacks a row.
    Result<const Material*> m = require<Material>(state, s.mat);
    if (!m) return Err(m.error());
    const std::string company = plant_company(state, s.plant);
    // The value is not worked out from the price column, so quantity times the price shown can
    // differ slightly from it.
    const double value = stock_record_value(state, i);
    // The first row of a company creates its key even when the value is 0, so the size of totals
    // is the number of companies with a listed row.
    totals[company] += value;
    t.rows.push_back({{"ctrl", (*m)->price_ctrl},
                      {"desc", (*m)->desc},
                      {"mat", s.mat},
                      {"plant", s.plant},
                      {"price", valuation_price(**m, company)},
                      {"qty", s.qty},
                      {"sloc", s.sloc},
                      {"uom", (*m)->uom},
                      {"value", value}});
  }
  auto line = [](const std::string& company, const std::string& amount) {
    return fill(
        lang_text("Valore stock {} = Σ quantità × prezzo (standard S o medio mobile V) = {}",
                  "Stock value {} = Σ quantity × price (standard S or moving average V) = {}"),
        company, amount);
  };
  // Quantities add up in one unit, values in one company's currency.
  adds_within_one(t, "uom", {"qty"});
  // Only listed rows count here: a filter that leaves the stock of one company keeps the total,
  // even when the State holds stock of several.
  if (totals.size() > 1) take_off_adds(t, {"value"});
  std::vector<std::string> calc = company_totals(state, totals, line);
  // Without any company line the report still shows the formula, with a total of 0.
  if (calc.empty()) {
    calc.push_back(fill(lang_text("Valore stock = Σ quantità × prezzo (standard S o medio mobile "
                                  "V) = {}",
                                  "Stock value = Σ quantity × price (standard S or moving average "
                                  "V) = {}"),
                        format_amount(0)));
  }
  return report_result(std::move(t), std::move(calc));
}

namespace {
// What a material document item refers to, in the order a reader looks for it.
const std::string& item_reference(const MdItem& it) {
  // The first filled field wins, so an item with both po and order set shows po. The loop goes
  // over pointers to avoid copying the strings.
  for (const std::string* ref : {&it.po, &it.order, &it.dlv}) {
    if (!ref->empty()) return *ref;
  }
  // Returned even when empty, so an item with none of the four fields gets a blank reference and
  // no error. The result refers into the item and must not outlive it.
  return it.cc;
}
}  // namespace

// Unlike tx_mmbe, this looks up no material master record: a filter that matches no item gives an
// empty table, not an error.
Result<TxResult> tx_mb51(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  const std::string only = json_text(params, "material");
  ReportTable t =
      new_report_table(lang_text("Documenti materiale (MB51)", "Material documents (MB51)"),
                       {{"md", both_langs("Doc. mat./Mat. doc"), 's'},
                        {"date", both_langs("Data/Date"), 'd'},
                        {"mvt", both_langs("Mov./Mvt"), 's'},
                        {"mat", both_langs("Materiale/Material"), 's'},
                        {"plant", both_langs("Div./Plant"), 's'},
                        {"sloc", both_langs("Mag./SLoc"), 's'},
                        {"qty", both_langs("Qtà/Qty"), 'n', kAdds},
                        {"amt", both_langs("Valore/Value"), 'a', kAdds},
                        {"ref", both_langs("Rif./Ref"), 's'},
                        {"fi", both_langs("Doc. FI/FI doc"), 's'}});
  // The views point into the items of the State, which stays unchanged during the report. As a set
  // it holds each plant once, so the company is looked up per plant and not per item.
  std::set<std::string_view> plants;
  // Documents run from the end of the list to its start, while the items inside a document keep
  // their own order.
  for (auto md = state.matdocs.rbegin(); md != state.matdocs.rend(); ++md) {
    for (const MdItem& it : md->items) {
      // The filter works on items, so a document with several materials may appear with only some
      // of its items. Plants are collected after it, so skipped items have no say in whether
      // amounts can be totalled.
      if (!only.empty() && it.mat != only) continue;
      plants.insert(it.plant);
      t.rows.push_back({{"amt", it.amt},
                        {"date", md->date},
                        {"fi", fi_doc_key(*md)},
                        {"mat", it.mat},
                        {"md", matdoc_key(*md)},
                        {"mvt", md->mvt},
                        {"plant", it.plant},
                        {"qty", it.qty},
                        {"ref", item_reference(it)},
                        {"sloc", it.sloc}});
    }
  }
  // Movements of one material add up to its stock change, and their values to that of one
  // company's inventory.
  adds_within_one(t, "mat", {"qty"});
  // Two plants of one company collapse into one entry here and keep the amount total; plants of
  // two companies give two entries and lose it.
  std::set<std::string> companies;
  for (std::string_view plant : plants) companies.insert(plant_company(state, plant));
  if (companies.size() > 1) take_off_adds(t, {"amt"});
  return report_result(std::move(t), {});
}
