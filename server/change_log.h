// The change log's format: what one entry holds, and what a log read back gives. Pure functions
// over bytes and States, without files, locks or threads, so that every way a log can be damaged
// is tested by handing them bytes.
//
// A log is a sequence of entries, "<kind> <bytes> <hash>\n<body>\n": the base entry ('B', first)
// names the client file the log applies to by its size and hash; each change entry ('C') holds
// what one commit changed (model/writer.h), in the order the changes were made. A JSON body holds
// no raw line break, so entries begin only after one. The file may end with zeros, the room
// reserved ahead of the entries (server/store.h).
//
// Read back, a log is one of:
//   - empty: no entry at all, not even a base (nothing but zeros): it holds nothing to lose;
//   - whole: every entry applies; the zeros, if any, are its clean end;
//   - torn: whole entries, then bytes that hold no whole entry at all, which a write cut short by
//     a stop leaves (never acknowledged, since its flush had not returned); it is read up to its
//     last whole entry, and the store says on the console what it dropped (a changed byte in the
//     last entry reads the same);
//   - foreign: its base names another client file (a file restored from a copy, or replaced by
//     hand); its changes apply to nothing here, so the log is set aside, never overwritten;
//   - damaged: an entry that does not read (a changed byte, a cut), or does not apply, with whole
//     entries after it, or a first entry that is not a whole base. That is no stop's doing: the
//     entries after it were acknowledged, so the client is refused rather than read without them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/state.h"

std::string log_entry(char kind, std::string_view body);
// The base entry naming the client file whose whole text is `file_text`.
std::string base_entry(std::string_view file_text);
// The entry of the change from `before` to `after`.
std::string change_entry(const State& before, const State& after);

enum class LogShape { empty, whole, torn, foreign, damaged };

struct LogReplay {
  LogShape shape = LogShape::whole;
  size_t changes = 0;  // change entries applied
  uint64_t end = 0;    // the byte after the last entry applied, where the log goes on
  // For a damaged log: the byte at which its first bad entry starts, and why, in both languages.
  uint64_t offset = 0;
  std::string reason;
};

// Applies the change entries of `log` to `s`, the client read from `file_text`, when the log's
// base names that file. `s` holds the client as the log leaves it when the shape is whole or torn,
// and is left as it was otherwise.
LogReplay replay_log(std::string_view log, std::string_view file_text, State& s);

// Why a damaged log refuses its client, with the offset, in both languages.
std::string damaged_log_reason(const LogReplay& r);

// Whether `log` holds nothing but a base entry naming `file_text` (and the zeros of its room): a
// log whose changes are all in the client file.
bool log_is_folded(std::string_view log, std::string_view file_text);
