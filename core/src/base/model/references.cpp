/*
 * Builds the year-qualified keys that links carry and finds the records that stored numbers mean.
 * The key builders share with_year for the year part, while fi_doc_year, clearing_year and the
 * stored link years say which year applies. cleared_by rests on clearing_year, and all of it only
 * reads the State.
 */
#include "model/references.h"

#include <charconv>
#include <limits>

#include "model/lookups.h"
#include "util/dates.h"

std::string with_year(std::string_view ref, int32_t year) {
  std::string key(ref);
  if (!key.empty() && year != 0) key.append("/").append(std::to_string(year));
  return key;
}

std::string entry_key(std::string_view company, std::string_view doc, int32_t year) {
  return with_year(entry_ref(company, doc), year);
}

std::string entry_key(const JDoc& entry) { return entry_key(entry.company, entry.doc, entry.year); }

std::string matdoc_key(const MatDoc& doc) { return with_year(doc.id, doc.year); }

std::optional<int32_t> read_key_year(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // from_chars takes a minus sign itself, so without this digit test "--5" or "+-5" would pass
  // once the first sign is stripped.
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  // Held in 64 bits so that 2147483648 still parses and, with a minus before it, becomes the
  // smallest int32_t; the range is checked after the sign.
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t fi_doc_year(const MatDoc& doc) { return doc.year != 0 ? doc.year : year_of_date(doc.date); }

int32_t fi_doc_year(const Bill& bill) { return year_of_date(bill.date); }

namespace {
template <class Rec>
std::string key_of_fi_doc(const Rec& r) {
  return r.fi_doc.find('/') == std::string::npos ? r.fi_doc : with_year(r.fi_doc, fi_doc_year(r));
}
}  // namespace

std::string fi_doc_key(const MatDoc& doc) { return key_of_fi_doc(doc); }
std::string fi_doc_key(const Bill& bill) { return key_of_fi_doc(bill); }

const JDoc* find_entry_ref(const State& state, std::string_view ref, int32_t year) {
  const size_t slash = ref.find('/');
  if (slash == std::string_view::npos) return nullptr;
  // Only the first slash splits, so `ref` must come without its year: "1010/18/2026" would look
  // for a document numbered "18/2026".
  return find_doc(state, ref.substr(0, slash), ref.substr(slash + 1), year);
}

int32_t rev_link_year(const State&, const JDoc& entry) { return entry.rev_year; }

// Expects a cleared line: an empty line.clr would equal an empty rev_by and be answered with the
// reversal's year.
int32_t clearing_year(const State& state, const JDoc& entry, const Line& line) {
  // A reversal clears its own items with its own number.
  if (line.clr == entry.doc && !entry.rev_of.empty()) return entry.year;
  // A full payment marks its own partner line with its number and date: not to be taken for an
  // item that a reversal of the same number, in another year, cleared.
  if (line.clr == entry.doc && line.clr_date == entry.pdate) return entry.year;
  // A reversed entry's items were cleared by the reversal, on the day it ran.
  if (line.clr == entry.rev_by) return rev_link_year(state, entry);
  return year_of_date(line.clr_date);
}

bool cleared_by(const State& state, const JDoc& entry, const Line& line, const JDoc& clearing) {
  return line.clr == clearing.doc && entry.company == clearing.company &&
         clearing_year(state, entry, line) == clearing.year;
}

const MatDoc* find_goods_issue(const State& state, const Dlv& delivery) {
  if (delivery.pgi_doc.empty()) return nullptr;
  // Documents of several years can share the number, so the first one with an item naming the
  // delivery wins; a matching number alone is not enough.
  for (size_t i : ids_of<MatDoc>(state, delivery.pgi_doc)) {
    const MatDoc& m = state.matdocs[i];
    if (m.id != delivery.pgi_doc) continue;
    for (const MdItem& it : m.items) {
      if (it.dlv == delivery.id) return &m;
    }
  }
  return nullptr;
}

int32_t cancellation_year(const State&, const MatDoc& doc) { return doc.cancelled_year; }
