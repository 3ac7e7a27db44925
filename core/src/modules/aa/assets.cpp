// Every asset posting is built here as an entry for post_document, and the asset itself changes
// only after the engine has accepted it: a refused acquisition or retirement leaves the asset as
// it was under either runner.
#include "aa/assets.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/calculations.h"
#include "engine/numbers.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "tx/client_params.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// Asset transaction types on the line of the acquisition account.
constexpr std::string_view kAcquisitionType = "100";
constexpr std::string_view kRetirementType = "210";

// The asset that an acquisition or a retirement works on, as the field "asset" names it
// (`asset_param`): it exists, is not retired and has its class, whose accounts the posting takes.
struct OpenAsset {
  std::string id;  // the asset's number, as its lines carry it
  Asset* asset = nullptr;
  const AssetClass* klass = nullptr;
};
Result<OpenAsset> open_asset_param(State& state, const nlohmann::json& params) {
  Result<Asset*> asset = asset_param_mut(state, params);
  if (!asset) return Err(asset.error());
  if ((*asset)->retired) return Err(lang_text("Cespite già dismesso", "Asset already retired"));
  Result<const AssetClass*> klass = asset_class_of(state, **asset);
  if (!klass) return Err(klass.error());
  return OpenAsset{(*asset)->id, *asset, *klass};
}

// A line on the asset: the account, the signed amount and the asset number.
Line asset_line(std::string_view gl, double amt, const std::string& asset) {
  Line l = amount_line(gl, amt);
  l.asset = asset;
  return l;
}

// The date of the asset's latest posting in its company's journal: acquisitions and depreciation.
std::string last_posting_date(const State& state, const Asset& asset) {
  std::string last;
  for (const JDoc& d : state.journal) {
    if (d.company != asset.company || d.pdate <= last) continue;
    for (const Line& l : d.lines) {
      if (l.asset == asset.id) {
        last = d.pdate;
        break;
      }
    }
  }
  return last;
}

JDoc asset_entry(const TxCtx& ctx, const Asset& asset, const std::string& pdate, std::string text,
                 std::string_view source) {
  JDoc entry;
  entry.company = asset.company;
  entry.typ = "AA";
  entry.pdate = pdate;
  entry.text = std::move(text);
  entry.user = ctx.user;
  entry.src = source;
  return entry;
}

}  // namespace

Result<const AssetClass*> asset_class_of(const State& state, const Asset& asset) {
  if (const AssetClass* c = find<AssetClass>(state, asset.cls)) return c;
  return Err(fill(lang_text("Classe cespite {} del cespite {} non esiste",
                            "Asset class {} of asset {} does not exist"),
                  asset.cls, asset.id));
}

AssetBookValues asset_book_values(const Asset& asset) {
  if (asset.retired) return {};
  return {asset.acq, asset.accum, round_cents(asset.acq - asset.accum)};
}

Line asset_clearing_line(double amount) {
  return amount_line(kAssetAcquisitionClearing, round_cents(amount));
}

Result<TxResult> tx_as01(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> cls =
      required_param(params, "cls", lang_text("Classe cespite", "Asset class"));
  if (!cls) return Err(cls.error());
  Result<const AssetClass*> found = require<AssetClass>(std::as_const(state), *cls);
  if (!found) return Err(found.error());
  const AssetClass& klass = **found;
  const std::string company = company_param(state, params);
  if (Result<const Company*> c = require<Company>(std::as_const(state), company); !c) {
    return Err(c.error());
  }
  Result<std::string> cc =
      required_param(params, "cc", lang_text("Centro di costo", "Cost center"));
  if (!cc) return Err(cc.error());
  if (Result<const CostCenter*> c = require_cost_center_of(state, *cc, company); !c) {
    return Err(c.error());
  }
  Result<int64_t> life_given = whole_number_param(params, "life_m");
  if (!life_given) return Err(life_given.error());
  const int64_t life_m = *life_given > 0 ? *life_given : klass.life_m;
  Result<std::string> desc =
      required_param(params, "desc", lang_text("Descrizione", "Description"));
  if (!desc) return Err(desc.error());
  // Numbered per company, whatever the class: assets of several classes never share a number.
  const std::string id = next_number(state, "AS/" + company, 100001);

  Asset asset;
  asset.id = id;
  asset.cls = *cls;
  asset.desc = std::move(*desc);
  asset.company = company;
  asset.cc = std::move(*cc);
  asset.life_m = life_m;
  asset.serial = json_text(params, "serial");
  const std::string line = fill(
      count_text(static_cast<double>(life_m),
                 "Vita utile {} mese presa dalla classe {} ({}); i conti sono determinati dalla "
                 "classe: acquisizione {}, fondo {}",
                 "Useful life {} month taken from class {} ({}); accounts determined by class: "
                 "acquisition {}, accumulated dep. {}",
                 "Vita utile {} mesi presa dalla classe {} ({}); i conti sono determinati dalla "
                 "classe: acquisizione {}, fondo {}",
                 "Useful life {} months taken from class {} ({}); accounts determined by class: "
                 "acquisition {}, accumulated dep. {}"),
      std::to_string(life_m), klass.id, klass.text, klass.gl_acq, klass.gl_dep);
  state.assets.push_back(std::move(asset));

  TxResult r = new_tx_result(fill(lang_text("Cespite {}-0 creato", "Asset {}-0 created"), id));
  r = with_doc_link(std::move(r), "AS", asset_key(state, company, id));
  return with_calc(std::move(r), {line});
}

Result<TxResult> tx_f_90(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  State& state = ctx.state;
  Result<OpenAsset> open = open_asset_param(state, params);
  if (!open) return Err(open.error());
  const std::string& id = open->id;
  Asset& asset = *open->asset;
  const AssetClass& klass = *open->klass;
  Result<double> amount_given = number_param(params, "amount");
  if (!amount_given) return Err(amount_given.error());
  const double amount = round_cents(*amount_given);
  if (!(amount > 0)) {
    return Err(lang_text("Importo acquisizione mancante", "Acquisition amount missing"));
  }
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());

  JDoc entry = asset_entry(ctx, asset, *pdate,
                           fill("{} {}", lang_text("Acquisizione", "Acquisition"), id), "ABZON");
  Line debit = asset_line(klass.gl_acq, amount, id);
  debit.cc = asset.cc;
  debit.ttype = kAcquisitionType;
  entry.lines.push_back(std::move(debit));

  std::string how;
  const std::string bp_id = json_text(params, "bp");
  // The acquisition with a supplier names one: without it, it would post the automatic offset
  // under the supplier form's code.
  if (bp_id.empty() && variant == "SUPPLIER")
    return Err(required_message(lang_text("Fornitore", "Supplier")));
  if (!bp_id.empty()) {
    Result<const Bp*> supplier = supplier_bp(std::as_const(state), bp_id);
    if (!supplier) return Err(supplier.error());
    const std::string tax_code = tax_param(params, "V1");
    // A code the tax table does not know gives a tax line of 0, still written.
    const double tax = round_cents(tax_rate(tax_code) * amount);
    Line input_tax = amount_line(kInputTax, tax);
    input_tax.tax = tax_code;
    Line credit = amount_line((*supplier)->recon_ap, -(amount + tax));
    credit.bp = (*supplier)->id;
    entry.lines.push_back(std::move(input_tax));
    entry.lines.push_back(std::move(credit));
    how = fill(lang_text("Acquisizione integrata con fornitore (F-90): Dare cespite {} + IVA {} / "
                         "Avere fornitore {}",
                         "Integrated acquisition with supplier (F-90): debit asset {} + tax {} / "
                         "credit supplier {}"),
               format_amount(amount), format_amount(tax), format_amount(amount + tax));
  } else {
    entry.lines.push_back(asset_clearing_line(-amount));
    how = fill(lang_text("Acquisizione con contropartita automatica (ABZON) sul conto {}",
                         "Acquisition with automatic offsetting entry (ABZON) to account {}"),
               kAssetAcquisitionClearing);
  }

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());
  // The earliest acquisition capitalizes the asset: a later one adds value, a back-dated one
  // moves the date from which it depreciates back to its own, and the next run catches up.
  asset.acq = round_cents(asset.acq + amount);
  if (asset.cap_date.empty() || *pdate < asset.cap_date) asset.cap_date = *pdate;

  TxResult r = new_tx_result(fill(
      lang_text("Cespite {} acquisito: documento {}", "Asset {} acquired: document {}"), id, *doc));
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(
      std::move(r),
      {std::move(how),
       fill(lang_text("Data capitalizzazione {} → inizio ammortamento dal mese di capitalizzazione",
                      "Capitalization date {} → depreciation starts from the capitalization month"),
            asset.cap_date)});
}

Result<TxResult> tx_abaon(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  const bool sale = variant == "SALE";
  State& state = ctx.state;
  Result<OpenAsset> open = open_asset_param(state, params);
  if (!open) return Err(open.error());
  const std::string& id = open->id;
  Asset& asset = *open->asset;
  const AssetClass& klass = *open->klass;
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  // The asset leaves with what it holds on that day: a retirement dated before its last
  // acquisition or depreciation would take out values it did not hold yet.
  const std::string last = last_posting_date(state, asset);
  if (*pdate < last) {
    return Err(fill(lang_text("Data di dismissione {} precedente all'ultima registrazione del "
                              "cespite ({})",
                              "Retirement date {} is before the asset's last posting ({})"),
                    *pdate, last));
  }

  JDoc entry = asset_entry(
      ctx, asset, *pdate,
      fill("{} {}", sale ? lang_text("Vendita", "Sale") : lang_text("Rottamazione", "Scrapping"),
           id),
      sale ? "ABAON" : "ABAVN");
  // The whole value leaves in one entry: the acquisition value and all the depreciation posted,
  // the latter even when it is 0.
  const double nbv = round_cents(asset.acq - asset.accum);
  Line out = asset_line(klass.gl_acq, -asset.acq, id);
  out.ttype = kRetirementType;
  entry.lines.push_back(std::move(out));
  entry.lines.push_back(asset_line(klass.gl_dep, asset.accum, id));
  std::vector<std::string> calc{
      fill(lang_text("Valore contabile netto = {} − {} = {}", "Net book value = {} − {} = {}"),
           format_amount(asset.acq), format_amount(asset.accum), format_amount(nbv))};

  double revenue = 0.0;
  if (sale) {
    Result<double> given = number_param(params, "revenue");
    if (!given) return Err(given.error());
    revenue = round_cents(*given);
    if (revenue < 0) {
      return Err(fill(lang_text("Ricavo di vendita {} non valido: indicare un importo non negativo",
                                "Sales revenue {} is not valid: enter an amount of 0 or more"),
                      format_amount(revenue)));
    }
    Result<std::string> bp_id = required_param(params, "bp", lang_text("Cliente", "Customer"));
    if (!bp_id) return Err(bp_id.error());
    Result<const Bp*> customer = customer_bp(std::as_const(state), *bp_id);
    if (!customer) return Err(customer.error());
    // An asset sale is taxed at the standard rate, unless the company charges no VAT at all.
    const std::string_view tax_code = default_tax_code(state, asset.company, true);
    const double tax = round_cents(tax_rate(tax_code) * revenue);
    Line debit = amount_line((*customer)->recon_ar, revenue + tax);
    debit.bp = (*customer)->id;
    Line output_tax = amount_line(kOutputTax, -tax);
    output_tax.tax = tax_code;
    entry.lines.push_back(std::move(debit));
    entry.lines.push_back(std::move(output_tax));
    calc.push_back(fill(lang_text("Ricavo di vendita {} (+ IVA {}) addebitato al cliente {}",
                                  "Sales revenue {} (+ tax {}) charged to customer {}"),
                        format_amount(revenue), format_amount(tax), (*customer)->id));
  }

  const double gain = round_cents(revenue - nbv);
  if (std::abs(gain) >= 0.01) {
    const std::string_view account = gain > 0 ? kAssetSaleGain : kAssetRetirementLoss;
    Line result_line = asset_line(account, -gain, id);
    result_line.cc = asset.cc;
    entry.lines.push_back(std::move(result_line));
    calc.push_back(fill(lang_text("Plus/minusvalenza = ricavo {} − valore netto {} = {} → conto {}",
                                  "Gain/loss = revenue {} − NBV {} = {} → account {}"),
                        format_amount(revenue), format_amount(nbv), format_amount(gain), account));
  }

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());
  // Acquisition value and depreciation stay as they were, so reports still show the values at
  // retirement.
  asset.retired = true;
  asset.ret_date = *pdate;

  TxResult r = new_tx_result(fill(
      lang_text("Cespite {} dismesso: documento {}", "Asset {} retired: document {}"), id, *doc));
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(std::move(r), std::move(calc));
}
