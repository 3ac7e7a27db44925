/*
 * Creates cost centers and activity types by appending records to state.ccs and state.acts. Both
 * handlers take the id, upper-case it, refuse one that is already there, check the remaining
 * fields and append the record as their last change, so a refusal leaves the lists as they were. A
 * cost center needs an existing profit center and company, while an activity type refers to no
 * other record.
 */
#include "co/cost_centers.h"

#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

Result<TxResult> tx_ks01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> raw_id =
      required_param(params, "id", lang_text("Centro di costo", "Cost center"));
  if (!raw_id) return Err(raw_id.error());
  const std::string id = utf8_upper(*raw_id);
  // Compared after upper-casing, so k100 is refused when K100 exists.
  if (find<CostCenter>(std::as_const(state), id) != nullptr)
    return Err(
        fill(lang_text("Centro di costo {} esiste già", "Cost center {} already exists"), id));
  Result<std::string> pc = required_param(params, "pc", same_text("Profit center"));
  if (!pc) return Err(pc.error());
  // tx_ko01 copies this profit center into the orders that settle to the cost center, so an
  // unknown one would spread to them.
  if (Result<const ProfitCenter*> found = require<ProfitCenter>(std::as_const(state), *pc);
      !found) {
    return Err(found.error());
  }
  std::string company = company_param(state, params);
  // A cost center of a company the client does not hold would take any company's postings.
  if (Result<const Company*> co = require<Company>(std::as_const(state), company); !co)
    return Err(co.error());
  Result<std::string> name = required_param(params, "name", lang_text("Nome", "Name"));
  if (!name) return Err(name.error());

  CostCenter cc;
  cc.id = id;
  cc.name = *name;
  // KB21N and KSU5 take the company of their entries from the sender's record, so this choice
  // decides whose journal they post to.
  cc.company = std::move(company);
  cc.pc = *pc;
  // The category falls back to "4" when none is entered; resp and fc may stay empty and are stored
  // without a lookup.
  cc.cat = text_param(params, "cat", "4");
  cc.resp = json_text(params, "resp");
  cc.fc = json_text(params, "fc");
  state.ccs.push_back(std::move(cc));

  return with_calc(
      new_tx_result(fill(lang_text("Centro di costo {} creato", "Cost center {} created"), id)),
      {lang_text("Il centro di costo è assegnato a un profit center: ogni costo registrato sul CdC "
                 "deriva automaticamente il profit center nel giornale universale",
                 "The cost center is assigned to a profit center: every cost posted to it derives "
                 "the profit center automatically in the universal journal")});
}

Result<TxResult> tx_kl01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> raw_id =
      required_param(params, "id", lang_text("Tipo attività", "Activity type"));
  if (!raw_id) return Err(raw_id.error());
  const std::string id = utf8_upper(*raw_id);
  if (find<ActType>(std::as_const(state), id) != nullptr)
    return Err(
        fill(lang_text("Tipo attività {} esiste già", "Activity type {} already exists"), id));
  Result<std::string> name = required_param(params, "name", lang_text("Nome", "Name"));
  if (!name) return Err(name.error());

  ActType act;
  act.id = id;
  act.name = *name;
  act.uom = utf8_upper(text_param(params, "uom", "H"));
  // The record holds no price. Rates are kept in state.rates by cost center, activity type and
  // year, so KB21N refuses the new type until a rate is planned.
  state.acts.push_back(std::move(act));
  return new_tx_result(fill(lang_text("Tipo attività {} creato", "Activity type {} created"), id));
}
