#include "fi/payment_run.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

// Why a due item is not paid, or "" when it is.
std::string exclusion(const Line& item, const Bp& supplier) {
  if (!item.block.empty()) return lang_text("Escluso: blocco pagamento", "Excluded: payment block");
  if (supplier.pay_block) {
    return lang_text("Escluso: fornitore bloccato al pagamento",
                     "Excluded: supplier payment block");
  }
  return "";
}

// Lists the supplier's items that the run looks at in the proposal, in journal order, and returns
// those it pays: none when nothing is due or the supplier's debits cover what is. An item posted
// after the run date is not there yet on the day the payment is dated.
std::vector<ItemPos> propose(const State& state, const Bp& supplier,
                             const std::vector<ItemPos>& open, std::string_view run_date,
                             std::string_view next_run, ReportTable& proposal) {
  std::vector<ItemPos> listed;
  std::vector<std::string> status;
  std::vector<ItemPos> paid;
  bool pays_a_credit = false;
  double sum = 0.0;
  for (const ItemPos& p : open) {
    if (state.journal[p.entry].pdate > run_date) continue;
    const Line& item = state.journal[p.entry].lines[p.line];
    const bool credit = item.amt < 0;
    if (credit ? item.due > next_run : !(item.amt > 0)) continue;
    listed.push_back(p);
    status.push_back(exclusion(item, supplier));
    if (!status.back().empty()) continue;
    paid.push_back(p);
    sum += item.amt;
    pays_a_credit = pays_a_credit || credit;
  }
  const bool pays = pays_a_credit && round_cents(sum) < 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    const JDoc& entry = state.journal[listed[i].entry];
    const Line& item = entry.lines[listed[i].line];
    // A debit is shown only beside a credit that the run would pay.
    if (item.amt > 0 && !pays_a_credit) continue;
    if (status[i].empty()) {
      if (!pays)
        status[i] = lang_text("Escluso: saldo a debito", "Excluded: debit balance");
      else if (item.amt > 0)
        status[i] = lang_text("Da compensare", "To offset");
      else
        status[i] = lang_text("Da pagare", "To pay");
    }
    proposal.rows.push_back({{"bp", supplier.id},
                             {"name", supplier.name},
                             {"doc", entry_key(entry)},
                             {"due", item.due},
                             {"amt", item.amt},
                             {"status", std::move(status[i])}});
  }
  if (!pays) paid.clear();
  return paid;
}

}  // namespace

Result<TxResult> tx_f110(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  const std::string company = company_param(state, params);
  Result<std::string> run_date = date_param(params, "run_date", ctx.today);
  if (!run_date) return Err(run_date.error());
  Result<std::string> next_run = date_param(params, "next_run", add_days(*run_date, 7));
  if (!next_run) return Err(next_run.error());
  std::string run_id = utf8_upper(json_text(params, "run_id"));
  if (run_id.empty()) run_id = "F110";
  const std::string only = stored_bp_id(state, json_text(params, "bp"));
  const bool execute = json_flag(params, "execute");

  ReportTable proposal =
      new_report_table(fill(lang_text("Proposta pagamenti {} del {}", "Payment proposal {} of {}"),
                            run_id, *run_date),
                       {{"bp", "Fornitore/Supplier", 's'},
                        {"name", "Nome/Name", 's'},
                        {"doc", "Doc.", 's'},
                        {"due", "Scadenza/Due", 'd'},
                        {"amt", "Importo/Amount", 'a', kAdds},
                        {"status", "Esito/Status", 's'}});
  std::vector<std::string> calc{fill(
      lang_text("Sono pagate le partite con scadenza ≤ data prossima esecuzione {} (altrimenti "
                "scadrebbero prima del prossimo giro)",
                "Items due on or before the next run date {} are paid (otherwise they would be "
                "overdue before the next run)"),
      *next_run)};

  // The table follows the partners' order; the payments go out by ascending supplier id. Dates
  // compare as texts, so an item without a due date is always due. A partner id that the list
  // holds twice is one supplier, paid once. A supplier's debits (partial payments, credit memos)
  // are set off against the credits the run pays, whatever their due dates, so that a run pays
  // what is open and no more; when they cover what is due, nothing is paid.
  const OpenItemsByPartner open = open_items_by_partner(state, company, "AP");
  std::map<std::string, std::vector<ItemPos>> to_pay;
  std::set<std::string_view> seen;
  for (const Bp& supplier : state.bps) {
    if (!supplier.supp || (!only.empty() && supplier.id != only)) continue;
    if (!seen.insert(supplier.id).second) continue;
    auto items = open.find(supplier.id);
    if (items == open.end()) continue;
    std::vector<ItemPos> paid =
        propose(state, supplier, items->second, *run_date, *next_run, proposal);
    if (!paid.empty()) to_pay[supplier.id] = std::move(paid);
  }

  if (!execute) {
    TxResult r =
        new_tx_result(fill(count_text(to_pay.size(),
                                      "Proposta creata: {} fornitore da pagare "
                                      "(esecuzione non effettuata)",
                                      "Proposal created: {} supplier to pay (not executed)",
                                      "Proposta creata: {} fornitori da pagare "
                                      "(esecuzione non effettuata)",
                                      "Proposal created: {} suppliers to pay (not executed)"),
                           std::to_string(to_pay.size())));
    r.tables.push_back(std::move(proposal));
    return with_calc(std::move(r), std::move(calc));
  }

  TxResult r;
  double run_total = 0.0;
  size_t payments = 0;
  for (const auto& [supplier, items] : to_pay) {
    double sum = 0.0;
    for (const ItemPos& p : items) sum += state.journal[p.entry].lines[p.line].amt;
    const double total = round_cents(sum);

    JDoc payment;
    payment.company = company;
    payment.typ = "ZP";
    payment.pdate = *run_date;
    payment.text = fill("F110 {}", run_id);
    payment.user = ctx.user;
    payment.src = "F110";
    Line vendor =
        amount_line(state.journal[items.front().entry].lines[items.front().line].gl, -total);
    vendor.bp = supplier;
    Line transit = amount_line(kBankOutgoingInTransit, total);
    transit.text = fill("Bonifico {}", supplier);
    payment.lines = {std::move(vendor), std::move(transit)};
    Result<std::string> doc = post_document(state, std::move(payment));
    if (!doc) return Err(doc.error());

    set_clearing(state, {ItemPos{state.journal.size() - 1, 0}}, *doc, *run_date);
    set_clearing(state, items, *doc, *run_date);
    run_total -= total;
    ++payments;
    r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  }
  calc.push_back(fill(
      lang_text("Per ogni fornitore: Dare conto fornitore (pareggio) / Avere {} 'Banca - uscite in "
                "transito'. L'estratto conto (FF67) sposterà poi l'importo sul conto banca {}",
                "Per supplier: debit vendor (clearing) / credit {} 'Bank - outgoing clearing'. The "
                "bank statement (FF67) will then move the amount to bank account {}"),
      kBankOutgoingInTransit, kBankAccount));
  r.message = fill(count_text(payments, "Esecuzione {}: {} pagamento per {} registrato",
                              "Run {}: {} payment for {} posted",
                              "Esecuzione {}: {} pagamenti per {} registrati",
                              "Run {}: {} payments for {} posted"),
                   run_id, std::to_string(payments), format_amount(run_total));
  r.tables.push_back(std::move(proposal));
  return with_calc(std::move(r), std::move(calc));
}
