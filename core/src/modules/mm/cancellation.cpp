#include "mm/cancellation.h"

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/numbers.h"
#include "engine/posting.h"
#include "mm/stock.h"
#include "model/lookups.h"
#include "model/references.h"
#include "model/state.h"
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

// The stock and the purchase order items as the items checked so far will leave them, so that
// two items of one document on the same stock or order item are checked together.
struct Pending {
  std::map<std::tuple<std::string, std::string, std::string>, double> stock;
  std::map<const PoItem*, double> received;

  double stock_after(const State& s, const std::string& mat, const std::string& plant,
                     const std::string& sloc) const {
    const auto it = stock.find({mat, plant, sloc});
    return round_qty(stock_qty(s, mat, plant, sloc) + (it == stock.end() ? 0.0 : it->second));
  }
  void add(const std::string& mat, const std::string& plant, const std::string& sloc, double d) {
    stock[{mat, plant, sloc}] += d;
  }
};

// The item of a purchase order, or nullptr; for a State that is const or not.
template <class St>
auto find_po_item(St& s, std::string_view po, std::string_view item) {
  auto* p = find<Po>(s, po);
  decltype(&p->items.front()) none = nullptr;
  if (!p) return none;
  for (auto& i : p->items) {
    if (i.item == item) return &i;
  }
  return none;
}

// Whether cancelling the item changes stock: a receipt for a purchase order only when it went
// into stock (an account-assigned item, or one that no longer exists, was received without).
bool moves_stock(const State& s, const MatDoc& md, const MdItem& it) {
  if (it.mat.empty()) return false;
  if (md.mvt != "101" || !it.order.empty()) return true;
  const PoItem* pos = find_po_item(s, it.po, it.po_item);
  return pos != nullptr && pos->acct.empty();
}

Result<bool> check_items(const State& s, const MatDoc& md) {
  Pending pending;
  for (const MdItem& it : md.items) {
    if (md.mvt == "311") {
      if (it.qty > pending.stock_after(s, it.mat, it.plant, it.to_sloc) + kQtyEpsilon) {
        return Err(
            lang_text("Stock insufficiente per lo storno", "Insufficient stock for reversal"));
      }
      pending.add(it.mat, it.plant, it.to_sloc, -it.qty);
      pending.add(it.mat, it.plant, it.sloc, it.qty);
      continue;
    }
    if (moves_stock(s, md, it)) {
      if (it.qty > 0 && it.qty > pending.stock_after(s, it.mat, it.plant, it.sloc) + kQtyEpsilon) {
        return Err(fill(lang_text("Stock insufficiente per stornare {} {}",
                                  "Insufficient stock to cancel {} {}"),
                        plain_number(it.qty), it.mat));
      }
      pending.add(it.mat, it.plant, it.sloc, -it.qty);
    }
    if (!it.po.empty()) {
      if (const PoItem* pos = find_po_item(s, it.po, it.po_item)) {
        double& taken = pending.received[pos];
        const double received = pos->gr_qty - taken - it.qty;
        if (pos->ir_qty > received + kQtyEpsilon) {
          return Err(
              lang_text("Fattura già registrata per questa entrata: stornare prima la "
                        "fattura",
                        "Invoice already posted for this receipt: reverse the invoice "
                        "first"));
        }
        taken += it.qty;
      }
    }
  }
  return true;
}

// The changes of the checked items, in item order.
void apply_items(State& s, const MatDoc& md) {
  for (const MdItem& it : md.items) {
    if (md.mvt == "311") {
      add_stock(s, it.mat, it.plant, it.to_sloc, -it.qty);
      add_stock(s, it.mat, it.plant, it.sloc, it.qty);
      continue;
    }
    if (moves_stock(s, md, it)) add_stock(s, it.mat, it.plant, it.sloc, -it.qty);
    if (!it.po.empty()) {
      if (PoItem* pos = find_po_item(s, it.po, it.po_item)) {
        pos->gr_qty = round_qty(pos->gr_qty - it.qty);
      }
    }
    if (!it.order.empty()) {
      if (Order* o = find<Order>(s, it.order)) {
        if (md.mvt == "101") o->gr_qty = round_qty(o->gr_qty - it.qty);
        if (OrdComp* c = find_ord_comp(*o, it.mat)) c->issued = round_qty(c->issued + it.qty);
      }
    }
  }
}

// The entry that undoes the movement's entry: the same entry on the cancellation's date with
// every amount and quantity turned round; the engine numbers it.
JDoc reversal_of(const JDoc& original, const TxCtx& ctx) {
  JDoc e = original;
  e.pdate = ctx.today;
  e.src = "MBST";
  e.user = ctx.user;
  e.rev_of = original.doc;
  e.rev_year = original.year;
  for (Line& l : e.lines) {
    l.amt = -l.amt;
    l.amt_dc = -l.amt_dc;
    l.qty = -l.qty;
  }
  return e;
}

}  // namespace

Result<TxResult> tx_mbst(TxCtx& ctx, const nlohmann::json& params, std::string_view) {
  State& state = ctx.state;
  Result<std::string> id =
      required_param(params, "matdoc", lang_text("Documento materiale", "Material document"));
  if (!id) return Err(id.error());
  // The cancellation is posted today: without a year the number names this year's document, or
  // the latest of the years before, as a journal entry's number does for FB08.
  const MatDoc* found = matdoc_param(std::as_const(state), *id, params, ctx.today);
  if (!found) {
    return Err(
        fill(lang_text("Documento materiale {} non esiste", "Material document {} does not exist"),
             *id));
  }
  const MatDoc& md = *found;
  if (!md.cancelled_by.empty()) {
    return Err(lang_text("Documento già stornato", "Document already cancelled"));
  }
  if (md.mvt == "601") {
    return Err(lang_text("Stornare l'uscita merci dalla consegna (VL09)",
                         "Reverse goods issue from the delivery (VL09)"));
  }
  if (Result<bool> ok = check_items(state, md); !ok) return Err(ok.error());

  // Positions, not references: the posting below appends to the journal, and the document is
  // changed through the list's write access.
  const size_t index = state.matdocs.index_of(found);
  const std::string mvt = reverse_movement(md.mvt);
  std::string fi_doc;
  std::string entry_link;
  if (!md.fi_doc.empty()) {
    const JDoc* original = find_entry_ref(state, md.fi_doc, fi_doc_year(md));
    // A movement's entry is never deleted, so this is a document that did not come from a goods
    // movement; cancelling its stock alone would leave the ledger out of step with the stock.
    if (!original) {
      return Err(fill(lang_text("Documento contabile {} del documento materiale non trovato",
                                "Accounting document {} of the material document not found"),
                      md.fi_doc));
    }
    const std::string company = original->company;
    Result<std::string> doc = post_document(state, reversal_of(*original, ctx));
    if (!doc) return Err(doc.error());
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
  MatDoc& cancelled = state.matdocs[index];
  cancel.text = fill("{} {}", lang_text("Storno", "Cancel"), cancelled.id);
  cancel.items = cancelled.items;
  for (MdItem& it : cancel.items) {
    it.qty = -it.qty;
    it.amt = -it.amt;
  }
  apply_items(state, cancelled);
  cancelled.cancelled_by = cancel.id;
  cancelled.cancelled_year = cancel.year;

  TxResult r = new_tx_result(fill(
      lang_text("Documento {} stornato con {} (mov. {})", "Document {} cancelled with {} (mvt {})"),
      *id, cancel.id, mvt));
  r = with_doc_link(std::move(r), "MD", matdoc_key(cancel));
  if (!entry_link.empty()) r = with_doc_link(std::move(r), "JE", entry_link);
  state.matdocs.push_back(std::move(cancel));
  return r;
}
