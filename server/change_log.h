// The change log's format: what one entry holds, and what a log read back gives. Pure functions
// over bytes and States, without files, locks or threads, so that every way a log can be damaged
// is tested by handing them bytes.
//
// An entry is "<kind> <bytes> <hash>\n<body>\n": its header states its body's length and hash, so
// an entry is told whole, or not, by itself, wherever it starts. A log is a sequence of entries:
//   - the base entry ('L', first) holds the format the log is written in (model/format.h), then
//     the size and hash of the client file it applies to; its header and the format at the start
//     of its body stay as they are in every later format, so that a program can always tell a log
//     it cannot read;
//   - each group entry ('G') holds what one flush wrote: the changes of one group of commits, one
//     a line (model/writer.h: a JSON text holds no raw line break), in the order they were made.
// Each entry is padded with zeros to a whole number of 512-byte sectors, so that every flush writes
// whole sectors of its own and a write the disk tore can touch no entry before it. The file may
// end with zeros, the room reserved ahead of the entries (server/store.h).
//
// Logs of the formats before the number counted have a base entry 'B' (the file's size and hash
// alone) and one entry 'C' per change, unpadded; they read as they always did, and the store
// starts a log of its own format at the next write rather than going on after them.
//
// Read back, a log is one of:
//   - empty: no byte at all: it holds nothing to lose;
//   - whole: every entry applies; the zeros, if any, are its clean end;
//   - torn: whole entries, then bytes that hold no whole entry at all, which a flush cut short
//     leaves (a stop, or a power cut that kept some sectors of the write and lost others; never
//     acknowledged, since the flush had not returned); it is read up to its last whole entry, and
//     the store says on the console what it dropped;
//   - foreign: its base names another client file (a file restored from a copy, or replaced by
//     hand); its changes apply to nothing here, so the log is set aside, never overwritten;
//   - newer: its base states a format newer than this program's; the client is refused, and the
//     log left as it is;
//   - damaged: an entry that does not read, or does not apply, with a whole entry after it, or a
//     whole entry that does not apply, or a first entry that is not a whole base (a log of
//     nothing but zeros among them: a disk that lied about a flush leaves one where the entries
//     were). That is no flush's doing: the entries after it were acknowledged, so the client is
//     refused rather than read without them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "util/lang.h"

inline constexpr uint64_t kLogSector = 512;

// What a base entry names of the client file whose whole text is `file_text`: its size and hash.
std::string file_id(std::string_view file_text);
// An entry as the header frames it, unpadded.
std::string log_entry(char kind, std::string_view body);
// The base entry naming the client file whose whole text is `file_text`, padded.
std::string base_entry(std::string_view file_text);
// The group entry of one flush, padded: `changes` are write_change_json texts.
std::string group_entry(const std::vector<std::string>& changes);
// The group entry of the one change from `before` to `after`.
std::string change_entry(const State& before, const State& after);

enum class LogShape { empty, whole, torn, foreign, newer, damaged };

struct LogReplay {
  LogShape shape = LogShape::whole;
  uint32_t format = 0;  // the format its base states (1 for the formats before the number counted)
  size_t changes = 0;   // changes applied
  uint64_t end = 0;     // the byte after the last entry applied (and its padding): the log goes on
  // For a damaged log: the byte at which its first bad entry starts, and why; for a torn one, that
  // byte is `end`.
  uint64_t offset = 0;
  TextPair reason;
};

// Applies the changes of `log` to `s`, the client read from `file_text`, when the log's base names
// that file. `s` holds the client as the whole entries before anything else leave it (for a
// damaged log, those before the damage), and is left as it was when the base does not apply.
LogReplay replay_log(std::string_view log, std::string_view file_text, State& s);

// Why a damaged or newer log refuses its client.
TextPair damaged_log_reason(const LogReplay& r);

// Whether `log` holds nothing but a base entry of this program's format naming `file_text` (and
// the zeros of its room): a log whose changes are all in the client file.
bool log_is_folded(std::string_view log, std::string_view file_text);
