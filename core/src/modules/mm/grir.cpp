#include "mm/grir.h"

#include <cmath>
#include <utility>
#include <vector>

#include "mm/stock.h"
#include "model/accounts.h"
#include "model/lookups.h"
#include "util/format.h"

std::string grir_reference(std::string_view po, std::string_view item) {
  std::string ref(po);
  ref.append("/").append(item);
  return ref;
}

void clear_matched_grir(State& state, std::string_view po, std::string_view item,
                        std::string_view company, std::string_view doc, std::string_view date) {
  const Po* order = find<Po>(std::as_const(state), po);
  if (order == nullptr) return;
  const PoItem* pos = nullptr;
  for (const PoItem& it : order->items) {
    if (it.item == item) pos = &it;
  }
  if (pos == nullptr || std::fabs(pos->gr_qty - pos->ir_qty) > kQtyEpsilon) return;
  const std::string ref = grir_reference(po, item);
  std::vector<ItemPos> open;
  double sum = 0.0;
  const RecordList<JDoc>& journal = state.journal;
  for (const ItemPos& p : grir_open_lines(state, company, ref)) {
    const JDoc& e = journal[p.entry];
    const Line& l = e.lines[p.line];
    if (!e.ledger.empty() || l.gl != kGrIrClearing || l.refdoc != ref || !l.clr.empty()) continue;
    open.push_back(p);
    sum += l.amt;
  }
  if (open.empty() || round_cents(sum) != 0) return;
  for (const ItemPos& at : open) {
    Line& l = state.journal.mut(at.entry).lines[at.line];
    l.clr = doc;
    l.clr_date = date;
  }
  note_clearing(state, open);
  note_settled(state, open);
}

void reopen_grir(State& state, std::string_view po, std::string_view item, std::string_view company,
                 std::string_view clr, std::string_view date) {
  const std::string ref = grir_reference(po, item);
  const RecordList<JDoc>& journal = state.journal;
  std::vector<ItemPos> reopened;
  for (size_t i = 0; i < journal.size(); ++i) {
    const JDoc& e = journal[i];
    if (e.company != company) continue;
    for (size_t j = 0; j < e.lines.size(); ++j) {
      const Line& l = e.lines[j];
      if (l.gl != kGrIrClearing || l.refdoc != ref || l.clr != clr || l.clr_date != date) continue;
      Line& open = state.journal.mut(i).lines[j];
      open.clr.clear();
      open.clr_date.clear();
      reopened.push_back({i, j});
    }
  }
  note_reopened(state, reopened);
}
