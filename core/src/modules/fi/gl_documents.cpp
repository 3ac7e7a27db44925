// The handler builds the entry from the form and hands it to post_document as entered by hand;
// every rule on accounts, periods and balance is the engine's, so FB50 and FB50L cannot drift
// from what other entries must obey.
#include "fi/gl_documents.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/posting.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

// The indicator after upper-casing. Only these six texts mean credit: students type "H" (the web
// client's choice), "A" or "AVERE" in Italian and "C" or "CREDIT" in English, and a minus sign;
// anything else, "CR" and "-1" included, is a debit.
bool is_credit(std::string_view dc) {
  return dc == "H" || dc == "A" || dc == "C" || dc == "-" || dc == "AVERE" || dc == "CREDIT";
}

}  // namespace

Result<JDoc> doc_header_param(const TxCtx& ctx, const nlohmann::json& params,
                              std::string_view default_type, std::string_view source) {
  JDoc h;
  h.company = company_param(ctx.state, params);
  if (auto company = require<Company>(std::as_const(ctx.state), h.company); !company) {
    return Err(company.error());
  }
  h.typ = utf8_upper(json_text(params, "doc_type"));
  if (h.typ.empty()) h.typ = default_type;
  Result<std::string> pdate = date_param(params, "pdate", ctx.today);
  if (!pdate) return Err(pdate.error());
  h.pdate = *pdate;
  Result<std::string> ddate = date_param(params, "ddate", h.pdate);
  if (!ddate) return Err(ddate.error());
  h.ddate = *ddate;
  h.text = json_text(params, "text");
  h.refr = json_text(params, "ref");
  h.curr = utf8_upper(json_text(params, "curr"));
  h.user = ctx.user;
  h.src = source;
  return h;
}

Result<TxResult> tx_fb50(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  const bool ledger_variant = variant == "L";
  Result<JDoc> header = doc_header_param(ctx, params, "SA", ledger_variant ? "FB50L" : "FB50");
  if (!header) return Err(header.error());
  JDoc entry = std::move(*header);

  if (ledger_variant) {
    // An entry without a ledger belongs to every ledger, which is FB50's, not this form's.
    Result<std::string> ledger = required_param(params, "ledger", "Ledger");
    if (!ledger) return Err(ledger.error());
    entry.ledger = utf8_upper(*ledger);
    if (entry.ledger != "0L" && entry.ledger != "2L") {
      return Err(
          lang_text("Ledger ammessi: 0L (principale, IFRS) o 2L (locale, principi "
                    "contabili italiani)",
                    "Allowed ledgers: 0L (leading, IFRS) or 2L (local GAAP)"));
    }
  }

  // The totals shown to the student add the amounts as entered; the lines hold them in cents.
  // Their difference is rounded before it is shown: the floating-point residue of a balanced
  // entry (100 + 33.33 - 133.33) is a tiny negative number that would read "-0.00".
  double debit = 0.0;
  double credit = 0.0;
  const std::vector<nlohmann::json> lines = lines_param(params, "lines");
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& el = lines[i];
    Result<double> amt = line_number_param(el, "amt", i + 1);
    if (!amt) return Err(amt.error());
    const double amount = *amt;
    const double sign = is_credit(utf8_upper(json_text(el, "dc"))) ? -1.0 : 1.0;
    Result<std::string> gl = required_param(el, "gl", lang_text("Conto", "Account"));
    if (!gl) return Err(gl.error());
    Line l = empty_line();
    l.gl = std::move(*gl);
    const double value = amount * sign;
    l.amt_dc = round_cents(value);
    l.cc = json_text(el, "cc");
    l.order = json_text(el, "order");
    l.text = json_text(el, "text");
    entry.lines.push_back(std::move(l));
    if (value > 0) {
      debit += value;
    } else {
      credit -= value;
    }
  }

  std::vector<std::string> calc{fill(lang_text("Totale Dare = {}, totale Avere = {} → saldo {}",
                                               "Total debit = {}, total credit = {} → balance {}"),
                                     format_amount(debit), format_amount(credit),
                                     format_amount(round_cents(debit - credit)))};
  if (ledger_variant && !entry.ledger.empty()) {
    calc.push_back(fill(
        lang_text("Registrazione solo nel ledger {} (contabilità parallela): non compare negli "
                  "altri ledger",
                  "Posted only in ledger {} (parallel accounting): not visible in other ledgers"),
        entry.ledger));
  }

  Result<std::string> doc = post_document(ctx.state, std::move(entry), Entered::by_hand);
  if (!doc) return Err(doc.error());
  return posted_result(ctx.state.journal.back(), std::move(calc));
}

TxResult posted_result(const JDoc& posted, std::vector<std::string> calc) {
  TxResult r = new_tx_result(fill(lang_text("Documento {} registrato nella società {}",
                                            "Document {} was posted in company code {}"),
                                  posted.doc, posted.company));
  r = with_doc_link(std::move(r), "JE", entry_key(posted));
  return with_calc(std::move(r), std::move(calc));
}

Line amount_line(std::string_view gl, double amt) {
  Line l = empty_line();
  l.gl = gl;
  l.amt = amt;
  return l;
}
