// The client file writer: one State as compact JSON, in one pass into one buffer reserved from an
// estimate of its length.
//
// Records are written with their keys in declaration order (their `fields`), every key every
// time, except journal lines, which leave out empty texts and a zero quantity. The `numbers` map
// comes out in ascending byte order because std::map already holds it so. Writing cannot fail,
// and it never writes null where the file has a number: the data set must never hold a number
// that is not finite, and one that got there anyway would be written as 0.0.
#pragma once

#include <string>
#include <vector>

#include "model/state.h"

std::string write_state_json(const State& s);
// Appends the "journal" array value (without its key) to `out`.
void write_journal_json(std::string& out, const RecordList<JDoc>& journal);

// What changed from `before` to `after`, as one JSON object holding only the members that
// differ: a value member whole, a record list as [dropped, size, index, record, ...], the count of
// items dropped from its front, its new size and the records it holds at the indexes where
// `before` held something else, and the number counters, when none is gone, as [{key: value}]
// with only the counters that are new or moved. The walk skips the chunks the two lists share, so
// its cost follows the change, not the client. "{}" when nothing differs. `apply_change_json`
// (model/reader.h) makes `before` into `after` with it.
std::string write_change_json(const State& before, const State& after);
