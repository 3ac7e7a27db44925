#include "fi/partner_change.h"

#include <nlohmann/json.hpp>
#include <string>

#include "fi/master_data.h"
#include "model/lookups.h"
#include "model/state.h"
#include "util/lang.h"
#include "util/params.h"

Result<TxResult> tx_bpch(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> id = required_param(params, "id", same_text("BP"));
  if (!id) return Err(id.error());
  // The change names the partner by the short word of its own form, not the lookup's.
  Result<Bp*> found = require_mut<Bp>(ctx.state, *id);
  if (!found) return Err(fill(lang_text("BP {} non esiste", "BP {} does not exist"), *id));
  Bp* bp = *found;

  if (std::string name = json_text(params, "name"); !name.empty()) bp->name = std::move(name);
  if (std::string city = json_text(params, "city"); !city.empty()) bp->city = std::move(city);
  if (has_param(params, "blocked")) bp->blocked = json_flag(params, "blocked");
  if (has_param(params, "pay_block")) bp->pay_block = json_flag(params, "pay_block");
  // Terms of 0 days or fewer are no terms: they leave the partner's as they were. Held in 32
  // bits, as every service serves them.
  Result<int32_t> terms = whole_param(params, "terms", 0);
  if (!terms) return Err(terms.error());
  if (*terms > 0) {
    if (Result<void> ok = check_payment_terms(ctx.today, *terms); !ok) return Err(ok.error());
    bp->terms = *terms;
  }
  if (!json_text(params, "credit_limit").empty()) {
    Result<double> limit = number_param(params, "credit_limit");
    if (!limit) return Err(limit.error());
    bp->credit_limit = *limit;
  }
  if (!json_text(params, "discount").empty()) {
    Result<double> discount = discount_param(params);
    if (!discount) return Err(discount.error());
    bp->discount = *discount;
  }
  if (json_flag(params, "add_cust")) bp->cust = true;
  if (json_flag(params, "add_supp")) bp->supp = true;

  TxResult r = new_tx_result(fill(lang_text("BP {} modificato", "BP {} changed"), bp->id));
  return with_doc_link(std::move(r), "BP", bp->id);
}
