// One handler for both directions: what differs between paying a supplier and receiving from a
// customer is one constant row (PaymentSide).
#include "fi/payments.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "engine/posting.h"
#include "fi/gl_documents.h"
#include "fi/open_items.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"
#include "util/text.h"

namespace {

struct PaymentSide {
  bool outgoing;
  std::string_view doc_type;
  std::string_view source;
  std::string_view kind;  // of the open items paid
  double bank_sign;       // the bank is credited by an outgoing payment, debited by a receipt
};

constexpr PaymentSide kOutgoing{true, "KZ", "F-53", "AP", -1};
constexpr PaymentSide kIncoming{false, "DZ", "F-28", "AR", 1};

// The items named by the numbers `typed`, in journal order; all of them when it names none. Number
// ranges start again every year, so one number can name open items of two fiscal years: then only
// those of `year` (the year given, else the payment's) are meant. A number found in one year alone
// needs no year, so that a student can pay last year's invoice by its number.
std::vector<ItemPos> select_items(const State& state, std::vector<ItemPos> items,
                                  const std::vector<std::string>& typed, int32_t year) {
  if (typed.empty()) return items;
  // A set, so that a long list typed against a partner with many items stays cheap.
  const std::set<std::string, std::less<>> wanted(typed.begin(), typed.end());
  struct Years {
    int32_t first = 0;
    bool several = false;
  };
  std::map<std::string_view, Years> named;
  for (const ItemPos& p : items) {
    const JDoc& d = state.journal[p.entry];
    if (!wanted.contains(d.doc)) continue;
    auto [it, added] = named.try_emplace(d.doc, Years{d.year, false});
    if (!added && it->second.first != d.year) it->second.several = true;
  }
  std::vector<ItemPos> kept;
  for (const ItemPos& p : items) {
    const JDoc& d = state.journal[p.entry];
    auto it = named.find(d.doc);
    if (it == named.end() || (it->second.several && d.year != year)) continue;
    kept.push_back(p);
  }
  return kept;
}

// What a payment settles: its items, how many, their sum and the first of them in journal order.
// `items` stays empty where only a part of them is paid, since a partial payment clears nothing.
struct Selection {
  std::vector<ItemPos> items;
  size_t count = 0;
  double sum = 0.0;
  ItemPos first;
};

// A part of everything the partner has open, paid without naming the items: read from the sums
// kept of the partner's open lines, so that its cost does not grow with the items it leaves open.
// None where the payment is anything else (it names items, pays all of them or more, or its
// amount does not read), which the caller selects item by item.
std::optional<Selection> part_of_everything(const State& state, const JDoc& entry,
                                            std::string_view bp, std::string_view kind,
                                            const nlohmann::json& params) {
  Result<double> given = number_param(params, "amount");
  if (!given || *given <= 0) return std::nullopt;
  Selection sel;
  // A partner's lines stand on one or two reconciliation accounts, each looked up once a run.
  std::optional<std::string_view> last_gl;
  bool last_matches = false;
  auto of_kind = [&](std::string_view gl) {
    if (gl != last_gl) {
      const GlAccount* acc = find<GlAccount>(state, gl);
      last_gl = gl;
      last_matches = acc != nullptr && acc->recon == kind;
    }
    return last_matches;
  };
  for (const OpenLinesSum& s : partner_open_sums(state, entry.company, bp)) {
    // A payment clears nothing posted after it.
    if (!of_kind(s.gl) || s.pdate > entry.pdate) continue;
    sel.sum += s.amt;
    sel.count += s.lines;
  }
  if (sel.count == 0 || round_cents(round_cents(*given) - std::fabs(round_cents(sel.sum))) > -0.01)
    return std::nullopt;
  // The first of them, found without reading the others.
  for (const ItemPos& p : partner_open_lines(state, bp)) {
    const JDoc& d = state.journal[p.entry];
    const Line& l = d.lines[p.line];
    if (d.company == entry.company && l.clr.empty() && d.pdate <= entry.pdate && of_kind(l.gl)) {
      sel.first = p;
      return sel;
    }
  }
  return std::nullopt;
}

}  // namespace

Result<TxResult> tx_f_53(TxCtx& ctx, const nlohmann::json& params, std::string_view variant) {
  const PaymentSide& side = variant == "AR" ? kIncoming : kOutgoing;
  Result<JDoc> header = doc_header_param(ctx, params, side.doc_type, side.source);
  if (!header) return Err(header.error());
  JDoc entry = std::move(*header);
  State& state = ctx.state;

  Result<std::string> bp = required_param(params, "bp", same_text("BP"));
  if (!bp) return Err(bp.error());
  // A customer's money is taken whatever its role or block; paying a supplier needs one that
  // may be paid.
  Result<const Bp*> found = side.outgoing ? supplier_bp(std::as_const(state), *bp)
                                          : require<Bp>(std::as_const(state), *bp);
  if (!found) return Err(found.error());
  *bp = (*found)->id;
  std::string bank = json_text(params, "bank");
  if (bank.empty()) bank = kBankAccount;

  // A payment clears nothing posted after it: such an item is left out when the partner's items
  // are paid, and refused when it is named.
  const std::string docs = json_text(params, "docs");
  std::optional<Selection> part =
      docs.empty() ? part_of_everything(state, entry, *bp, side.kind, params) : std::nullopt;
  Selection sel;
  if (part) {
    sel = std::move(*part);
  } else {
    Result<int32_t> year = fiscal_year_param(params, entry.pdate);
    if (!year) return Err(year.error());
    const std::vector<std::string> typed = utf8_split_list(docs);
    sel.items = select_items(state,
                             typed.empty()
                                 ? open_items(state, entry.company, *bp, side.kind)
                                 : open_items_numbered(state, entry.company, *bp, side.kind, typed),
                             typed, *year);
    size_t kept = 0;
    for (const ItemPos& p : sel.items) {
      const JDoc& d = state.journal[p.entry];
      if (d.pdate > entry.pdate) {
        if (docs.empty()) continue;
        return Err(
            fill(lang_text("Il documento {} è registrato il {}, dopo la data del pagamento {}",
                           "Document {} is posted on {}, after the payment date {}"),
                 entry_key(d), d.pdate, entry.pdate));
      }
      sel.sum += d.lines[p.line].amt;
      sel.items[kept++] = p;
    }
    sel.items.resize(kept);
    if (sel.items.empty()) {
      return Err(fill(lang_text("Nessuna partita aperta per {} nella società {}",
                                "No open items for {} in company code {}"),
                      *bp, entry.company));
    }
    sel.count = sel.items.size();
    sel.first = sel.items.front();
  }
  const std::vector<ItemPos>& items = sel.items;
  const double total = round_cents(sel.sum);
  const double open = std::fabs(total);
  Result<double> given = number_param(params, "amount");
  if (!given) return Err(given.error());
  const double amount = *given > 0 ? round_cents(*given) : open;
  // Both are in cents: their rounded difference tells equal, above and below apart exactly.
  const double excess = round_cents(amount - open);

  std::vector<std::string> calc{fill(
      lang_text("Partite selezionate: {} per un totale di {}", "Selected items: {} totalling {}"),
      std::to_string(sel.count), format_amount(total))};
  const ItemPos first = sel.first;
  const std::string partner_gl = state.journal[first.entry].lines[first.line].gl;
  const std::string first_doc = state.journal[first.entry].doc;
  const std::string pdate = entry.pdate;

  if (excess >= 0.01) {
    return Err(fill(
        lang_text("Importo {} superiore alle partite aperte {}", "Amount {} exceeds open items {}"),
        format_amount(amount), format_amount(open)));
  }
  const bool full = excess > -0.01;
  // The bank line has the sign of the payment's direction, so items that net to the other side
  // (a supplier's debit, a customer's credit) would leave the entry unbalanced: say what they
  // hold and how the student clears it instead.
  if (full && side.bank_sign * total < 0) {
    return Err(fill(side.outgoing
                        ? lang_text("Le partite selezionate di {} danno un saldo dare di {}, che "
                                    "un pagamento in uscita non può pareggiare: selezionarle "
                                    "insieme a fatture che lo superano, o stornare con FB08 il "
                                    "documento che lo ha generato",
                                    "The selected items of {} net to a debit of {}, which an "
                                    "outgoing payment cannot clear: select them together with "
                                    "invoices that exceed it, or reverse with FB08 the document "
                                    "that made it")
                        : lang_text("Le partite selezionate di {} danno un saldo avere di {}, che "
                                    "un incasso non può pareggiare: selezionarle insieme a fatture "
                                    "che lo superano, o stornare con FB08 il documento che lo ha "
                                    "generato",
                                    "The selected items of {} net to a credit of {}, which an "
                                    "incoming payment cannot clear: select them together with "
                                    "invoices that exceed it, or reverse with FB08 the document "
                                    "that made it"),
                    *bp, format_amount(open)));
  }

  Line bank_line = empty_line();
  bank_line.gl = bank;
  bank_line.amt = side.bank_sign * amount;
  Line partner = empty_line();
  partner.gl = partner_gl;
  partner.bp = *bp;
  if (full) {
    bank_line.text = entry.text;
    partner.text = lang_text("Pareggio", "Clearing");
    partner.amt = -total;
  } else {
    partner.text = lang_text("Pagamento parziale", "Partial payment");
    partner.refdoc = first_doc;
    partner.amt = -side.bank_sign * amount;
  }
  entry.lines.push_back(std::move(bank_line));
  entry.lines.push_back(std::move(partner));

  Result<std::string> doc = post_document(state, std::move(entry));
  if (!doc) return Err(doc.error());

  TxResult r;
  if (full) {
    set_clearing(state, uncleared_partner_lines(state.journal, state.journal.size() - 1), *doc,
                 pdate);
    set_clearing(state, items, *doc, pdate);
    calc.push_back(
        fill(lang_text("Importo pagato = totale partite → pareggio completo, "
                       "documento di pareggio {}",
                       "Amount paid = total items → full clearing, clearing document {}"),
             *doc));
    r = new_tx_result(
        fill(count_text(items.size(), "Documento {} registrato; {} partita pareggiata",
                        "Document {} posted; {} item cleared",
                        "Documento {} registrato; {} partite pareggiate",
                        "Document {} posted; {} items cleared"),
             *doc, std::to_string(items.size())));
  } else {
    calc.push_back(fill(
        lang_text(
            "Importo {} < partite aperte {}: pagamento parziale, entrambe le righe restano "
            "aperte (residuo {})",
            "Amount {} < open items {}: partial payment, both items remain open (residual {})"),
        format_amount(amount), format_amount(open), format_amount(open - amount)));
    r = new_tx_result(fill(lang_text("Documento {} registrato come pagamento parziale",
                                     "Document {} posted as partial payment"),
                           *doc));
    r.type = 'W';
  }
  r = with_doc_link(std::move(r), "JE", entry_key(state.journal.back()));
  return with_calc(std::move(r), std::move(calc));
}
