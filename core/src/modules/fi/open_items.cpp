// One partner's open items come from the journal's index of open partner lines; the runs over
// every partner scan the company's journal once. Either way an account is looked up only for the
// uncleared lines, which are few.
#include "fi/open_items.h"

#include "model/lookups.h"

std::vector<ItemPos> open_items(const State& state, std::string_view company, std::string_view bp,
                                std::string_view kind) {
  std::vector<ItemPos> items;
  // A partner's lines stand on one or two reconciliation accounts: the account of the line before
  // is looked up again only when the next line names another.
  const std::string* last_gl = nullptr;
  bool last_matches = false;
  for (const ItemPos& p : partner_open_lines(state, bp)) {
    const JDoc& d = state.journal[p.entry];
    const Line& l = d.lines[p.line];
    if (d.company != company || !l.clr.empty()) continue;
    if (last_gl == nullptr || l.gl != *last_gl) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      last_gl = &l.gl;
      last_matches = acc != nullptr && acc->recon == kind;
    }
    if (last_matches) items.push_back(p);
  }
  return items;
}

OpenItemsByPartner open_items_by_partner(const State& state, std::string_view company,
                                         std::string_view kind) {
  OpenItemsByPartner items;
  const ChartIndex chart = index_chart(state.gl);
  for (size_t e = 0; e < state.journal.size(); ++e) {
    const JDoc& d = state.journal[e];
    if (d.company != company) continue;
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const Line& l = d.lines[i];
      if (!l.clr.empty()) continue;
      const GlAccount* acc = find_account(chart, l.gl);
      if (acc != nullptr && acc->recon == kind) items[l.bp].push_back({e, i});
    }
  }
  return items;
}

std::vector<ItemPos> uncleared_partner_lines(const RecordList<JDoc>& journal, size_t entry) {
  std::vector<ItemPos> items;
  const std::vector<Line>& lines = journal[entry].lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].bp.empty() && lines[i].clr.empty()) items.push_back({entry, i});
  }
  return items;
}

bool open_at(const Line& line, std::string_view key_date) {
  return line.clr.empty() || line.clr_date > key_date;
}
