/*
 * Creates business partners and G/L accounts, and reports how far each customer has used its
 * credit limit. The two creating handlers work alike: they read and check the request, refuse an
 * id that is already taken, fill a local record and append it to the State, so no half-filled
 * record is ever visible there. The limit and risk class stored with a partner are what the credit
 * report later sets against the open items and orders of each company. That report gets a
 * read-only State and changes nothing. The checks of discount and payment terms stand apart from
 * the handlers because the change of a partner applies them too.
 */
#include "fi/master_data.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/calculations.h"
#include "engine/funds.h"
#include "engine/numbers.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

Result<double> discount_param(const nlohmann::json& params) {
  Result<double> discount = number_param(params, "discount");
  if (!discount) return Err(discount.error());
  // Both ends are allowed: 0 is no discount and 100 gives the goods away. Because the test asks
  // for a value inside the range, a NaN fails it and is refused as well.
  if (*discount >= 0 && *discount <= 100) return discount;
  return Err(fill(lang_text("Il campo 'Sconto cliente %' accetta un valore da 0 a 100, non {}",
                            "The field 'Customer discount %' takes a value from 0 to 100, not {}"),
                  plain_number(*discount)));
}

// The last allowed due date is 9999-12-31 itself: 30 days from 9999-12-01 pass, 31 are refused.
// Dates are compared as texts elsewhere, which gives the right order only while every year has
// four digits.
Result<void> check_payment_terms(std::string_view from, int64_t days) {
  if (within_four_digit_years(from, days)) return {};
  return Err(fill(lang_text("Giorni di pagamento {}: la scadenza cadrebbe dopo il 9999-12-31",
                            "Payment terms (days) {}: the due date would fall after 9999-12-31"),
                  std::to_string(days)));
}

Result<TxResult> tx_bp(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> name = required_param(params, "name", lang_text("Nome", "Name"));
  if (!name) return Err(name.error());
  bool cust = json_flag(params, "cust");
  bool supp = json_flag(params, "supp");
  // A partner with neither role would be left out of the credit report, which skips partners that
  // are not customers, and would be no supplier either.
  if (!cust && !supp) {
    return Err(lang_text("Selezionare almeno un ruolo (cliente FLCU01 / fornitore FLVN01)",
                         "Select at least one role (customer FLCU01 / supplier FLVN01)"));
  }
  // Read before a number is drawn, so that a refusal leaves the range as it was under either
  // runner.
  Result<double> limit = number_param(params, "credit_limit");
  if (!limit) return Err(limit.error());
  Result<double> discount = discount_param(params);
  if (!discount) return Err(discount.error());
  State& state = ctx.state;
  // Upper case is applied before the duplicate check, so "acme" and "ACME" are the same partner.
  std::string id = utf8_upper(json_text(params, "id"));
  // A partner created with a typed id may hold the number that the range hands out next; the
  // range moves on past it, or every later partner without id would fail as a duplicate.
  if (id.empty()) {
    // If the range hands out 10300001 and a partner with that typed id exists, the loop draws
    // again until a number is free.
    do {
      id = next_number(state, "BP", 10300001);
    } while (find<Bp>(state, id) != nullptr);
  }
  // This can fail only for a typed id, since the loop above ends on a free one.
  if (find<Bp>(state, id) != nullptr)
    return Err(fill(lang_text("BP {} esiste già", "BP {} already exists"), id));

  Bp bp;
  bp.id = id;
  bp.name = *name;
  bp.cust = cust;
  bp.supp = supp;
  bp.country = utf8_upper(json_text(params, "country"));
  if (bp.country.empty()) bp.country = "IT";
  bp.city = json_text(params, "city");
  bp.street = json_text(params, "street");
  bp.vat = json_text(params, "vat");
  bp.email = json_text(params, "email");
  bp.iban = json_text(params, "iban");
  // Both reconciliation accounts are set whatever the roles, because BPCH can add the other role
  // later and sets just the flag, not the account.
  bp.recon_ar = kReceivables;
  bp.recon_ap = kPayables;
  Result<int32_t> terms = whole_param(params, "terms", 30);
  if (!terms) return Err(terms.error());
  bp.terms = *terms;
  if (Result<void> due = check_payment_terms(ctx.today, bp.terms); !due) return Err(due.error());
  bp.credit_limit = *limit;
  bp.risk = "B";
  bp.discount = *discount;
  bp.created = ctx.today;
  // This needs the complete record, so it comes before the move on the next line. After that move
  // bp must not be read, which is why the result is built from id.
  raise_counter_for(state, bp);
  state.bps.push_back(std::move(bp));

  TxResult r = new_tx_result(
      fill(lang_text("Business Partner {} creato", "Business partner {} created"), id));
  r = with_doc_link(std::move(r), "BP", id);
  return with_calc(
      std::move(r),
      {lang_text("In S/4HANA cliente e fornitore sono ruoli del Business Partner (Customer-Vendor "
                 "Integration): un'unica anagrafica, più ruoli",
                 "In S/4HANA customer and supplier are roles of the Business Partner "
                 "(Customer-Vendor Integration): one master record, several roles")});
}

// Every check comes before the single change, the append near the end, so a refused account leaves
// the State untouched.
Result<TxResult> tx_fs00(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id = required_param(params, "id", lang_text("Conto", "Account"));
  if (!id) return Err(id.error());
  if (find<GlAccount>(state, *id) != nullptr) {
    return Err(fill(lang_text("Il conto {} esiste già", "Account {} already exists"), *id));
  }
  std::string typ = utf8_upper(json_text(params, "typ"));
  if (typ != "BS" && typ != "PL" && typ != "SEC") {
    return Err(lang_text("Tipo conto: BS (patrimoniale), PL (economico primario), SEC (secondario)",
                         "Account type: BS (balance sheet), PL (primary P&L), SEC (secondary)"));
  }
  std::string cat = json_text(params, "cat");
  if (cat.empty()) {
    // A category typed by the user is kept. Otherwise a PL account 400000 gets "11", a PL account
    // 600000 gets "1", any SEC account gets "42", and a BS account stays without one.
    if (typ == "PL") cat = id->starts_with('4') ? "11" : "1";
    if (typ == "SEC") cat = "42";
  }
  Result<std::string> text =
      required_param(params, "text", lang_text("Descrizione", "Description"));
  if (!text) return Err(text.error());
  // An account cannot be changed once created, so what a posting relies on is checked now: a
  // kind the engine does not post by, or a default cost center that is not there, would refuse
  // every posting to the account for good.
  const std::string recon = utf8_upper(json_text(params, "recon"));
  // The kind is put in upper case first because open items and the line item lists compare it
  // exactly: an account stored with "ap" would never match "AP", and its lines would be missing
  // from both.
  if (!recon.empty() && recon != "AP" && recon != "AR" && recon != "AA" && recon != "MM") {
    return Err(fill(lang_text("Tipo riconciliazione {} non valido: AP (fornitori), AR (clienti), "
                              "AA (cespiti), MM (magazzino) o nessuno",
                              "Reconciliation kind {} is not valid: AP (suppliers), AR "
                              "(customers), AA (assets), MM (stock) or none"),
                    recon));
  }
  const std::string def_cc = json_text(params, "def_cc");
  if (!def_cc.empty()) {
    // Only the existence of the cost center matters here, so it is looked up through a const State
    // and the pointer found is not kept.
    if (Result<const CostCenter*> cc = require<CostCenter>(std::as_const(state), def_cc); !cc)
      return Err(cc.error());
  }

  GlAccount a;
  a.id = *id;
  a.text = *text;
  a.typ = typ;
  a.cat = cat;
  a.recon = recon;
  a.oim = json_flag(params, "oim");
  a.group = json_text(params, "group");
  a.def_cc = def_cc;
  a.ci = json_text(params, "ci");
  // The commitment item is optional and is checked only when given. The account is still a local
  // at this point, so returning here simply discards it.
  if (!a.ci.empty()) {
    if (Result<void> known = require_commitment_item(state, a.ci); !known)
      return Err(known.error());
  }
  state.gl.push_back(std::move(a));

  TxResult r =
      new_tx_result(fill(lang_text("Conto Co.Ge. {} creato nel piano dei conti e nella società",
                                   "G/L account {} created in chart of accounts and company code"),
                         *id));
  return with_calc(
      std::move(r),
      {lang_text("In S/4HANA conti Co.Ge. ed elementi di costo coincidono: il tipo conto decide se "
                 "è patrimoniale, economico primario o secondario",
                 "In S/4HANA G/L accounts and cost elements are merged: the account type decides "
                 "balance sheet, primary or secondary cost element")});
}

// Works in three steps: choose the companies, compute the exposures of each one once, then walk
// the customers and look each up in those results. The journal and orders are thus not evaluated
// again for every customer.
Result<TxResult> tx_ukm_bp(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  const State& state = ctx.state;
  // Each company's exposure in its own currency, as its sales orders check it: what a customer
  // owes 1710 in USD is no part of what it owes 1010 in EUR. A company asked for shows only its
  // own; otherwise a customer has a row in each company it has something open in, and one in the
  // first company when it has nothing open anywhere.
  std::vector<Company> companies;
  if (const std::string asked = json_text(params, "company"); !asked.empty()) {
    const Company* c = find<Company>(state, asked);
    Company unknown;  // nothing is open in a company that is not there
    // The placeholder carries the code that was asked for, so the rows still name that company and
    // each customer appears with zero amounts instead of the report failing.
    unknown.code = asked;
    companies.push_back(c != nullptr ? *c : unknown);
  } else {
    companies.assign(state.companies.begin(), state.companies.end());
  }
  // The limit column is not summed, unlike the three exposure columns: the limit belongs to the
  // partner and is repeated in each of its company rows, so a sum would count it several times.
  ReportTable t = new_report_table(lang_text("Esposizione creditizia", "Credit exposure"),
                                   {{"bp", both_langs("Cliente/Customer"), 's'},
                                    {"name", both_langs("Nome/Name"), 's'},
                                    {"company", both_langs("Società/Company code"), 's'},
                                    {"curr", both_langs("Divisa/Currency"), 's'},
                                    {"limit", both_langs("Fido/Limit"), 'a'},
                                    {"ar", both_langs("Partite aperte/Open items"), 'a', kAdds},
                                    {"orders", both_langs("Ordini aperti/Open orders"), 'a', kAdds},
                                    {"exp", both_langs("Esposizione/Exposure"), 'a', kAdds},
                                    {"use", both_langs("Utilizzo %/Utilization %"), 'n'},
                                    {"risk", both_langs("Rischio/Risk"), 's'}});
  // Runs parallel to companies: exposures[i] belongs to companies[i]. The loop below relies on
  // this, so neither list may be reordered or filtered alone.
  std::vector<std::map<std::string, CreditExposure, std::less<>>> exposures;
  for (const Company& c : companies) exposures.push_back(credit_exposures(state, c.code));
  auto row = [&](const Bp& bp, const Company& c, const CreditExposure& ce) {
    const double exp = round_cents(ce.open_items + ce.open_orders);
    // Gives a percentage with one decimal: an exposure of 12,345.67 against a limit of 50,000 is
    // 246.9 after the multiplication, rounds to 247 and shows as 24.7. A limit of zero or less
    // shows 0 instead of dividing by it.
    const double use = bp.credit_limit > 0 ? std::round(1000 * exp / bp.credit_limit) / 10 : 0.0;
    t.rows.push_back({{"ar", ce.open_items},
                      {"bp", bp.id},
                      {"company", c.code},
                      {"curr", c.curr},
                      {"exp", exp},
                      {"limit", bp.credit_limit},
                      {"name", bp.name},
                      {"orders", ce.open_orders},
                      {"risk", bp.risk},
                      {"use", use}});
  };
  for (const Bp& bp : state.bps) {
    if (!bp.cust) continue;
    bool open_somewhere = false;
    for (size_t i = 0; i < companies.size(); ++i) {
      auto found = exposures[i].find(bp.id);
      if (found == exposures[i].end()) continue;
      row(bp, companies[i], found->second);
      open_somewhere = true;
    }
    // The empty braces stand for an exposure of zero. The blank Company covers a State without
    // companies, where front() on an empty vector would be undefined behaviour.
    if (!open_somewhere) row(bp, companies.empty() ? Company{} : companies.front(), {});
  }
  // Amounts of two currencies do not add up.
  adds_within_one(t, "curr", {"ar", "orders", "exp"});
  std::vector<std::string> calc{
      lang_text("Esposizione = partite aperte AR + valore ordini non ancora fatturati (IVA "
                "inclusa), per società nella sua divisa. Utilizzo = esposizione / fido",
                "Exposure = open AR items + value of orders not yet billed (incl. tax), per "
                "company code in its currency. Utilization = exposure / limit")};
  // Adds one note per company evaluated, including those in which no customer has anything open.
  for (const Company& c : companies) {
    calc.push_back(
        fill(lang_text("Esposizione nella società {}", "Exposure in company code {}"), c.code));
  }
  return report_result(std::move(t), std::move(calc));
}
