/*
 * Saves a bill of materials or a routing from the entered parameters. Each handler fills a local
 * record while it checks the header material, then the lines in turn, then the plant, and returns
 * at the first error. The State's lists are changed only after the last check, by erasing the
 * material's old record and appending the new one, so a refused call leaves them as they were.
 */
#include "pp/master_data.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// The operation number of the n-th line (from 1) that names none: 10 times its position, four
// digits, so that "0010", "0020", ... sort as the routing runs.
std::string default_op(size_t position) {
  // The format sets a minimum width, not a limit: position 3 gives "0030", position 1000 gives
  // "10000". The buffer has room for the 20 digits of the largest 64-bit size_t and the
  // terminator.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04zu", position * 10);
  return buf;
}

}  // namespace

Result<TxResult> tx_cs01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> mat = required_param(params, "mat", lang_text("Materiale", "Material"));
  if (!mat) return Err(mat.error());
  Result<const Material*> header = require<Material>(std::as_const(state), *mat);
  if (!header) return Err(header.error());
  // Only the header is limited by material type; a component just has to exist.
  if ((*header)->mtype != "FERT" && (*header)->mtype != "HALB") {
    return Err(lang_text("La distinta base si crea per prodotti finiti o semilavorati",
                         "BOMs are created for finished or semi-finished products"));
  }
  Bom bom;
  bom.mat = *mat;
  // Lines are taken in the order entered. The same component on two lines stays two entries, as
  // nothing merges them.
  for (const nlohmann::json& line : lines_param(params, "comps")) {
    Result<std::string> comp = required_param(line, "mat", lang_text("Componente", "Component"));
    if (!comp) return Err(comp.error());
    // The lookup serves only as an existence check; the record keeps the material's id, not a
    // pointer into the State.
    if (Result<const Material*> m = require<Material>(std::as_const(state), *comp); !m) {
      return Err(m.error());
    }
    // Only the header itself is refused: a component's own bill of materials is not followed, so
    // a loop through two levels is the modeller's to avoid.
    if (*comp == *mat) {
      return Err(lang_text("Ricorsività: il componente non può essere il materiale stesso",
                           "Recursion: component cannot be the header material"));
    }
    // The last argument is the line's position counted from 1. The size gives it because each
    // earlier line either added one component or ended the call: on the third line two are stored,
    // so it is 3.
    Result<double> qty = line_number_param(line, "qty", bom.comps.size() + 1);
    if (!qty) return Err(qty.error());
    bom.comps.push_back({std::move(*comp), *qty});
  }
  if (bom.comps.empty()) {
    return Err(lang_text("Inserire almeno un componente", "Enter at least one component"));
  }
  Result<std::string> plant = plant_param(state, params);
  if (!plant) return Err(plant.error());
  bom.plant = std::move(*plant);

  // Taken now because bom is moved into the State before the message is built.
  const size_t count = bom.comps.size();
  // Erasing must come before the append: afterwards the condition would also match the new record,
  // and bom.mat would already have been moved from.
  erase_if(state.boms, [&](const Bom& b) { return b.mat == bom.mat; });
  state.boms.push_back(std::move(bom));
  return new_tx_result(fill(
      count_text(count, "Distinta base per {} salvata ({} componente)",
                 "BOM for {} saved ({} component)", "Distinta base per {} salvata ({} componenti)",
                 "BOM for {} saved ({} components)"),
      *mat, std::to_string(count)));
}

// Follows the same path as tx_cs01, but accepts a material of any type. The cost center of each
// operation must exist, while the activity type only has to be filled in and is not looked up.
Result<TxResult> tx_ca01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> mat = required_param(params, "mat", lang_text("Materiale", "Material"));
  if (!mat) return Err(mat.error());
  if (Result<const Material*> m = require<Material>(std::as_const(state), *mat); !m) {
    return Err(m.error());
  }
  Routing routing;
  routing.mat = *mat;
  const std::vector<nlohmann::json> lines = lines_param(params, "ops");
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& line = lines[i];
    Result<std::string> cc = required_param(
        line, "cc", lang_text("Centro di lavoro / CdC", "Work center / cost center"));
    if (!cc) return Err(cc.error());
    if (Result<const CostCenter*> c = require<CostCenter>(std::as_const(state), *cc); !c) {
      return Err(c.error());
    }
    RtOp op;
    op.op = text_param(line, "op", default_op(i + 1));
    op.text = json_text(line, "text");
    // Moved only after the lookup above, which still needs the string.
    op.cc = std::move(*cc);
    Result<std::string> act =
        required_param(line, "act", lang_text("Tipo attività", "Activity type"));
    if (!act) return Err(act.error());
    op.act = std::move(*act);
    Result<double> hrs = line_number_param(line, "hrs", i + 1);
    if (!hrs) return Err(hrs.error());
    op.hrs = *hrs;
    routing.ops.push_back(std::move(op));
  }
  Result<std::string> plant = plant_param(state, params);
  if (!plant) return Err(plant.error());
  routing.plant = std::move(*plant);

  const size_t count = routing.ops.size();
  // As with the bill of materials, the old record goes first, while routing.mat is still intact.
  erase_if(state.routings, [&](const Routing& r) { return r.mat == routing.mat; });
  state.routings.push_back(std::move(routing));
  return new_tx_result(fill(count_text(count, "Ciclo di lavoro per {} salvato ({} operazione)",
                                       "Routing for {} saved ({} operation)",
                                       "Ciclo di lavoro per {} salvato ({} operazioni)",
                                       "Routing for {} saved ({} operations)"),
                            *mat, std::to_string(count)));
}
