// The client file reader: the text of a client file back into a State.
//
// Tolerant of shape, strict about content. A key that a record does not have is skipped with its
// value, a missing key leaves its field at the zero value, and any record, the State included, may
// also stand as an array of its values in key order. A value of the wrong type or out of range, a
// key given twice in one record, broken JSON, a byte-order mark or anything after the document
// refuses the whole file: the caller gets the first failure's message and nothing of the file.
//
// The key tables are the records' own `fields` lists, the same ones the writer walks, so reader
// and writer cannot disagree on a name or its position.
#pragma once

#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/json_cursor.h"
#include "util/result.h"

// The whole text of a client file, object form or array form, with only whitespace around it. A
// file of a format newer than this program's (model/format.h) is refused with
// `newer_format_reason`.
Result<State> read_state(std::string_view text);
// The `version` a client file states as its first member, as the writer puts it; 0 when it does
// not. Read before anything else, since a newer format may hold what this reader would refuse.
uint64_t stated_format(std::string_view text);

// Readers of one value each, for a cursor placed before the value: a list of records or one
// record of a list. Each consumes exactly that value and gives the records in file order, or the
// first failure, as read_state reads the same keys.
Result<std::vector<Company>> read_company_list(JsonCursor& c);
Result<Bp> read_bp(JsonCursor& c);
Result<std::vector<Line>> read_line_list(JsonCursor& c);
Result<Line> read_line(JsonCursor& c);

Result<std::vector<Order>> read_order_list(JsonCursor& c);

// Applies a change that `write_change_json` (model/writer.h) wrote to the State it was taken
// from, which it makes into the State after that change. A change that does not fit the State (a
// list of another length, an index past its end) or does not read is refused with a message; the
// State may then be half changed, so the caller throws it away.
Result<void> apply_change_json(State& s, std::string_view text);
