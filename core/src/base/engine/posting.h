// The posting engine: the only way a journal entry enters a client's journal.
//
// A caller builds the entry to be posted (header, lines with signed amounts in company or
// document currency and the assignments it knows) and hands it over. The engine completes it
// (dates, currency, rate, both amounts in cents and balanced in each currency, profit centers, due
// dates, funds fields), checks it against the master data and the rules, applies the funds
// availability control, numbers it and appends it. Either the whole entry posts or the State is left exactly as it was and the
// first failing check's message comes back: every check runs before the first change (the
// consumption of commitments), and nothing after that can fail.
//
// Every lookup it makes is over master data or, for the availability control of a company with
// funds management, the actuals of the journal, which the State keeps summed as the journal
// grows (engine/funds.h); none is quadratic in the size of the journal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/state.h"
#include "util/result.h"

// How an entry came about, which the caller says, since the engine knows no transaction. An entry
// typed in by hand (a G/L document or accrual, the G/L lines of a data import) may not touch the
// accounts that only a transaction's own logic posts: reconciliation accounts, the GR/IR clearing
// account and tax accounts. An entry a transaction derived from its documents may, and then its
// reconciliation lines need their partner or asset.
enum class Entered { by_transaction, by_hand };

// Whether only a transaction's own logic may post to the account: a reconciliation account, the
// GR/IR clearing account or a tax account. No entry typed in by hand may name one.
bool posted_only_by_transactions(const GlAccount& account);

// The new document number; the completed entry is then the last of `state.journal`, referred to
// as company "/" number. What the entry held in `doc` and `year` is overwritten.
Result<std::string> post_document(State& state, JDoc entry,
                                  Entered entered = Entered::by_transaction);

// Gives back what posting `entry` consumed of the commitments its lines name, as a reversal of the
// entry must: the consumption is taken back (never below 0) by the same rule that made it, so the
// commitment holds again what the reversed invoice had used of it.
void release_commitments(State& state, const JDoc& entry);
