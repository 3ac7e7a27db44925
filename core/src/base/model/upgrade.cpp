// Files of formats 0 and 1 hold no `rev_year` and no `cancelled_year`. Numbers start again every
// year, so the year of a link is found from what ties the two documents together beyond their
// numbers, which a namesake of another year shares:
//   - a cancellation is the later material document of the number that `cancelled_by` names with
//     the reverse movement type and the items turned round;
//   - a reversal mirrors the entry it reverses, line by line with every amount turned round, and
//     comes after it; each names the other's number (a reversed entry may name none);
//   - the reversal of a cancelled movement is the entry of the cancellation, and what it reverses
//     the entry of the document cancelled.
// A link that more than one document, or none, fits so keeps its 0, and no link is shown for it.
#include "model/upgrade.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/format.h"
#include "model/journal.h"
#include "model/references.h"

namespace {

using DocsByName = std::map<std::string, std::vector<size_t>, std::less<>>;

// Whether `reversal` turns every amount of `entry` round, line by line.
bool turns_round(const JDoc& entry, const JDoc& reversal) {
  if (entry.company != reversal.company || entry.lines.size() != reversal.lines.size())
    return false;
  for (size_t i = 0; i < entry.lines.size(); ++i) {
    const Line &a = entry.lines[i], &b = reversal.lines[i];
    if (a.gl != b.gl || a.amt != -b.amt) return false;
  }
  return true;
}

// Whether `cancel` turns every item of `doc` round with the reverse movement type.
bool cancels_items(const MatDoc& doc, const MatDoc& cancel) {
  if (cancel.id != doc.cancelled_by || cancel.year < doc.year ||
      cancel.mvt != std::to_string(std::atoi(doc.mvt.c_str()) + 1) ||
      cancel.items.size() != doc.items.size())
    return false;
  for (size_t i = 0; i < doc.items.size(); ++i) {
    const MdItem &a = doc.items[i], &b = cancel.items[i];
    if (a.mat != b.mat || a.plant != b.plant || a.qty != -b.qty) return false;
  }
  return true;
}

// The one index among `candidates` that `fits`, or none when no one or several do.
template <class Fits>
std::optional<size_t> sole_fit(const std::vector<size_t>* candidates, Fits fits) {
  std::optional<size_t> found;
  if (candidates == nullptr) return found;
  for (size_t i : *candidates) {
    if (!fits(i)) continue;
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

const std::vector<size_t>* named_in(const DocsByName& index, const std::string& key) {
  auto it = index.find(key);
  return it == index.end() ? nullptr : &it->second;
}

void find_cancellation_years(State& s) {
  DocsByName by_id;
  for (size_t i = 0; i < s.matdocs.size(); ++i) by_id[s.matdocs[i].id].push_back(i);
  for (size_t i = 0; i < s.matdocs.size(); ++i) {
    const MatDoc& doc = s.matdocs[i];
    if (doc.cancelled_by.empty() || doc.cancelled_year != 0) continue;
    auto cancel = sole_fit(named_in(by_id, doc.cancelled_by), [&](size_t k) {
      return k > i && cancels_items(doc, s.matdocs[k]);
    });
    if (cancel) s.matdocs.mut(i).cancelled_year = s.matdocs[*cancel].year;
  }
}

void find_reversal_years(State& s) {
  const RecordList<JDoc>& journal = std::as_const(s).journal;
  DocsByName by_ref;
  for (size_t i = 0; i < journal.size(); ++i)
    by_ref[entry_ref(journal[i].company, journal[i].doc)].push_back(i);
  // The entries of cancellations, and the documents they cancel, by the entry's key.
  std::map<std::string, const MatDoc*> cancelled_by_entry;
  {
    std::map<std::string, const MatDoc*> by_key;
    for (const MatDoc& m : s.matdocs) by_key[matdoc_key(m)] = &m;
    for (const MatDoc& m : s.matdocs) {
      if (m.cancelled_by.empty() || m.cancelled_year == 0) continue;
      auto cancel = by_key.find(with_year(m.cancelled_by, m.cancelled_year));
      if (cancel != by_key.end() && !cancel->second->fi_doc.empty())
        cancelled_by_entry[fi_doc_key(*cancel->second)] = &m;
    }
  }
  std::vector<int32_t> years(journal.size(), 0);
  for (size_t i = 0; i < journal.size(); ++i) {
    const JDoc& e = journal[i];
    if (e.rev_year != 0) continue;
    std::optional<size_t> partner;
    if (!e.rev_by.empty()) {
      partner = sole_fit(named_in(by_ref, entry_ref(e.company, e.rev_by)), [&](size_t k) {
        return k > i && journal[k].rev_of == e.doc && journal[k].year >= e.year &&
               turns_round(e, journal[k]);
      });
    } else if (!e.rev_of.empty()) {
      auto cancelled = cancelled_by_entry.find(::entry_key(e.company, e.doc, e.year));
      if (cancelled != cancelled_by_entry.end()) {
        // The movement's own entry, of the cancelled document's year.
        const MatDoc& doc = *cancelled->second;
        partner = sole_fit(named_in(by_ref, entry_ref(e.company, e.rev_of)), [&](size_t k) {
          return k < i && journal[k].year == fi_doc_year(doc) &&
                 doc.fi_doc == entry_ref(e.company, e.rev_of);
        });
      } else {
        partner = sole_fit(named_in(by_ref, entry_ref(e.company, e.rev_of)), [&](size_t k) {
          const JDoc& x = journal[k];
          return k < i && x.year <= e.year && (x.rev_by.empty() || x.rev_by == e.doc) &&
                 turns_round(x, e);
        });
      }
    }
    if (partner) years[i] = journal[*partner].year;
  }
  for (size_t i = 0; i < journal.size(); ++i)
    if (years[i] != 0) s.journal.mut(i).rev_year = years[i];
}

}  // namespace

void upgrade_state(State& s, uint32_t format) {
  if (format < 2) {
    find_cancellation_years(s);
    find_reversal_years(s);
  }
  s.version = kFileFormat;
}
