#include "mm/cancellation.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/numbers.h"
#include "engine/posting.h"
#include "mm/goods_movements.h"
#include "mm/grir.h"
#include "mm/purchasing.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
#include "model/valuation.h"
#include "tx/client_params.h"
#include "util/dates.h"
#include "util/format.h"
#include "util/lang.h"
#include "util/params.h"

namespace {

// The movement type read as a number, plus one; a type that is not a number reads as 0.
std::string reverse_movement(std::string_view mvt) {
  long n = 0;
  std::from_chars(mvt.data(), mvt.data() + mvt.size(), n);
  return std::to_string(n + 1);
}

// The document that `doc` cancelled, or nullptr when it cancels none.
const MatDoc* cancelled_document(const State& s, const MatDoc& doc) {
  for (const MatDoc& m : s.matdocs) {
    if (m.cancelled_by == doc.id && cancellation_year(s, m) == doc.year) return &m;
  }
  return nullptr;
}

// The movement a chain of cancellations goes back to: its type says what the items of every
// document of the chain do. Bounded, as a client file could link documents in a circle.
const MatDoc& chain_start(const State& s, const MatDoc& doc) {
  const MatDoc* at = &doc;
  for (size_t n = 0; n < s.matdocs.size(); ++n) {
    const MatDoc* before = cancelled_document(s, *at);
    if (before == nullptr) break;
    at = before;
  }
  return *at;
}

// What an item of a document of the chain does with its signed quantity q: a transfer moves q
// from `sloc` to `to_sloc`; anything else adds q to the stock of `sloc` (a receipt for a
// purchase order only when the item went to stock), and a receipt adds q to what its order
// received, an issue to an order takes q from what its components were issued.
enum class Kind { stock, po_receipt, order_receipt, order_issue, transfer };

Kind kind_of(const MatDoc& start, const MdItem& it) {
  if (!it.to_sloc.empty()) return Kind::transfer;
  if (start.mvt == "101" && !it.po.empty()) return Kind::po_receipt;
  if (start.mvt == "101" && !it.order.empty()) return Kind::order_receipt;
  if (!it.order.empty()) return Kind::order_issue;
  return Kind::stock;
}

// A change of the stock of one storage location, and for a valued one what it posts to inventory.
struct StockMove {
  std::string mat, plant, sloc, company;
  double qty = 0;
  double value = 0;
  bool valued = false;
  double price_before = 0;  // of the item undone, for a move that leaves no stock
};

// The cancellation worked out before anything changes: its entry, and the changes to stock and
// orders, in item order.
struct Plan {
  JDoc entry;  // no lines: the cancelled document posted nothing
  std::vector<StockMove> moves;
  std::vector<MdItem> items;  // the cancellation's own, quantities as it moves them
  std::vector<Kind> kinds;
};

// The stock and the purchase order items as the items planned so far leave them, so that two
// items of one document on the same stock or order item are checked together.
struct Pending {
  std::map<std::tuple<std::string, std::string, std::string>, double> stock;
  std::map<const PoItem*, double> received;

  double stock_after(const State& s, const StockMove& m) const {
    const auto it = stock.find({m.mat, m.plant, m.sloc});
    return round_qty(stock_qty(s, m.mat, m.plant, m.sloc) + (it == stock.end() ? 0.0 : it->second));
  }
};

// The first line of the entry not taken yet that `take` accepts, taken; nullptr when none is.
template <class Take>
Line* take_line(JDoc& entry, std::vector<bool>& taken, Take take) {
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    if (taken[i] || !take(entry.lines[i])) continue;
    taken[i] = true;
    return &entry.lines[i];
  }
  return nullptr;
}

Line difference_line(std::string_view gl, double amt, std::string_view mat,
                     std::string_view plant) {
  Line l = empty_line();
  l.gl = gl;
  l.amt = amt;
  l.material = mat;
  l.plant = plant;
  return l;
}

// Sets a line that the cancellation values anew to `amt`; what the turned-round line held more
// goes to `diff`, so that the entry still balances.
void revalue(Line& l, double amt, Line diff, std::vector<Line>& diffs) {
  diff.amt = round_cents(l.amt - amt);
  l.amt = amt;
  l.amt_dc = 0;  // the engine derives it again
  if (diff.amt != 0) diffs.push_back(std::move(diff));
}

// The entry that undoes the movement's entry: the same entry on the cancellation's date with
// every amount and quantity turned round and nothing cleared; the engine numbers it.
JDoc reversal_of(const JDoc& original, std::string_view user, std::string_view today) {
  JDoc e = original;
  e.pdate = today;
  e.src = "MBST";
  e.user = user;
  e.rev_of = original.doc;
  e.rev_year = original.year;
  for (Line& l : e.lines) {
    l.amt = -l.amt;
    l.amt_dc = -l.amt_dc;
    l.qty = -l.qty;
    l.clr.clear();
    l.clr_date.clear();
  }
  return e;
}

std::string stock_message(const StockMove& m, Kind kind) {
  if (kind == Kind::transfer)
    return lang_text("Stock insufficiente per lo storno", "Insufficient stock for reversal");
  return fill(
      lang_text("Stock insufficiente per stornare {} {}", "Insufficient stock to cancel {} {}"),
      plain_number(-m.qty), m.mat);
}

// Each item of the document turned round and done as the chain's first movement does it: a
// cancellation undoes what the document did and a cancellation of a cancellation does it again,
// held to the same checks (stock to take out, invoices against what stays received, the receipt
// tolerance). Stock is valued as it stands today and at today's prices: what the turned-round
// entry held more or less goes where a price change goes, a standard price's revaluation or price
// differences, and the GR/IR of a purchase order item to what its received quantity is worth.
Result<Plan> plan_cancellation(const State& s, const MatDoc& md, const JDoc* original,
                               std::string_view user, std::string_view today) {
  const MatDoc& start = chain_start(s, md);
  // A delivery's goods issue is billed from the delivery, which records it: taking it back is a
  // transaction of its own that this program does not have, and the message says so rather than
  // name one.
  if (start.mvt == "601") {
    return Err(lang_text("L'uscita merci di una consegna non si può stornare in questo programma",
                         "A delivery's goods issue cannot be reversed in this program"));
  }
  Plan plan;
  if (original != nullptr) plan.entry = reversal_of(*original, user, today);
  std::vector<bool> taken(plan.entry.lines.size(), false);
  std::vector<Line> diffs;
  Pending pending;
  StockValues values;
  for (const MdItem& it : md.items) {
    MdItem turned = it;
    turned.qty = -it.qty;
    turned.amt = -it.amt;
    turned.map = 0;  // the price this cancellation finds, once it is known to move a value
    const double q = turned.qty;
    const Kind kind = kind_of(start, it);
    const PoItem* pos = kind == Kind::po_receipt ? find_po_item(s, it.po, it.po_item) : nullptr;
    const std::string company = plant_company(s, it.plant);

    std::vector<StockMove> moves;
    if (kind == Kind::transfer) {
      moves.push_back({it.mat, it.plant, it.sloc, company, -q});
      moves.push_back({it.mat, it.plant, it.to_sloc, company, q});
    } else if (!it.mat.empty() && (kind != Kind::po_receipt || (pos && pos->acct.empty()))) {
      moves.push_back({it.mat, it.plant, it.sloc, company, q});
    }
    for (StockMove& m : moves) {
      auto& held = pending.stock[{m.mat, m.plant, m.sloc}];
      if (m.qty < 0 && pending.stock_after(s, m) + m.qty < -kQtyEpsilon)
        return Err(stock_message(m, kind));
      held += m.qty;
      if (kind == Kind::transfer || original == nullptr) continue;
      Line* stock = take_line(plan.entry, taken, [&](const Line& l) {
        return is_inventory_account(l.gl) && l.material == m.mat && l.plant == m.plant &&
               round_qty(l.qty - m.qty) == 0;
      });
      if (stock == nullptr) continue;
      Result<const Material*> mat = require<Material>(s, m.mat);
      if (!mat) return Err(mat.error());
      m.valued = true;
      m.value = values.change(s, **mat, m.company, m.qty, stock->amt);
      m.price_before = it.map;
      if (!at_standard_price(**mat)) turned.map = moving_price(**mat, m.company);
      revalue(*stock, m.value,
              difference_line(at_standard_price(**mat) ? kStockRevaluation : kPriceDifferences, 0,
                              m.mat, m.plant),
              diffs);
    }

    if (pos != nullptr) {
      double& moved = pending.received[pos];
      PoItem now = *pos;
      now.gr_qty = round_qty(pos->gr_qty + moved);
      if (q > 0) {
        if (Result<void> within = check_over_receipt(now, q); !within) return Err(within.error());
      } else if (pos->ir_qty > now.gr_qty + q + kQtyEpsilon) {
        return Err(lang_text("Fattura già registrata per questa entrata: stornare prima la fattura",
                             "Invoice already posted for this receipt: reverse the invoice first"));
      }
      moved += q;
      const std::string ref = grir_reference(it.po, it.po_item);
      Line* grir = take_line(plan.entry, taken, [&](const Line& l) {
        return l.gl == kGrIrClearing && l.refdoc == ref;
      });
      if (grir != nullptr) {
        Line diff = difference_line(kPriceDifferences, 0, it.mat, it.plant);
        if (pos->acct == "K") {
          diff = difference_line(pos->gl, 0, "", "");
          diff.cc = pos->cc;
        }
        revalue(*grir, -value_of_next(now.gr_qty, q, pos->price), std::move(diff), diffs);
      }
    }
    plan.moves.insert(plan.moves.end(), moves.begin(), moves.end());
    plan.items.push_back(std::move(turned));
    plan.kinds.push_back(kind);
  }
  for (Line& d : diffs) plan.entry.lines.push_back(std::move(d));
  return plan;
}

// The document's journal entry (nullptr for a movement that posts none, a transfer), or why it
// cannot be cancelled.
Result<const JDoc*> cancellable_entry(const State& s, const MatDoc& md) {
  if (!md.cancelled_by.empty()) {
    return Err(lang_text("Documento già stornato", "Document already cancelled"));
  }
  if (md.fi_doc.empty()) return static_cast<const JDoc*>(nullptr);
  const JDoc* original = find_entry_ref(s, md.fi_doc, fi_doc_year(md));
  // A movement's entry is never deleted, so this is a document that did not come from a goods
  // movement; cancelling its stock alone would leave the ledger out of step with the stock.
  if (!original) {
    return Err(fill(lang_text("Documento contabile {} del documento materiale non trovato",
                              "Accounting document {} of the material document not found"),
                    md.fi_doc));
  }
  return original;
}

// The changes of the planned items, in item order.
void apply_plan(State& s, const Plan& plan) {
  for (const StockMove& m : plan.moves) {
    if (m.valued) book_stock_value(s, m.mat, m.company, m.qty, m.value, true);
    add_stock(s, m.mat, m.plant, m.sloc, m.qty);
    if (m.valued) restore_moving_price(s, m.mat, m.company, m.price_before);
  }
  for (size_t i = 0; i < plan.items.size(); ++i) {
    const MdItem& it = plan.items[i];
    if (plan.kinds[i] == Kind::po_receipt) {
      if (PoItem* pos = find_po_item_mut(s, it.po, it.po_item))
        pos->gr_qty = round_qty(pos->gr_qty + it.qty);
    } else if (plan.kinds[i] == Kind::order_receipt || plan.kinds[i] == Kind::order_issue) {
      Order* o = find_mut<Order>(s, it.order);
      if (o == nullptr) continue;
      if (plan.kinds[i] == Kind::order_issue) {
        issue_to_components(*o, it.mat, -it.qty);
      } else {
        o->gr_qty = round_qty(o->gr_qty + it.qty);
        follow_receipts(*o);
      }
    }
  }
}

}  // namespace

Result<TxResult> tx_mbst(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id =
      required_param(params, "matdoc", lang_text("Documento materiale", "Material document"));
  if (!id) return Err(id.error());
  // The cancellation is posted today: without a year the number names this year's document, or
  // the latest of the years before, as a journal entry's number does for FB08.
  Result<MatDocName> name = matdoc_name(params, *id);
  if (!name) return Err(name.error());
  const MatDoc* found = find_named_matdoc(std::as_const(state), *name, ctx.today);
  if (!found) {
    return Err(
        fill(lang_text("Documento materiale {} non esiste", "Material document {} does not exist"),
             *id));
  }
  const MatDoc& md = *found;
  Result<const JDoc*> entry = cancellable_entry(state, md);
  if (!entry) return Err(entry.error());
  const JDoc* original = *entry;
  Result<Plan> plan = plan_cancellation(state, md, original, ctx.user, ctx.today);
  if (!plan) return Err(plan.error());

  // Positions, not references: the posting below appends to the journal, and the document is
  // changed through the list's write access.
  const size_t index = state.matdocs.index_of(found);
  const std::string mvt = reverse_movement(md.mvt);
  std::string fi_doc;
  std::string entry_number;
  std::string entry_link;
  const std::string company = plan->entry.company;
  if (original != nullptr) {
    Result<std::string> doc = post_document(state, std::move(plan->entry));
    if (!doc) return Err(doc.error());
    entry_number = *doc;
    fi_doc = entry_ref(company, *doc);
    entry_link = entry_key(state.journal.back());
  }

  const int32_t year = year_of_date(ctx.today);
  MatDoc cancel;
  cancel.id = next_number(state, fill("MD/{}", std::to_string(year)), 4900000001);
  cancel.year = year;
  cancel.date = ctx.today;
  cancel.mvt = mvt;
  cancel.user = ctx.user;
  cancel.fi_doc = fi_doc;
  MatDoc& cancelled = state.matdocs.mut(index);
  cancel.text = fill("{} {}", lang_text("Storno", "Cancel"), cancelled.id);
  cancel.items = plan->items;
  apply_plan(state, *plan);
  for (const MdItem& it : cancel.items) {
    if (!it.po.empty()) {
      clear_matched_grir(state, it.po, it.po_item, company, entry_number, ctx.today);
    }
  }
  cancelled.cancelled_by = cancel.id;
  cancelled.cancelled_year = cancel.year;

  TxResult r = new_tx_result(fill(
      lang_text("Documento {} stornato con {} (mov. {})", "Document {} cancelled with {} (mvt {})"),
      cancelled.id, cancel.id, mvt));
  r = with_doc_link(std::move(r), "MD", matdoc_key(cancel));
  if (!entry_link.empty()) r = with_doc_link(std::move(r), "JE", entry_link);
  state.matdocs.push_back(std::move(cancel));
  return r;
}

Result<void> check_cancellation(const State& state, const MatDoc& doc) {
  Result<const JDoc*> entry = cancellable_entry(state, doc);
  if (!entry) return Err(entry.error());
  // The reversal's date and user do not change what is checked.
  Result<Plan> plan = plan_cancellation(state, doc, *entry, "", "");
  if (!plan) return Err(plan.error());
  return {};
}
