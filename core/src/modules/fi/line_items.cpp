// One handler for the three lists: the variant says whether the key is a G/L account or a
// partner of one reconciliation kind, and the rest of the selection is shared.
#include "fi/line_items.h"

#include <nlohmann/json.hpp>

#include "fi/open_items.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

std::string list_title(std::string_view kind) {
  if (kind == "AP") return lang_text("Partite fornitori (FBL1N)", "Supplier line items (FBL1N)");
  if (kind == "AR") return lang_text("Partite clienti (FBL5N)", "Customer line items (FBL5N)");
  return lang_text("Partite conti Co.Ge. (FBL3N)", "G/L line items (FBL3N)");
}

// Green cleared, red open and overdue, yellow open and not yet due (or without a due date).
std::string_view status_marker(const Line& l, std::string_view key_date) {
  // Clearing is tested first and as of the key date. A line cleared in time is green even if it
  // was past due, while one cleared on 2025-04-10 still shows red or yellow in a list at
  // 2025-03-31.
  if (!open_at(l, key_date)) return "\U0001F7E2";
  // The comparison is strict, so a line due on the key date itself stays yellow. An empty text
  // sorts before every date, so without the first test a line with no due date would show as
  // overdue.
  if (!l.due.empty() && l.due < key_date) return "\U0001F534";
  return "\U0001F7E1";
}

}  // namespace

// Finds the entry in two steps: entry_name turns the request into a name that carries the company,
// then the journal is searched for it. The answer is a message and a link built from the key of
// the entry found; the lines themselves are not part of it.
Result<TxResult> tx_fb03(const ReportCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> doc =
      required_param(params, "doc", lang_text("Documento", "Document number"));
  if (!doc) return Err(doc.error());
  Result<EntryName> name = entry_name(ctx.state, params, *doc);
  if (!name) return Err(name.error());
  const JDoc* d = find_named_entry(ctx.state, *name, ctx.today);
  if (d == nullptr) {
    return Err(fill(lang_text("Documento {} non trovato nella società {}",
                              "Document {} not found in company code {}"),
                    *doc, name->company));
  }
  TxResult r = new_tx_result(fill(lang_text("Documento {} {}", "Document {} {}"), d->doc, d->text));
  r.type = 'I';
  return with_doc_link(std::move(r), "JE", entry_key(*d));
}

// One pass over the journal drops entries first, then lines, and each line left becomes a row and
// a share of the total, so rows come out in journal order.
Result<TxResult> tx_fbl3n(const ReportCtx& ctx, const nlohmann::json& params,
                          std::string_view variant) {
  const State& state = ctx.state;
  const std::string company = company_param(state, params);
  // Any other variant is handled as the G/L list, in line with the fallback of list_title.
  const bool partners = variant == "AP" || variant == "AR";
  // A partner key is converted by stored_bp_id before it is compared; an account number is
  // compared exactly as typed.
  const std::string key =
      partners ? stored_bp_id(state, json_text(params, "key")) : json_text(params, "key");
  const std::string status = json_text(params, "status");
  Result<std::string> key_date = date_param(params, "key_date", ctx.today);
  if (!key_date) return Err(key_date.error());

  ReportTable t =
      new_report_table(list_title(variant), {{"st", both_langs("St/Status"), 's'},
                                             {"key", both_langs("Conto o BP/Account or BP"), 's'},
                                             {"doc", same_text("Doc."), 's'},
                                             {"typ", both_langs("Tp/Type"), 's'},
                                             {"pdate", both_langs("Data reg./Posting"), 'd'},
                                             {"due", both_langs("Scadenza/Due"), 'd'},
                                             {"amt", both_langs("Importo/Amount"), 'a', kAdds},
                                             {"curr", both_langs("Div./Curr"), 's'},
                                             {"clr", both_langs("Pareggio/Clearing"), 's'},
                                             {"text", both_langs("Testo/Text"), 's'},
                                             {"cc", both_langs("CdC/CC"), 's'},
                                             {"blk", both_langs("Blocco/Block"), 's'}});
  double total = 0.0;
  for (const JDoc& d : state.journal) {
    // An entry of one ledger only is a parallel valuation, not an item of the subledger.
    if (d.company != company || !d.ledger.empty() || d.pdate > *key_date) continue;
    for (const Line& l : d.lines) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      if (acc == nullptr) continue;
      // The partner lists keep lines on accounts of their own reconciliation kind, so the expense
      // line of a supplier invoice stays out. The G/L list drops secondary accounts but keeps
      // reconciliation accounts, so a payable line can appear in both FBL1N and FBL3N.
      if (partners ? acc->recon != variant : acc->typ == "SEC") continue;
      const std::string& line_key = partners ? l.bp : l.gl;
      if (!key.empty() && line_key != key) continue;
      const bool open = open_at(l, *key_date);
      // A status other than "open" or "cleared", an empty one included, lets both through.
      if ((status == "open" && !open) || (status == "cleared" && open)) continue;
      // The clearing entry is shown whenever the line has one. A line cleared after the key date
      // therefore appears as open together with the document that cleared it later.
      t.rows.push_back(
          {{"amt", l.amt},
           {"blk", l.block},
           {"cc", l.cc},
           {"clr", l.clr.empty() ? std::string()
                                 : entry_key(d.company, l.clr, clearing_year(state, d, l))},
           {"curr", d.curr},
           {"doc", entry_key(d)},
           {"due", l.due},
           {"key", line_key},
           {"pdate", d.pdate},
           {"st", status_marker(l, *key_date)},
           {"text", l.text.empty() ? d.text : l.text},
           {"typ", d.typ}});
      total += l.amt;
    }
  }

  TxResult r = report_result(
      std::move(t),
      {fill(lang_text("Totale selezione = {}", "Selection total = {}"), format_amount(total)),
       lang_text(
           "🟡 aperta, 🔴 aperta e scaduta, 🟢 pareggiata. Le partite AP/AR stanno sul "
           "partitario e si sommano al conto di riconciliazione in Co.Ge.",
           "🟡 open, 🔴 open and overdue, 🟢 cleared. AP/AR items live in the subledger "
           "and roll up to the reconciliation account in the G/L")});
  // Summing doubles can leave a residue, as 0.1 + 0.2 gives 0.30000000000000004, so the total is
  // rounded to cents before it is handed out as data.
  r.data = {{"total", round_cents(total)}};
  return r;
}
