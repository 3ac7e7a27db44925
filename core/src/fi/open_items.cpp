/*
 * Finds the journal lines that are not yet cleared and marks lines as cleared. Lines are named by
 * entry and line index, not by pointer, so a position outlives a reallocation of the journal as it
 * grows. Once set_clearing has written a non-empty clearing document, both searches pass the line
 * over.
 */
#include "fi/open_items.h"

#include <cassert>

#include "tx/report_common.h"

std::vector<ItemPos> open_items(const State& state, std::string_view company, std::string_view bp,
                                std::string_view kind) {
  const ChartIndex chart = index_chart(state.gl);
  std::vector<ItemPos> items;
  for (size_t e = 0; e < state.journal.size(); ++e) {
    const JDoc& d = state.journal[e];
    if (d.company != company) continue;
    for (size_t i = 0; i < d.lines.size(); ++i) {
      const Line& l = d.lines[i];
      if (l.bp != bp || !l.clr.empty()) continue;
      // The line itself does not say its kind; the account's `recon` does, so a line whose account
      // is not in the chart is left out.
      const GlAccount* acc = find_account(chart, l.gl);
      if (acc != nullptr && acc->recon == kind) items.push_back({e, i});
    }
  }
  return items;
}

std::vector<ItemPos> uncleared_partner_lines(const std::vector<JDoc>& journal, size_t entry) {
  std::vector<ItemPos> items;
  const std::vector<Line>& lines = journal.at(entry).lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].bp.empty() && lines[i].clr.empty()) items.push_back({entry, i});
  }
  return items;
}

void set_clearing(std::vector<JDoc>& journal, const std::vector<ItemPos>& positions,
                  std::string_view clearing_doc, std::string_view clearing_date) {
  for (const ItemPos& p : positions) {
    const bool exists = p.entry < journal.size() && p.line < journal[p.entry].lines.size();
    assert(exists && "a clearing position must name a line of this journal");
    if (!exists) continue;
    Line& l = journal[p.entry].lines[p.line];
    l.clr = clearing_doc;
    l.clr_date = clearing_date;
  }
}

// Dates compare as text. A line cleared on 2025-02-10 is open at 2025-01-31 but no longer on
// 2025-02-10 itself.
bool open_at(const Line& line, std::string_view key_date) {
  return line.clr.empty() || line.clr_date > key_date;
}
