// One partner's open items come from the journal's index of open partner lines; the runs over
// every partner scan the company's journal once. Either way an account is looked up only for the
// uncleared lines, which are few.
#include "fi/open_items.h"

#include <algorithm>

#include "model/lookups.h"

namespace {

// Whether a line of the partner is an open item of `kind` in the company. A partner's lines stand
// on one or two reconciliation accounts: the account of the line before is looked up again only
// when the next line names another.
struct OpenItemOf {
  const State& state;
  std::string_view company;
  std::string_view bp;
  std::string_view kind;
  const std::string* last_gl = nullptr;
  bool last_matches = false;

  bool operator()(const JDoc& d, const Line& l) {
    if (d.company != company || l.bp != bp || !l.clr.empty()) return false;
    if (last_gl == nullptr || l.gl != *last_gl) {
      const GlAccount* acc = find<GlAccount>(state, l.gl);
      last_gl = &l.gl;
      last_matches = acc != nullptr && acc->recon == kind;
    }
    return last_matches;
  }
};

}  // namespace

std::vector<ItemPos> open_items(const State& state, std::string_view company, std::string_view bp,
                                std::string_view kind) {
  std::vector<ItemPos> items;
  OpenItemOf item{state, company, bp, kind};
  for (const ItemPos& p : partner_open_lines(state, bp)) {
    const JDoc& d = state.journal[p.entry];
    if (item(d, d.lines[p.line])) items.push_back(p);
  }
  return items;
}

std::vector<ItemPos> open_items_numbered(const State& state, std::string_view company,
                                         std::string_view bp, std::string_view kind,
                                         const std::vector<std::string>& numbers) {
  std::vector<ItemPos> items;
  OpenItemOf item{state, company, bp, kind};
  for (const std::string& number : numbers) {
    for (size_t e : named_entries(state, company, number)) {
      const JDoc& d = state.journal[e];
      if (d.doc != number) continue;
      for (size_t i = 0; i < d.lines.size(); ++i) {
        if (item(d, d.lines[i])) items.push_back({e, i});
      }
    }
  }
  std::sort(items.begin(), items.end(), [](ItemPos a, ItemPos b) {
    return a.entry != b.entry ? a.entry < b.entry : a.line < b.line;
  });
  items.erase(std::unique(items.begin(), items.end()), items.end());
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
