// One handler for both sides: what differs between a supplier and a customer invoice is one
// constant row (InvoiceSide), so every step is written once.
#include "fi/invoices.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/calculations.h"
#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "fi/master_data.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/state.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

// What tells a supplier invoice from a customer invoice; every step is shared.
struct InvoiceSide {
  bool supplier;
  std::string_view doc_type;
  std::string_view source;
  std::string_view partner_it;  // the partner field's label, in each language
  std::string_view partner_en;
  std::string_view tax_account;
  double sign;  // of the expense or revenue lines and the tax line; the partner line has the other
};

constexpr InvoiceSide kSupplierInvoice{true, "KR", "FB60", "Fornitore", "Supplier", kInputTax, 1};
constexpr InvoiceSide kCustomerInvoice{false, "DR", "FB70", "Cliente", "Customer", kOutputTax, -1};

}  // namespace

Result<TxResult> tx_fb60(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  const InvoiceSide& side = variant == "AR" ? kCustomerInvoice : kSupplierInvoice;
  Result<JDoc> header = doc_header_param(ctx, params, side.doc_type, side.source);
  if (!header) return Err(header.error());
  JDoc entry = std::move(*header);

  Result<std::string> bp_id =
      required_param(params, "bp", lang_text(side.partner_it, side.partner_en));
  if (!bp_id) return Err(bp_id.error());
  const State& state = ctx.state;
  Result<const Bp*> found = side.supplier ? supplier_bp(state, *bp_id) : customer_bp(state, *bp_id);
  if (!found) return Err(found.error());
  const Bp& bp = **found;

  const std::string tax_code =
      tax_param(params, default_tax_code(state, entry.company, !side.supplier));
  const double rate = tax_rate(tax_code);
  const std::string commit = json_text(params, "commit");

  // Rows of 0 are passed over before their account is looked at: the form always sends its empty
  // rows. A negative row is refused: the invoice would otherwise post without it.
  std::vector<Line> items;
  double net_sum = 0.0;
  const std::vector<nlohmann::json> lines = lines_param(params, "lines");
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& el = lines[i];
    Result<double> amt = line_number_param(el, "amt", i + 1);
    if (!amt) return Err(amt.error());
    const double amount = round_cents(*amt);
    if (amount < 0) {
      return Err(fill(lang_text("Importo negativo nella riga {}: una fattura ha solo importi "
                                "positivi (per un accredito stornare la fattura con FB08)",
                                "Negative amount in line item {}: an invoice has positive amounts "
                                "only (to credit it, reverse the invoice with FB08)"),
                      std::to_string(i + 1)));
    }
    if (!(amount > 0)) continue;
    Result<std::string> gl = required_param(el, "gl", lang_text("Conto", "Account"));
    if (!gl) return Err(gl.error());
    Line l = empty_line();
    l.gl = std::move(*gl);
    l.cc = json_text(el, "cc");
    l.order = json_text(el, "order");
    l.material = json_text(el, "material");
    l.text = json_text(el, "text");
    l.tax = tax_code;
    if (!side.supplier) l.customer = bp.id;
    l.commit = commit;
    l.amt_dc = side.sign * amount;
    items.push_back(std::move(l));
    net_sum += amount;
  }
  if (items.empty()) {
    return Err(lang_text("Inserire almeno una riga di costo/ricavo",
                         "Enter at least one expense/revenue line"));
  }

  const double net = round_cents(net_sum);
  const double tax = round_cents(rate * net);
  const double gross = round_cents(net + tax);
  std::vector<std::string> calc{
      fill(lang_text("Imponibile = somma righe = {}", "Net amount = sum of lines = {}"),
           format_amount(net)),
      fill(lang_text("IVA codice {} = {} × {}% = {}", "Tax code {} = {} × {}% = {}"), tax_code,
           format_amount(net), percent_text(rate), format_amount(tax)),
      fill(lang_text("Totale documento = {} + {} = {}", "Gross amount = {} + {} = {}"),
           format_amount(net), format_amount(tax), format_amount(gross))};

  // The gross amount is a control total typed from the paper invoice; left empty it checks
  // nothing. Both sides are in cents, so their difference is rounded before it is compared:
  // 1,220.01 - 1,220.00 is a hair below 0.01 in floating point.
  Result<double> gross_given = number_param(params, "gross");
  if (!gross_given) return Err(gross_given.error());
  const double entered = *gross_given;
  if (entered != 0 && std::fabs(round_cents(round_cents(entered) - gross)) >= 0.01) {
    return Err(fill(lang_text("Saldo non zero: importo lordo {} ≠ imponibile+IVA {}",
                              "Balance not zero: gross amount {} ≠ net+tax {}"),
                    format_amount(entered), format_amount(gross)));
  }

  Result<int64_t> requested_terms = whole_number_param(params, "terms");
  if (!requested_terms) return Err(requested_terms.error());
  const int64_t terms = *requested_terms >= 1 ? *requested_terms : bp.terms;
  if (Result<void> ok = check_payment_terms(entry.ddate, terms); !ok) return Err(ok.error());
  const std::string due = add_days(entry.ddate, terms);
  calc.push_back(
      fill(count_text(static_cast<double>(terms),
                      "Scadenza = data documento + {} giorno (condizioni di pagamento BP) = {}",
                      "Due date = document date + {} day (BP payment terms) = {}",
                      "Scadenza = data documento + {} gg (condizioni di pagamento BP) = {}",
                      "Due date = document date + {} days (BP payment terms) = {}"),
           std::to_string(terms), due));

  Line partner = empty_line();
  partner.gl = side.supplier ? bp.recon_ap : bp.recon_ar;
  partner.bp = bp.id;
  partner.tax = tax_code;
  partner.text = entry.text;
  partner.due = due;
  if (json_flag(params, "pay_block")) partner.block = "R";
  partner.partner = bp.partner;
  partner.amt_dc = -side.sign * gross;
  calc.push_back(
      fill(lang_text("Scrittura: {} {} sul conto riconciliazione {} (partitario {} {})",
                     "Entry: {} {} on reconciliation account {} (subledger {} {})"),
           side.supplier ? lang_text("Avere", "Credit") : lang_text("Dare", "Debit"),
           format_amount(gross), partner.gl,
           side.supplier ? lang_text("fornitore", "supplier") : lang_text("cliente", "customer"),
           bp.id));

  entry.lines.reserve(items.size() + 2);
  entry.lines.push_back(std::move(partner));
  for (Line& l : items) entry.lines.push_back(std::move(l));
  if (tax != 0) {
    Line t = empty_line();
    t.gl = side.tax_account;
    t.tax = tax_code;
    t.amt_dc = side.sign * tax;
    entry.lines.push_back(std::move(t));
  }

  Result<std::string> doc = post_document(ctx.state, std::move(entry));
  if (!doc) return Err(doc.error());
  return posted_result(ctx.state.journal.back(), std::move(calc));
}
