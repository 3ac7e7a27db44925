// Journal entries: the accounting record of a client. The posting engine is the only producer of
// new entries; transactions later change existing ones only to record reversals, clearing and the
// release of payment blocks.
//
// Invariants of a posted entry: the company exists, its period was open, it has at least two
// lines, and the `amt` values are rounded to cents and add up to zero within half a cent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/fields.h"

// clang-format off
struct Line {
  ZELBO_FIELDS(
      (gl, std::string),
      (amt, double),     // company currency; debit positive, credit negative
      (amt_dc, double),  // document currency, same sign
      (bp, std::string),
      (cc, std::string),
      (order, std::string),
      (pc, std::string),
      (asset, std::string),
      (material, std::string),
      (plant, std::string),
      (qty, double),
      (tax, std::string),
      (text, std::string),
      (due, std::string),
      (clr, std::string),  // clearing document; empty while the item is open
      (clr_date, std::string),
      (block, std::string),
      (fc, std::string),
      (ci, std::string),
      (customer, std::string),
      (partner, std::string),
      (refdoc, std::string),
      (act, std::string),
      (sender, std::string),
      (commit, std::string),
      (ttype, std::string))

  static constexpr std::string_view kName = "Line";
  // The journal is the largest list of a client, so its lines are written compactly: only the
  // first kAlwaysWritten fields every time, the others only when they hold something.
  static constexpr int kAlwaysWritten = 3;
  bool operator==(const Line&) const = default;
};
// clang-format on

// A record whose JSON form leaves out the fields that hold nothing; Line is the one.
template <class T>
concept CompactRecord = requires {
  T::kAlwaysWritten;
};

// Whether the field at `index` (counted from 0 in `fields` order) of a record with
// kAlwaysWritten is left out of its JSON form, the client file's and the table browser's alike:
// past the first kAlwaysWritten fields, an empty text or a zero number (-0.0 too). A NaN is not
// zero, so it stays and is written as null.
template <class R, class T>
bool compact_field_omitted(int index, const T& v) {
  if (index < R::kAlwaysWritten) return false;
  if constexpr (std::is_same_v<T, std::string>) {
    return v.empty();
  } else if constexpr (std::is_same_v<T, double>) {
    return v == 0.0;
  } else {
    return false;
  }
}

// clang-format off
struct JDoc {
  ZELBO_FIELDS(
      (company, std::string),
      (doc, std::string),
      (year, int32_t),
      (typ, std::string),
      (pdate, std::string),
      (ddate, std::string),
      (text, std::string),
      (refr, std::string),
      (curr, std::string),
      (rate, double),
      (user, std::string),
      (src, std::string),
      (ledger, std::string),  // "" all ledgers, "0L" leading only, "2L" local only
      (rev_of, std::string),
      (rev_by, std::string),  // non-empty: the entry is reversed
      // The fiscal year of the entry that rev_of or rev_by names (an entry is a reversal or is
      // reversed, never both), which numbers alone cannot tell: they start again every year. 0 in
      // entries written before the year was kept (model/references.h finds theirs).
      (rev_year, int32_t),
      (rev_date, std::string),
      (lines, std::vector<Line>))

  static constexpr std::string_view kName = "JDoc";
  bool operator==(const JDoc&) const = default;
};
// clang-format on

// Whether the entry stands in every ledger (its ledger is empty). Controlling reads only these:
// a posting made to one ledger alone is a valuation of that ledger, no cost of the object it
// names, and one made to each ledger in turn would otherwise count twice.
inline bool in_every_ledger(const JDoc& entry) { return entry.ledger.empty(); }

// The ledgers of a client: the leading one and the local one. An entry of every ledger stands in
// each of them.
inline constexpr std::string_view kLedgers[] = {"0L", "2L"};

// How results, links and other records refer to a journal entry: its company code and its number
// joined by "/", for example "1010/190000001".
inline std::string entry_ref(std::string_view company, std::string_view doc) {
  std::string ref;
  ref.reserve(company.size() + 1 + doc.size());
  ref.append(company).append("/").append(doc);
  return ref;
}

// A line whose every text is empty and every number 0; handlers set only the fields they need.
inline Line empty_line() { return Line{}; }
