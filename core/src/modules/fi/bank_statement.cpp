#include "fi/bank_statement.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "fi/open_items.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "tx/client_params.h"
#include "tx/report_common.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// The item that a receipt pays: a line on a receivables account, still open, for the amount to
// the cent, of an entry of the company posted by the statement date whose number or reference
// the receipt names; of several, the last in the journal. An invoice posted later did not exist
// when the money came in. The journal's index gives the entries of that number or reference, so
// a receipt reads them alone. The amounts are in cents, so their difference is rounded before it
// is compared: unrounded, 1,220.00 - 1,219.99 is a hair below one cent and would match.
std::optional<ItemPos> matching_item(const State& state, std::string_view company,
                                     std::string_view ref, double amount, std::string_view date) {
  std::optional<ItemPos> found;
  for (size_t e : named_entries(state, company, ref)) {
    if (state.journal[e].pdate > date) continue;
    const std::vector<Line>& lines = state.journal[e].lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      const Line& l = lines[i];
      if (!l.clr.empty() || std::fabs(round_cents(l.amt - amount)) >= 0.01) continue;
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      if (acc != nullptr && acc->recon == "AR") found = ItemPos{e, i};
    }
  }
  return found;
}

}  // namespace

Result<TxResult> tx_ff67(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<std::string> date = date_param(params, "date", ctx.today);
  if (!date) return Err(date.error());

  ReportTable table =
      new_report_table(lang_text("Elaborazione estratto conto", "Bank statement processing"),
                       {{"amt", "Importo/Amount", 'a', kAdds},
                        {"ref", "Rif./Ref", 's'},
                        {"doc", "Doc.", 's'},
                        {"res", "Esito/Result", 's'}});
  TxResult r;
  const std::vector<nlohmann::json> lines = lines_param(params, "lines");
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json& el = lines[i];
    Result<double> amt = line_number_param(el, "amt", i + 1);
    if (!amt) return Err(amt.error());
    const double amount = round_cents(*amt);
    if (amount == 0) continue;
    const std::string ref = json_text(el, "ref");

    JDoc entry;
    entry.company = company;
    entry.typ = "SA";
    entry.pdate = *date;
    entry.text = "FF67 " + json_text(el, "text");
    entry.refr = ref;
    entry.user = ctx.user;
    entry.src = "FF67";
    std::string result;
    std::optional<ItemPos> item;
    if (amount < 0) {
      entry.lines = {amount_line(kBankOutgoingInTransit, -amount),
                     amount_line(kBankAccount, amount)};
      result = lang_text("Uscita: pareggiato conto transitorio uscite",
                         "Outgoing: outgoing clearing account offset");
    } else if ((item = matching_item(state, company, ref, amount, *date))) {
      const JDoc& invoice = state.journal[item->entry];
      const Line& open = invoice.lines[item->line];
      entry.typ = "DZ";
      Line customer = amount_line(open.gl, -amount);
      customer.bp = open.bp;
      entry.lines = {amount_line(kBankAccount, amount), std::move(customer)};
      result = fill(lang_text("Entrata abbinata alla fattura {} del cliente {} e pareggiata",
                              "Incoming matched to invoice {} of customer {} and cleared"),
                    invoice.doc, open.bp);
    } else {
      entry.lines = {amount_line(kBankAccount, amount),
                     amount_line(kBankUnassignedReceipts, -amount)};
      result = fill(lang_text("Nessuna fattura trovata: registrato su {} (entrate da chiarire)",
                              "No invoice found: posted to {} (unassigned incoming)"),
                    kBankUnassignedReceipts);
    }

    Result<std::string> doc = post_document(state, std::move(entry));
    if (!doc) return Err(doc.error());
    if (item) {
      set_clearing(state, {ItemPos{state.journal.size() - 1, 1}, *item}, *doc, *date);
    }
    const std::string key = entry_key(state.journal.back());
    table.rows.push_back({{"amt", amount}, {"ref", ref}, {"doc", key}, {"res", result}});
    r = with_doc_link(std::move(r), "JE", key);
  }

  r.message = fill(count_text(r.docs.size(), "Estratto conto elaborato: {} documento registrato",
                              "Bank statement processed: {} document posted",
                              "Estratto conto elaborato: {} documenti registrati",
                              "Bank statement processed: {} documents posted"),
                   std::to_string(r.docs.size()));
  r.tables.push_back(std::move(table));
  return with_calc(
      std::move(r),
      {lang_text("Regola di ricerca: il riferimento dell'estratto viene confrontato con numero "
                 "documento o riferimento fattura e con l'importo",
                 "Search rule: the statement reference is compared with invoice document number "
                 "or reference and with the amount")});
}
