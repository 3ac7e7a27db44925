// The posting engine: the only way a journal entry enters a client's journal.
//
// A caller builds the entry to be posted (header, lines with signed amounts in company or
// document currency and the assignments it knows) and hands it over. The engine completes it
// (dates, currency, rate, both amounts in cents, profit centers, due dates, funds fields), checks
// it against the master data and the rules, applies the funds availability control, numbers it
// and appends it. Either the whole entry posts or the State is left exactly as it was and the
// first failing check's message comes back: every check runs before the first change (the
// consumption of commitments), and nothing after that can fail.
//
// Every lookup it makes is over master data or, for the availability control of a company with
// funds management, the actuals of the journal, which funds.cpp keeps summed as the journal
// grows; none is quadratic in the size of the journal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/result.h"

// The new document number; the completed entry is then the last of `state.journal`, referred to
// as company "/" number. What the entry held in `doc` and `year` is overwritten.
Result<std::string> post_document(State& state, JDoc entry);

// Gives back what posting `entry` consumed of the commitments its lines name, as a reversal of the
// entry must: the consumption is taken back (never below 0) by the same rule that made it, so the
// commitment holds again what the reversed invoice had used of it.
void release_commitments(State& state, const JDoc& entry);

// The line with the largest absolute `amt`, the last of equal ones; nullptr for no lines.
Line* largest_line(std::vector<Line>& lines);
