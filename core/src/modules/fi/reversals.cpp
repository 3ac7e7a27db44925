#include "fi/reversals.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "fi/open_items.h"
#include "mm/invoice_reversal.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// The sources whose entries are nothing but journal entries; every other source has records of
// its own (stock, assets, billing, orders) that only its own cancellation undoes.
constexpr std::string_view kReversibleSources[] = {"FB50", "FB50L", "FB60", "FB70", "FBS1",
                                                   "F-53", "F-28",  "FF67", "SOAP"};

bool reversible(std::string_view src) {
  return std::find(std::begin(kReversibleSources), std::end(kReversibleSources), src) !=
         std::end(kReversibleSources);
}

// An invoice verification's entry is reversed as the invoice's cancellation, which the goods side
// undoes with it.
bool invoice_verification(const JDoc& entry) { return entry.src == "MIRO"; }

// 0 - x rather than -x, so that a line of 0 stays 0 instead of becoming -0.
double negated(double x) { return 0.0 - x; }

// A clearing document that is reversed clears nothing any more: the items it cleared (of other
// entries of its company, cleared by its number in its year, whatever date they carry) are open
// again, as they are in the reconciliation account once the payment is undone, and can be
// collected or dunned. Another year's namesake leaves its own items as they are.
std::vector<ItemPos> cleared_by_entry(const State& state, size_t index) {
  const JDoc& clearing = state.journal[index];
  std::vector<ItemPos> items;
  for (const ItemPos& p : cleared_lines(state, clearing.company, clearing.doc)) {
    if (p.entry == index) continue;
    const JDoc& d = state.journal[p.entry];
    const Line& l = d.lines[p.line];
    if (!l.bp.empty() && l.clr == clearing.doc && cleared_by(state, d, l, clearing))
      items.push_back(p);
  }
  return items;
}

// The partner lines of the entry at `index` that it cleared itself.
std::vector<ItemPos> cleared_by_itself(const State& state, size_t index) {
  const JDoc& entry = state.journal[index];
  std::vector<ItemPos> own;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const Line& l = entry.lines[i];
    if (!l.bp.empty() && !l.clr.empty() && cleared_by(state, entry, l, entry))
      own.push_back({index, i});
  }
  return own;
}

}  // namespace

Result<void> check_reversal(const State& state, const JDoc& entry) {
  if (!entry.rev_by.empty()) {
    return Err(fill(lang_text("Documento già stornato con {}", "Document already reversed with {}"),
                    entry.rev_by));
  }
  const bool invoice = invoice_verification(entry);
  if (!reversible(entry.src) && !invoice) {
    return Err(
        fill(lang_text("Documento generato da {}: stornare nella transazione di origine (es. MIGO, "
                       "VF11)",
                       "Document created by {}: reverse in the original transaction (e.g. MIGO, "
                       "VF11)"),
             entry.src));
  }
  // A full payment clears its own partner line with its own number; only a clearing by another
  // document stands in the way, another year's namesake included.
  for (const Line& l : entry.lines) {
    // An invoice's GR/IR lines were cleared against its receipts; its cancellation opens them.
    if (invoice && l.bp.empty()) continue;
    if (!l.clr.empty() && !cleared_by(state, entry, l, entry)) {
      return Err(
          lang_text("Il documento contiene partite pareggiate: annullare prima il pareggio (FBRA)",
                    "Document contains cleared items: reset clearing first (FBRA)"));
    }
  }
  return {};
}

namespace {

// Reverses the entry at `index` of the journal, posted on the parameter "pdate" (else on the
// entry's own date), and returns the reversal's number; what the reversal undid beyond the entry
// is added to `calc`. Positions, not references: posting the reversal appends to the journal and
// may move every entry.
Result<std::string> reverse_entry(TxCtx& ctx, size_t index, const nlohmann::json& params,
                                  std::vector<std::string>* calc = nullptr) {
  State& state = ctx.state;
  if (Result<void> ok = check_reversal(state, std::as_const(state.journal)[index]); !ok)
    return Err(ok.error());
  JDoc reversal = state.journal[index];
  Result<std::string> pdate = date_param(params, "pdate", reversal.pdate);
  if (!pdate) return Err(pdate.error());

  const std::string reversed_doc = reversal.doc;
  reversal.doc.clear();
  reversal.pdate = *pdate;
  reversal.src = "FB08";
  reversal.user = ctx.user;
  reversal.text = lang_text("Storno ", "Reversal ") + reversed_doc;
  reversal.rev_of = reversed_doc;
  reversal.rev_year = reversal.year;
  reversal.year = 0;
  for (Line& l : reversal.lines) {
    l.amt = negated(l.amt);
    l.amt_dc = negated(l.amt_dc);
    l.clr.clear();
    l.commit.clear();
  }
  const bool invoice = invoice_verification(state.journal[index]);
  std::vector<InvoicedItem> invoiced;
  if (invoice) {
    Result<std::vector<InvoicedItem>> planned =
        plan_invoice_reversal(state, state.journal[index], reversal);
    if (!planned) return Err(planned.error());
    invoiced = std::move(*planned);
  }
  const std::string company = reversal.company;
  Result<std::string> doc = post_document(state, std::move(reversal));
  if (!doc) return Err(doc.error());

  // Read before anything changes: what the reversed entry cleared of other entries, and of itself
  // (a full payment's own partner line).
  const std::vector<ItemPos> reopened = cleared_by_entry(state, index);
  std::vector<ItemPos> cleared = cleared_by_itself(state, index);
  state.journal.mut(index).rev_by = *doc;
  state.journal.mut(index).rev_year = state.journal.back().year;
  set_clearing(state, reopened, "", "");
  // The reversal clears, on its posting date, the reversed entry's open partner lines and what it
  // had cleared of itself, together with its own: the items cleared on each day still add up to
  // 0, so a partner's open items equal its balance at every key date. A reversal dated before the
  // entry it reverses (an accrual may be) clears on the entry's date, when both exist.
  const std::vector<ItemPos> open = uncleared_partner_lines(state.journal, index);
  const std::vector<ItemPos> mirror =
      uncleared_partner_lines(state.journal, state.journal.size() - 1);
  cleared.insert(cleared.end(), open.begin(), open.end());
  cleared.insert(cleared.end(), mirror.begin(), mirror.end());
  set_clearing(state, cleared, *doc, std::max(*pdate, state.journal[index].pdate));
  release_commitments(state, state.journal[index]);
  if (invoice) {
    std::vector<std::string> undone = undo_invoice(state, invoiced, company, *doc, *pdate);
    if (calc != nullptr) calc->insert(calc->end(), undone.begin(), undone.end());
  }
  return doc;
}

}  // namespace

Result<TxResult> tx_fbs1(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  if (Result<std::string> given =
          required_param(params, "rev_date", lang_text("Data storno", "Reversal date"));
      !given) {
    return Err(given.error());
  }
  // Kept as YYYY-MM-DD: F.81 compares it with its key date as text.
  Result<std::string> rev_date = date_param(params, "rev_date", "");
  if (!rev_date) return Err(rev_date.error());
  Result<TxResult> r = tx_fb50(ctx, params, "");
  if (!r) return r;
  JDoc& accrual = ctx.state.journal.mut_back();
  accrual.src = "FBS1";
  accrual.rev_date = *rev_date;
  return with_calc(std::move(*r),
                   {fill(lang_text("Documento di rateo: sarà stornato da F.81 alla "
                                   "data {}",
                                   "Accrual document: will be reversed by F.81 on {}"),
                         *rev_date)});
}

Result<TxResult> tx_f_81(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> key_date = date_param(params, "key_date", ctx.today);
  if (!key_date) return Err(key_date.error());
  std::vector<size_t> due;
  for (size_t i = 0; i < ctx.state.journal.size(); ++i) {
    const JDoc& d = ctx.state.journal[i];
    if (d.src == "FBS1" && d.rev_by.empty() && !d.rev_date.empty() && d.rev_date <= *key_date) {
      due.push_back(i);
    }
  }
  TxResult r = new_tx_result(fill(count_text(due.size(), "{} rateo stornato", "{} accrual reversed",
                                             "{} ratei stornati", "{} accruals reversed"),
                                  std::to_string(due.size())));
  // Each accrual is reversed on its own reversal date, not on the key date. The entries were
  // selected by position, so none is looked up again by its number.
  for (size_t i : due) {
    Result<std::string> doc =
        reverse_entry(ctx, i, nlohmann::json{{"pdate", ctx.state.journal[i].rev_date}});
    if (!doc) return Err(doc.error());
    r = with_doc_link(std::move(r), "JE", entry_key(ctx.state.journal.back()));
  }
  return r;
}

Result<TxResult> tx_fb08(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  Result<std::string> doc =
      required_param(params, "doc", lang_text("Documento", "Document number"));
  if (!doc) return Err(doc.error());
  Result<EntryName> name = entry_name(ctx.state, params, *doc);
  if (!name) return Err(name.error());
  // Number ranges start again every year, so a number names an entry of each year: without a
  // year the entry is the one of the year the reversal is posted in, or the latest before it.
  // That date is read first, so that one that is no date is named as such rather than taken for
  // a year that holds no such entry.
  Result<std::string> given = date_param(params, "pdate", "");
  if (!given) return Err(given.error());
  const std::string pdate = *given;
  const JDoc* found =
      find_named_entry(std::as_const(ctx.state), *name, pdate.empty() ? ctx.today : pdate);
  if (found == nullptr) {
    return Err(fill(lang_text("Documento {} non trovato", "Document {} not found"), *doc));
  }
  const size_t index = ctx.state.journal.index_of(found);
  std::vector<std::string> calc{
      lang_text("Lo storno inverte Dare/Avere di ogni riga e pareggia tra loro le partite aperte "
                "del documento originale e dello storno",
                "The reversal swaps debit/credit on each line and clears the open items of "
                "original and reversal against each other")};
  Result<std::string> reversal = reverse_entry(ctx, index, params, &calc);
  if (!reversal) return Err(reversal.error());

  TxResult r = new_tx_result(fill(lang_text("Documento {} stornato con il documento {}",
                                            "Document {} reversed with document {}"),
                                  name->doc, *reversal));
  r = with_doc_link(std::move(r), "JE", entry_key(ctx.state.journal.back()));
  return with_calc(std::move(r), std::move(calc));
}
