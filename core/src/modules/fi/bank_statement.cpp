#include "fi/bank_statement.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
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

// The company's customer items that were open when the statement began, under the number and
// under the reference of their entry, each list in journal order. Built once, so that matching a
// line does not scan the journal: the entries the statement posts itself never match (their
// customer line is cleared at once), so the index stays complete while the lines are posted.
using ItemsByReference = std::map<std::string, std::vector<ItemPos>, std::less<>>;

ItemsByReference index_receivables(const State& state, std::string_view company) {
  const ChartIndex chart = index_chart(state.gl);
  ItemsByReference index;
  for (size_t e = 0; e < state.journal.size(); ++e) {
    const JDoc& d = state.journal[e];
    if (d.company != company) continue;
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const Line& l = d.lines[i];
      if (!l.clr.empty()) continue;
      const GlAccount* acc = find_account(chart, l.gl);
      if (acc == nullptr || acc->recon != "AR") continue;
      index[d.doc].push_back({e, i});
      if (!d.refr.empty() && d.refr != d.doc) index[d.refr].push_back({e, i});
    }
  }
  return index;
}

// The item that a receipt pays: still open, for the amount to the cent, the last of several.
// The amounts are in cents, so their difference is rounded before it is compared: unrounded,
// 1,220.00 - 1,219.99 is a hair below one cent and would match.
const ItemPos* matching_item(const State& state, const ItemsByReference& index,
                             std::string_view ref, double amount) {
  if (ref.empty()) return nullptr;
  auto candidates = index.find(ref);
  if (candidates == index.end()) return nullptr;
  for (auto it = candidates->second.rbegin(); it != candidates->second.rend(); ++it) {
    const Line& l = state.journal[it->entry].lines[it->line];
    if (l.clr.empty() && std::fabs(round_cents(l.amt - amount)) < 0.01) return &*it;
  }
  return nullptr;
}

}  // namespace

Result<TxResult> tx_ff67(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<std::string> date = date_param(params, "date", ctx.today);
  if (!date) return Err(date.error());

  const ItemsByReference receivables = index_receivables(state, company);
  ReportTable table =
      new_report_table(lang_text("Elaborazione estratto conto", "Bank statement processing"),
                       {{"amt", "Importo/Amount", 'a'},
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
    const ItemPos* item = nullptr;
    if (amount < 0) {
      entry.lines = {amount_line(kBankOutgoingInTransit, -amount),
                     amount_line(kBankAccount, amount)};
      result = lang_text("Uscita: pareggiato conto transitorio uscite",
                         "Outgoing: outgoing clearing account offset");
    } else if ((item = matching_item(state, receivables, ref, amount)) != nullptr) {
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
    if (item != nullptr) {
      set_clearing(state.journal, {ItemPos{state.journal.size() - 1, 1}, *item}, *doc, *date);
    }
    const std::string key = entry_key(state.journal.back());
    table.rows.push_back({{"amt", amount}, {"ref", ref}, {"doc", key}, {"res", result}});
    r = with_doc_link(std::move(r), "JE", key);
  }

  r.message = fill(lang_text("Estratto conto elaborato: {} documenti registrati",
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
