#include "mm/materials.h"

#include <nlohmann/json.hpp>

#include "engine/numbers.h"
#include "mm/stock.h"
#include "model/lookups.h"
#include "model/state.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

struct MaterialType {
  std::string_view mtype, prefix, vclass, price_ctrl;
};

// In the order they are checked; the valuation class decides the inventory account. The prefixes
// and their ranges' start (101) are also those that a client's load raises (engine/numbers.cpp).
constexpr MaterialType kTypes[] = {
    {"ROH", "RM", "3000", "V"},
    {"HALB", "SG", "7900", "S"},
    {"FERT", "FG", "7920", "S"},
    {"HAWA", "TG", "3100", "V"},
};

const MaterialType* material_type(std::string_view mtype) {
  for (const MaterialType& t : kTypes) {
    if (t.mtype == mtype) return &t;
  }
  return nullptr;
}

// The next number of the type's range that no material holds yet.
std::string next_material_id(State& state, const MaterialType& type) {
  const std::string key = fill("MAT/{}", type.prefix);
  for (;;) {
    std::string id = fill("{}{}", type.prefix, next_number(state, key, 101));
    if (find<Material>(state, id) == nullptr) return id;
  }
}

}  // namespace

Result<TxResult> tx_mm01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string mtype = utf8_upper(json_text(params, "mtype"));
  const MaterialType* type = material_type(mtype);
  if (type == nullptr) {
    return Err(lang_text(
        "Tipo materiale: ROH (materia prima), HALB (semilavorato), FERT (prodotto finito), HAWA "
        "(merce)",
        "Material type: ROH (raw), HALB (semi-finished), FERT (finished), HAWA (trading goods)"));
  }
  std::string id = utf8_upper(json_text(params, "id"));
  if (!id.empty() && find<Material>(state, id) != nullptr) {
    return Err(fill(lang_text("Materiale {} esiste già", "Material {} already exists"), id));
  }
  Result<std::string> desc =
      required_param(params, "desc", lang_text("Descrizione", "Description"));
  if (!desc) return Err(desc.error());
  // Stock is valued at the standard price or at the moving average price, nothing else.
  std::string price_ctrl = utf8_upper(text_param(params, "price_ctrl", type->price_ctrl));
  if (price_ctrl != "S" && price_ctrl != "V") {
    return Err(lang_text("Controllo prezzo: S (prezzo standard) o V (prezzo medio mobile)",
                         "Price control: S (standard price) or V (moving average price)"));
  }
  Result<double> price = number_param(params, "price");
  if (!price) return Err(price.error());
  Result<double> sales = number_param(params, "sales");
  if (!sales) return Err(sales.error());
  // Stock is valued at the price, so a price below 0 would credit inventory for stock received.
  if (*price < 0 || *sales < 0) {
    return Err(lang_text("Il prezzo non può essere negativo", "A price cannot be negative"));
  }
  // Drawn only once nothing can fail, so that a refused request leaves the range as it was
  // under either runner.
  if (id.empty()) id = next_material_id(state, *type);

  Material m;
  m.id = id;
  m.desc = std::move(*desc);
  m.mtype = mtype;
  m.uom = utf8_upper(text_param(params, "uom", "PC"));
  m.price_ctrl = std::move(price_ctrl);
  m.std = m.map = round_cents(*price);
  m.sales = round_cents(*sales);
  m.vclass = type->vclass;
  m.pc = text_param(params, "pc", "YB110");
  m.group = json_text(params, "group");

  const std::string standard_text =
      m.price_ctrl == "S"
          ? lang_text("prezzo standard fisso, le differenze vanno a differenze prezzo",
                      "fixed standard price, differences go to price differences")
          : lang_text("prezzo medio mobile, ricalcolato a ogni entrata merci",
                      "moving average price, recalculated at each goods receipt");
  std::vector<std::string> calc{
      fill(lang_text("Tipo {} → classe di valorizzazione {} → conto magazzino {} (determinazione "
                     "conti OBYC, chiave BSX)",
                     "Type {} → valuation class {} → inventory account {} (account determination "
                     "OBYC, key BSX)"),
           m.mtype, m.vclass, inventory_account(m.vclass)),
      fill(lang_text("Controllo prezzo {}: {}", "Price control {}: {}"), m.price_ctrl,
           standard_text)};
  raise_counter_for(state, m);
  state.materials.push_back(std::move(m));

  TxResult r = new_tx_result(fill(lang_text("Materiale {} creato", "Material {} created"), id));
  r = with_doc_link(std::move(r), "MAT", id);
  return with_calc(std::move(r), std::move(calc));
}
