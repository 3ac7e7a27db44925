#include "mm/invoice_verification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/calculations.h"
#include "engine/posting.h"
#include "mm/grir.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "model/valuation.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

using nlohmann::json;

constexpr std::string_view kPaymentBlock = "R";
// A typed gross total passes when it is within a cent of the calculated one; the margin is far
// below a cent and only absorbs the binary error of two amounts that differ by exactly one.
constexpr double kCentTolerance = 0.01 - 1e-6;

Line posting_line(std::string_view gl, double amt) {
  Line l = empty_line();
  l.gl = gl;
  l.amt = amt;
  return l;
}

// A percentage with one decimal, halves away from zero, as the variance message shows it.
std::string one_decimal(double x) {
  const double r = std::round(x * 10) / 10;
  const int n = std::snprintf(nullptr, 0, "%.1f", r);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, "%.1f", r);
  return out;
}

// Whether a difference of `d` against the GR/IR value `g` is beyond the 10 % tolerance, compared
// in whole cents so that exactly 10 % is within it whatever the binary form of the two amounts.
bool beyond_tolerance(double d, double g) {
  return std::round(std::fabs(d) * 100) * 10 > std::round(g * 100);
}

// An item as invoiced: written back to the purchase order once the entry is posted.
struct Invoiced {
  std::string item;
  double qty = 0;
  double amount = 0;
};

// A price difference that goes to the stock of a moving-price material. The average moves only
// after the posting; its calculation line then takes the place it would have had.
struct Revaluation {
  size_t calc_at = 0;
  std::string mat;
  double diff = 0;
};

// Why an invoice finds nothing to invoice, as the order stands: the lines typed name none of its
// items, nothing is received yet, or everything received is invoiced already.
std::string nothing_to_invoice(const Po& po, bool lines_given) {
  if (lines_given) {
    return fill(lang_text("Nessuna posizione da fatturare: le righe non indicano una posizione "
                          "dell'OdA {} con una quantità",
                          "No items to invoice: the lines name no item of PO {} with a quantity"),
                po.id);
  }
  bool any_received = false;
  bool all_received = true;
  for (const PoItem& it : po.items) {
    any_received = any_received || it.gr_qty > kQtyEpsilon;
    all_received = all_received && it.gr_qty + kQtyEpsilon >= it.qty;
  }
  if (!any_received) {
    return fill(lang_text("Nessuna posizione da fatturare: merce dell'OdA {} non ancora ricevuta",
                          "No items to invoice: goods of PO {} not yet received"),
                po.id);
  }
  if (all_received) {
    return fill(lang_text("Nessuna posizione da fatturare: l'OdA {} è interamente fatturato",
                          "No items to invoice: PO {} is fully invoiced"),
                po.id);
  }
  return fill(lang_text("Nessuna posizione da fatturare: quanto ricevuto dell'OdA {} è già "
                        "fatturato e il resto non è ancora ricevuto",
                        "No items to invoice: what PO {} received is invoiced and the rest is "
                        "not yet received"),
              po.id);
}

}  // namespace

Result<TxResult> tx_miro(TxCtx& ctx, const json& params, std::string_view) {
  State& state = ctx.state;
  const State& view = state;
  Result<std::string> po_id =
      required_param(params, "po", lang_text("Ordine d'acquisto", "Purchase order"));
  if (!po_id) return Err(po_id.error());
  Result<const Po*> found = require<Po>(view, *po_id);
  if (!found) return Err(found.error());
  const Po& po = **found;
  Result<const Bp*> supplier = supplier_bp(view, po.supp);
  if (!supplier) return Err(supplier.error());
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  const std::string tax_code = tax_param(params, "V1");
  const double rate = tax_rate(tax_code);
  const std::vector<json> inputs = lines_param(params, "items");

  std::vector<Line> lines;
  std::vector<std::string> calc;
  std::vector<Revaluation> revaluations;
  std::map<std::string, double> revalued;  // material -> what its stock takes of the differences
  std::vector<Invoiced> invoiced;
  bool blocked = false;
  double net_sum = 0;
  for (const PoItem& it : po.items) {
    double q = 0;
    double a = 0;  // 0: the item's GR/IR value
    if (inputs.empty()) {
      q = round_qty(it.gr_qty - it.ir_qty);
      if (!(q > 0)) continue;
    } else {
      const json* in = nullptr;
      for (const json& el : inputs) {
        if (json_text(el, "item") == it.item) {
          in = &el;
          break;
        }
      }
      if (!in) continue;
      const size_t line = static_cast<size_t>(in - inputs.data()) + 1;
      Result<double> qty = line_qty_param(*in, "qty", line);
      if (!qty) return Err(qty.error());
      q = *qty;
      if (!(q > 0)) continue;
      Result<double> amount = line_number_param(*in, "amount", line);
      if (!amount) return Err(amount.error());
      a = *amount > 0 ? round_cents(*amount) : 0;
    }
    // What the item's invoices so far and this one are worth at the order price, less what those
    // before were. The invoice that makes the item invoiced as received takes what its GR/IR
    // still holds instead, so that the account adds up to 0 then: an invoice taken back may have
    // been worth a cent more or less than the same quantity invoiced again.
    const bool last = std::fabs(round_qty(it.ir_qty + q) - it.gr_qty) <= kQtyEpsilon;
    const double g = last ? 0.0 - grir_balance(view, po.id, it.item, po.company)
                          : value_of_next(it.ir_qty, q, it.price);
    if (a == 0) a = g;
    Line grir = posting_line(kGrIrClearing, g);
    // The quantity it invoiced, which a reversal of the invoice takes back.
    grir.qty = q;
    grir.material = it.mat;
    grir.refdoc = grir_reference(po.id, it.item);
    lines.push_back(std::move(grir));
    calc.push_back(fill(lang_text("Pos. {}: storno EM/FR = qtà {} × prezzo OdA {} = {}",
                                  "Item {}: GR/IR clearing = qty {} × PO price {} = {}"),
                        it.item, plain_number(q), format_amount(it.price), format_amount(g)));

    const double d = round_cents(a - g);
    if (std::fabs(d) >= 0.01) {
      if (it.acct == "K") {
        Line diff = posting_line(it.gl, d);
        diff.cc = it.cc;
        lines.push_back(std::move(diff));
        calc.push_back(fill(lang_text("Differenza prezzo {} imputata al CdC {}",
                                      "Price difference {} charged to cost center {}"),
                            format_amount(d), it.cc));
      } else {
        Result<const Material*> mat = require<Material>(view, it.mat);
        if (!mat) return Err(mat.error());
        const Material& m = **mat;
        const double received = std::max(it.gr_qty, q);
        const double to_stock = stock_share(view, m, po.company, received, d, revalued[m.id]);
        revalued[m.id] += to_stock;
        const double to_differences = round_cents(d - to_stock);
        if (to_stock != 0) {
          Line diff = posting_line(inventory_account(m.vclass), to_stock);
          diff.material = m.id;
          diff.plant = it.plant;
          lines.push_back(std::move(diff));
          revaluations.push_back({calc.size(), m.id, to_stock});
        }
        if (to_differences != 0) {
          Line diff = posting_line(kPriceDifferences, to_differences);
          diff.material = m.id;
          diff.plant = it.plant;
          lines.push_back(std::move(diff));
        }
        if (to_differences == 0) {
          calc.push_back(fill(lang_text("Prezzo medio mobile e stock sufficiente: differenza {} "
                                        "sul magazzino",
                                        "Moving average and sufficient stock: difference {} to "
                                        "inventory"),
                              format_amount(d)));
        } else if (to_stock == 0) {
          calc.push_back(fill(lang_text("Differenza {} su conto differenze prezzo 52100000 "
                                        "(prezzo standard o stock insufficiente)",
                                        "Difference {} to price difference account 52100000 "
                                        "(standard price or insufficient stock)"),
                              format_amount(d)));
        } else {
          calc.push_back(fill(lang_text("Differenza {}: {} sul magazzino, la quota dei {} ricevuti "
                                        "che lo stock di {} ancora contiene (al più il suo "
                                        "valore), {} su conto differenze prezzo 52100000",
                                        "Difference {}: {} to inventory, the share of the {} "
                                        "received that the stock of {} still holds (at most its "
                                        "value), {} to price difference account 52100000"),
                              format_amount(d), format_amount(to_stock), plain_number(received),
                              plain_number(company_stock(view, m.id, po.company)),
                              format_amount(to_differences)));
        }
      }
      // An item priced at 0 on the order has nothing to measure a variance against: any amount
      // is beyond tolerance, and the message says so instead of showing an endless percentage.
      if (std::round(std::fabs(g) * 100) == 0) {
        blocked = true;
        calc.push_back(fill(lang_text("Scostamento prezzo {} su un valore EM/FR di 0 → fattura "
                                      "bloccata al pagamento (R)",
                                      "Price variance {} against a GR/IR value of 0 → invoice "
                                      "blocked for payment (R)"),
                            format_amount(d)));
      } else if (beyond_tolerance(d, g)) {
        blocked = true;
        calc.push_back(fill(lang_text("Scostamento prezzo {}% > tolleranza 10% → fattura bloccata "
                                      "al pagamento (R)",
                                      "Price variance {}% > tolerance 10% → invoice blocked for "
                                      "payment (R)"),
                            one_decimal(std::fabs(d) / g * 100)));
      }
    }
    if (it.ir_qty + q > it.gr_qty + kQtyEpsilon) {
      blocked = true;
      calc.push_back(fill(lang_text("Quantità fatturata {} > quantità ricevuta {}: controllo a "
                                    "tre vie → blocco pagamento",
                                    "Invoiced quantity {} > received quantity {}: three-way "
                                    "match → payment block"),
                          plain_number(round_qty(it.ir_qty + q)), plain_number(it.gr_qty)));
    }
    invoiced.push_back({it.item, q, a});
    net_sum += a;
  }
  if (invoiced.empty()) return Err(nothing_to_invoice(po, !inputs.empty()));

  const double net = round_cents(net_sum);
  const double tax = round_cents(rate * net);
  const double total = round_cents(net + tax);
  if (params.is_object()) {
    auto g = params.find("gross");
    if (g != params.end() && (g->is_string() || g->is_number())) {
      Result<double> entered = number_param(params, "gross");
      if (!entered) return Err(entered.error());
      const double gross = *entered;
      if (gross > 0 && std::fabs(gross - total) >= kCentTolerance) {
        return Err(fill(lang_text("Saldo non zero: importo fattura {} ≠ calcolato {}",
                                  "Balance not zero: invoice amount {} ≠ calculated {}"),
                        format_amount(gross), format_amount(total)));
      }
    }
  }
  calc.push_back(fill(
      lang_text("Imponibile {} + IVA {} ({}%) = totale {}", "Net {} + tax {} ({}%) = total {}"),
      format_amount(net), format_amount(tax), percent_text(rate), format_amount(total)));
  if (tax != 0) {
    Line tl = posting_line(kInputTax, tax);
    tl.tax = tax_code;
    lines.push_back(std::move(tl));
  }
  const std::string ref = json_text(params, "ref");
  Line vendor = posting_line((*supplier)->recon_ap, -total);
  vendor.bp = (*supplier)->id;
  vendor.text = ref;
  vendor.block = blocked ? kPaymentBlock : "";
  vendor.refdoc = po.id;
  lines.push_back(std::move(vendor));

  const std::string company = po.company;
  JDoc e;
  e.company = po.company;
  e.typ = "RE";
  e.src = "MIRO";
  e.pdate = *pdate;
  e.text = fill("MIRO {}", po.id);
  e.refr = ref;
  e.user = ctx.user;
  e.lines = std::move(lines);
  Result<std::string> doc = post_document(state, std::move(e));
  if (!doc) return Err(doc.error());

  size_t shift = 0;
  for (const Revaluation& rv : revaluations) {
    std::vector<std::string> price = update_moving_price(state, rv.mat, company, 0, rv.diff);
    calc.insert(calc.begin() + static_cast<std::ptrdiff_t>(rv.calc_at + shift), price.begin(),
                price.end());
    shift += price.size();
  }
  if (Po* target = find_mut<Po>(state, *po_id)) {
    for (const Invoiced& inv : invoiced) {
      for (PoItem& it : target->items) {
        if (it.item != inv.item) continue;
        it.ir_qty = round_qty(it.ir_qty + inv.qty);
        it.ir_amt = round_cents(it.ir_amt + inv.amount);
        break;
      }
    }
  }
  for (const Invoiced& inv : invoiced)
    clear_matched_grir(state, *po_id, inv.item, company, *doc, *pdate);

  TxResult r = new_tx_result(
      fill(lang_text("Documento {} creato{}", "Document {} created{}"), *doc,
           blocked ? lang_text(" (bloccato al pagamento)", " (blocked for payment)") : ""));
  if (blocked) r.type = 'W';
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(std::move(r), std::move(calc));
}

Result<TxResult> tx_mrbr(TxCtx& ctx, const json& params, std::string_view) {
  const std::string typed = json_text(params, "doc");
  // "*" releases every listed invoice; anything else names one, by the key the listing shows in
  // its own column as well as by its number.
  const bool one = !typed.empty() && typed != "*";
  Result<int32_t> year_given = year_param(params);
  if (!year_given) return Err(year_given.error());
  EntryName name{company_param(ctx.state, params), typed, *year_given};
  if (one) {
    Result<EntryName> named = entry_name(ctx.state, params, typed);
    if (!named) return Err(named.error());
    name = std::move(*named);
  }
  const std::string& company = name.company;
  const std::string& doc = name.doc;
  ReportTable t = new_report_table(lang_text("Fatture bloccate", "Blocked invoices"),
                                   {{"doc", same_text("Doc."), 's'},
                                    {"bp", both_langs("Fornitore/Supplier"), 's'},
                                    {"amt", both_langs("Importo/Amount"), 'a', kAdds},
                                    {"po", both_langs("OdA/PO"), 's'},
                                    {"st", both_langs("Stato/Status"), 's'}});
  size_t released = 0;
  // Read through the const list, so that only the entries released are copied out of the
  // snapshot.
  const RecordList<JDoc>& journal = ctx.state.journal;
  auto blocked = [](const Line& l) { return l.block == kPaymentBlock && l.clr.empty(); };
  // Numbers start again every year: a number names the blocked invoice of the year given, else of
  // today's year or the latest year before it that has one.
  int32_t year = name.year;
  if (year == 0 && one) {
    const int32_t today = year_of_date(ctx.today);
    for (const JDoc& e : journal) {
      if (e.company == company && e.doc == doc && e.year <= today && e.year > year &&
          std::any_of(e.lines.begin(), e.lines.end(), blocked))
        year = e.year;
    }
  }
  for (size_t i = 0; i < journal.size(); ++i) {
    const JDoc& e = journal[i];
    if (e.company != company) continue;
    const bool release = !typed.empty() && (!one || (doc == e.doc && e.year == year));
    for (size_t j = 0; j < e.lines.size(); ++j) {
      const Line& l = e.lines[j];
      if (!blocked(l)) continue;
      if (release) {
        ctx.state.journal.mut(i).lines[j].block.clear();
        ++released;
      }
      t.rows.push_back({{"doc", entry_key(e)},
                        {"bp", l.bp},
                        {"amt", l.amt},
                        {"po", l.refdoc},
                        {"st", release ? lang_text("Sbloccata", "Released")
                                       : lang_text("Bloccata", "Blocked")}});
    }
  }
  if (released == 0) return report_result(std::move(t), {});
  TxResult r =
      new_tx_result(fill(count_text(released, "{} fattura sbloccata", "{} invoice released",
                                    "{} fatture sbloccate", "{} invoices released"),
                         std::to_string(released)));
  r.main = std::move(t);
  return r;
}
