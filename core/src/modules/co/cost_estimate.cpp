/*
 * Adds up what one unit of a material costs and, on release, makes that figure the standard price
 * and posts the change in stock value. cost_estimate returns the table, the explanation lines and
 * the unit cost; tx_ck11n either shows them or goes on to post. The order of a release matters:
 * stock is valued at the old and new prices and posted first, and the material's std is
 * overwritten last. Activity prices are those of today's year in both cases.
 */
#include "co/cost_estimate.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/calculations.h"
#include "engine/posting.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/valuation.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

Result<CostEstimate> cost_estimate(const State& state, std::string_view material, int32_t year) {
  Result<const Material*> found = require<Material>(state, material);
  if (!found) return Err(found.error());
  const Material& m = **found;
  const Bom* bom = find_bom(state, m.id);
  if (!bom) {
    return Err(
        fill(lang_text("Nessuna distinta base per {} (CS01)", "No BOM for {} (CS01)"), m.id));
  }
  CostEstimate est;
  est.table = new_report_table(
      fill(lang_text("Stima costi {} - {}", "Cost estimate {} - {}"), m.id, m.desc),
      {{"cat", both_langs("Cat./Category"), 's'},
       {"res", both_langs("Risorsa/Resource"), 's'},
       {"qty", both_langs("Qtà/Qty"), 'n'},
       {"price", both_langs("Prezzo/Price"), 'a'},
       {"value", both_langs("Valore/Value"), 'a', kAdds}});
  // Collects the values as rounded on the rows, so the total agrees with what the table shows: two
  // components worth 0.333 each count as 0.33 + 0.33 = 0.66, not 0.67.
  double sum = 0;
  // Components are valued as the plant of the bill of materials holds them.
  const std::string company = plant_company(state, bom->plant);
  for (const BomComp& c : bom->comps) {
    Result<const Material*> comp = require<Material>(state, c.mat);
    if (!comp) return Err(comp.error());
    const double price = valuation_price(**comp, company);
    const double value = round_cents(c.qty * price);
    est.table.rows.push_back({{"cat", "M"},
                              {"res", fill("{} {}", c.mat, (*comp)->desc)},
                              {"qty", c.qty},
                              {"price", price},
                              {"value", value}});
    est.calc.push_back(fill(lang_text("Materiale {}: {} × {} = {}", "Material {}: {} × {} = {}"),
                            c.mat, plain_number(c.qty), format_amount(price),
                            format_amount(value)));
    sum += value;
  }
  if (const Routing* routing = find_routing(state, m.id)) {
    for (const RtOp& op : routing->ops) {
      // A rate of 0 is not an error here, unlike in KB21N: an operation without a planned price
      // still gets its row, with value 0, and adds nothing to the sum.
      const double price = activity_rate(state.rates, op.cc, op.act, year);
      const double value = round_cents(op.hrs * price);
      est.table.rows.push_back({{"cat", "E"},
                                {"res", fill("{} {}/{}", op.op, op.cc, op.act)},
                                {"qty", op.hrs},
                                {"price", price},
                                {"value", value}});
      est.calc.push_back(fill(lang_text("Attività op. {} {}: {} h × tariffa {} = {}",
                                        "Activity op. {} {}: {} h × rate {} = {}"),
                              op.op, op.act, plain_number(op.hrs), format_amount(price),
                              format_amount(value)));
      sum += value;
    }
  }
  // Taken on materials and activities together, before the overhead itself is added: a sum of
  // 123.45 gives 6.1725, rounded to 6.17, and a unit cost of 129.62.
  const double overhead = round_cents(0.05 * sum);
  est.table.rows.push_back(
      {{"cat", "G"},
       {"res", lang_text("Costi generali 5% (scheda di calcolo)", "Overhead 5% (costing sheet)")},
       {"qty", 1},
       {"price", overhead},
       {"value", overhead}});
  est.calc.push_back(fill(lang_text("Costi generali = 5% × {} = {}", "Overhead = 5% × {} = {}"),
                          format_amount(sum), format_amount(overhead)));
  est.unit_cost = round_cents(sum + overhead);
  est.calc.push_back(fill(lang_text("Costo standard unitario = {}", "Unit standard cost = {}"),
                          format_amount(est.unit_cost)));
  return est;
}

Result<TxResult> tx_ck11n(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id = required_param(params, "material", lang_text("Materiale", "Material"));
  if (!id) return Err(id.error());
  Result<CostEstimate> est = cost_estimate(state, *id, year_of_date(ctx.today));
  if (!est) return Err(est.error());
  const double new_price = est->unit_cost;
  // Dereferenced without a test because cost_estimate has already returned an error for a material
  // that does not exist.
  const Material& material = **require<Material>(std::as_const(state), *id);
  // A copy of the price before the release, needed for the revaluation and its explanation; the
  // record itself gets the new price at the end.
  const double old_price = material.std;

  // Without the release flag the handler stops here, having only read State, and shows the new
  // cost beside the current standard.
  if (!json_flag(params, "release")) {
    TxResult r = new_tx_result(fill(lang_text("Costo calcolato {} (standard attuale {})",
                                              "Calculated cost {} (current standard {})"),
                                    format_amount(new_price), format_amount(old_price)));
    r.type = 'I';
    r.main = std::move(est->table);
    return with_calc(std::move(r), std::move(est->calc));
  }

  TxResult r = new_tx_result(fill(lang_text("Stima rilasciata: nuovo prezzo standard {} = {}",
                                            "Cost estimate released: new standard price {} = {}"),
                                  *id, format_amount(new_price)));
  r.main = std::move(est->table);
  r.calc = std::move(est->calc);
  // A material not valued at standard price skips the postings, but its std is still replaced
  // after this block.
  if (at_standard_price(material)) {
    const std::string account = inventory_account(material.vclass);
    // Each company's stock is revalued from the value it holds at the old price to the one at the
    // new price, both rounded over the whole stock as every movement values it.
    std::set<std::string> done;
    for (const Company& c : state.companies) {
      // A company code listed twice is handled once; otherwise the same stock would be revalued
      // twice.
      if (!done.insert(c.code).second) continue;
      const double qty = company_stock(state, *id, c.code);
      // Valuing the whole stock twice can differ from quantity times price difference. For 0.4
      // units going from 10.33 to 10.34, the values are 4.13 and 4.14, so 0.01 is posted, while
      // 0.4 × 0.01 would round to nothing. The outer rounding clears the residue of the
      // subtraction, which could otherwise push a one-cent difference below the limit that
      // follows.
      const double reval = round_cents(round_cents(qty * new_price) - round_cents(qty * old_price));
      if (std::fabs(reval) < 0.01) continue;
      JDoc e;
      e.company = c.code;
      e.typ = "PR";
      e.src = "CK24";
      e.pdate = ctx.today;
      e.text = fill("CK24 {}", *id);
      e.user = ctx.user;
      // The sign of reval picks the sides: a higher price debits inventory and credits the offset,
      // a lower one does the reverse. The two lines always cancel.
      Line stock = empty_line();
      stock.gl = account;
      stock.amt = reval;
      stock.material = *id;
      stock.plant = c.plant;
      Line offset = empty_line();
      offset.gl = kStockRevaluation;
      offset.amt = -reval;
      offset.material = *id;
      offset.plant = c.plant;
      e.lines = {std::move(stock), std::move(offset)};
      Result<std::string> doc = post_document(state, std::move(e));
      if (!doc) return Err(doc.error());
      // The link must be taken before the next company posts, because it reads the last journal
      // entry. Each company revalued adds its own link and explanation line to the same result.
      r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
      r.calc.push_back(fill(lang_text("Rivalutazione stock {}: {} × ({} − {}) = {}",
                                      "Stock revaluation {}: {} × ({} − {}) = {}"),
                            c.plant, plain_number(qty), format_amount(new_price),
                            format_amount(old_price), format_amount(reval)));
    }
  }
  (*require_mut<Material>(state, *id))->std = new_price;
  return r;
}
