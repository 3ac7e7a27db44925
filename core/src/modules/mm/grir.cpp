/*
 * Finds the journal lines that carry an item's reference, adds up those still open, and marks or
 * unmarks them as cleared. Balance and clearing share one selection, so both see the same lines.
 * Quantities are read from the order item, so callers update those before asking for a clearing.
 */
#include "mm/grir.h"

#include <cmath>
#include <utility>
#include <vector>

#include "mm/purchasing.h"
#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "util/format.h"

std::string grir_reference(std::string_view po, std::string_view item) {
  std::string ref(po);
  ref.append("/").append(item);
  return ref;
}

namespace {

// The open GR/IR lines of an item in a company, and what they add up to.
struct OpenGrIr {
  std::vector<ItemPos> lines;
  double sum = 0.0;
};

OpenGrIr open_grir(const State& state, std::string_view po, std::string_view item,
                   std::string_view company) {
  const std::string ref = grir_reference(po, item);
  OpenGrIr open;
  const RecordList<JDoc>& journal = state.journal;
  for (const ItemPos& p : grir_open_lines(state, company, ref)) {
    const JDoc& e = journal[p.entry];
    const Line& l = e.lines[p.line];
    // Each candidate is checked again here, so the sum holds only uncleared lines of this item
    // with an empty ledger.
    if (!e.ledger.empty() || l.gl != kGrIrClearing || l.refdoc != ref || !l.clr.empty()) continue;
    open.lines.push_back(p);
    open.sum += l.amt;
  }
  // Rounding removes binary residue, which would otherwise defeat the exact comparison with 0
  // before clearing.
  open.sum = round_cents(open.sum);
  return open;
}

}  // namespace

double grir_balance(const State& state, std::string_view po, std::string_view item,
                    std::string_view company) {
  return open_grir(state, po, item, company).sum;
}

void clear_matched_grir(State& state, std::string_view po, std::string_view item,
                        std::string_view company, std::string_view doc, std::string_view date) {
  const PoItem* pos = find_po_item(state, po, item);
  // A zero sum is not enough: 10 pieces received at price 0 and not yet invoiced also add up to 0.
  if (pos == nullptr || std::fabs(pos->gr_qty - pos->ir_qty) > kQtyEpsilon) return;
  const auto [open, sum] = open_grir(state, po, item, company);
  if (open.empty() || sum != 0) return;
  set_clearing(state, open, doc, date);
}

void reopen_grir(State& state, std::string_view po, std::string_view item, std::string_view company,
                 std::string_view clr, std::string_view date) {
  const std::string ref = grir_reference(po, item);
  const RecordList<JDoc>& journal = state.journal;
  std::vector<ItemPos> reopened;
  for (const ItemPos& p : cleared_lines(state, company, clr)) {
    const Line& l = journal[p.entry].lines[p.line];
    // Entry numbers restart every year, so the date must match as well as the number.
    if (l.gl != kGrIrClearing || l.refdoc != ref || l.clr != clr || l.clr_date != date) continue;
    reopened.push_back(p);
  }
  set_clearing(state, reopened, "", "");
}
