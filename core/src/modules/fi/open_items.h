// Open items of business partners and their clearing: the one convention that every payment,
// collection, reversal and cancellation follows.
//
// An open item is a journal line of a partner, on an account of the chart whose reconciliation
// kind is "AP" (supplier) or "AR" (customer), whose `clr` is empty. Nothing else decides it: not
// the ledger, year, dates, sign, payment block or a reversal of its entry; callers filter
// further where they need to (due items only, overdue debits only).
//
// A clearing document settles items by writing its bare number (no company, no year) into their
// `clr` and its date into `clr_date`. It also marks its own partner lines the same way, so that
// they never show up as open items next to what they settled. A partial payment clears nothing:
// its partner line stays open beside the item it partly pays.
//
// Positions (`ItemPos`, model/indexes.h) are indexes into `State.journal` and an entry's
// `lines`. Entries are only ever appended, so a position taken before a posting still names the
// same line after it; callers must not remove entries or lines between taking positions and
// clearing them. One partner's items are found through the journal's index of open partner lines,
// so their cost follows the partner's open items rather than the journal.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"

// The partner's open items of `kind` ("AP" or "AR", compared exactly) in the company, in
// journal order and, within an entry, line order. Debit and credit lines both count.
std::vector<ItemPos> open_items(const State& state, std::string_view company, std::string_view bp,
                                std::string_view kind);

// Of those, the items whose entry's number is one of `numbers` (compared exactly), found through
// the index of entries by number, so that naming a few items of a partner with many reads only
// those.
std::vector<ItemPos> open_items_numbered(const State& state, std::string_view company,
                                         std::string_view bp, std::string_view kind,
                                         const std::vector<std::string>& numbers);

// Every partner's open items of `kind` in the company, each list as open_items gives it: for the
// runs over all partners, which so read the journal once instead of once per partner.
using OpenItemsByPartner = std::map<std::string, std::vector<ItemPos>, std::less<>>;
OpenItemsByPartner open_items_by_partner(const State& state, std::string_view company,
                                         std::string_view kind);

// The lines of one entry that carry a partner and are not cleared: what a clearing document
// marks of itself, and what a reversal clears of the entry it reverses.
std::vector<ItemPos> uncleared_partner_lines(const RecordList<JDoc>& journal, size_t entry);

// `set_clearing` (model/indexes.h) writes the clearing of the items these give, and every other
// line's: the one way a clearing changes, which tells the journal's indexes and sums.

// Whether a line was still open on `key_date`: not cleared, or cleared only after that day.
// Dates compare as texts.
bool open_at(const Line& line, std::string_view key_date);
