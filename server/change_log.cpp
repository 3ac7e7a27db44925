#include "server/change_log.h"

#include <cstdio>

#include "model/format.h"
#include "model/reader.h"
#include "model/writer.h"
#include "util/hash.h"
#include "util/lang.h"

namespace {

uint64_t padded(uint64_t at) { return (at + kLogSector - 1) / kLogSector * kLogSector; }

std::string padded_entry(char kind, std::string_view body) {
  std::string out = log_entry(kind, body);
  out.resize(padded(out.size()), '\0');
  return out;
}

struct Entry {
  char kind = 0;
  std::string_view body;
  size_t next = 0;  // the byte after its closing line feed
};

// The header is read strictly, exactly as `log_entry` writes it, so that a changed byte in it is
// told from a whole entry.
bool read_entry(std::string_view text, size_t at, Entry* out) {
  if (at + 22 > text.size()) return false;
  const char* p = text.data() + at;
  if (p[0] < 'A' || p[0] > 'Z' || p[1] != ' ') return false;
  size_t i = 2, bytes = 0;
  for (; i < 22 && p[i] >= '0' && p[i] <= '9'; ++i)
    bytes = bytes * 10 + static_cast<size_t>(p[i] - '0');
  if (i == 2 || i > 21 || p[i] != ' ' || (p[2] == '0' && i > 3)) return false;
  const size_t hash_at = at + i + 1;
  if (hash_at + 17 > text.size() || text[hash_at + 16] != '\n') return false;
  uint64_t hash = 0;
  for (size_t k = 0; k < 16; ++k) {
    const char c = text[hash_at + k];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    hash = hash << 4 | static_cast<uint64_t>(v);
  }
  const size_t start = hash_at + 17;
  if (bytes >= text.size() - start || text[start + bytes] != '\n') return false;
  std::string_view body = text.substr(start, bytes);
  if (fnv1a64(body) != hash) return false;
  *out = Entry{p[0], body, start + bytes + 1};
  return true;
}

// Whether a whole entry starts anywhere from `from` on. Every byte is a possible start: a damaged
// entry may have lost the line break that ended the one before, or a sector of zeros may stand
// where it began.
bool whole_entry_from(std::string_view text, size_t from) {
  Entry e;
  for (size_t at = from; at + 22 <= text.size(); ++at)
    if (text[at + 1] == ' ' && read_entry(text, at, &e)) return true;
  return false;
}

bool only_zeros_from(std::string_view text, size_t at) {
  return at >= text.size() || text.find_first_not_of('\0', at) == std::string_view::npos;
}

// The format and the file a base entry names: "<format> <file>" ('L') or "<file>" ('B', before
// the format counted). False when it is no base.
bool read_base(const Entry& e, uint32_t* format, std::string_view* file) {
  if (e.kind == 'B') {
    *format = 1;
    *file = e.body;
    return true;
  }
  if (e.kind != 'L') return false;
  const size_t space = e.body.find(' ');
  if (space == 0 || space > 9 || space == std::string_view::npos || e.body[0] == '0') return false;
  uint32_t v = 0;
  for (size_t i = 0; i < space; ++i) {
    if (e.body[i] < '0' || e.body[i] > '9') return false;
    v = v * 10 + static_cast<uint32_t>(e.body[i] - '0');
  }
  *format = v;
  *file = e.body.substr(space + 1);
  return true;
}

// Applies the changes of one entry's body, one a line, to `s`; their number, or the failure.
Result<size_t> apply_changes(State& s, std::string_view body) {
  size_t n = 0;
  for (size_t at = 0;;) {
    const size_t nl = body.find('\n', at);
    const std::string_view one = body.substr(at, nl == std::string_view::npos ? nl : nl - at);
    Result<void> applied = apply_change_json(s, one);
    if (!applied) return Err(applied.error());
    ++n;
    if (nl == std::string_view::npos) return n;
    at = nl + 1;
  }
}

}  // namespace

std::string file_id(std::string_view file_text) {
  return std::to_string(file_text.size()) + " " + std::to_string(fnv1a64(file_text));
}

std::string log_entry(char kind, std::string_view body) {
  char head[48];
  const int n = std::snprintf(head, sizeof head, "%c %zu %016llx\n", kind, body.size(),
                              static_cast<unsigned long long>(fnv1a64(body)));
  std::string out;
  out.reserve(padded(static_cast<size_t>(n) + body.size() + 1));
  out.append(head, static_cast<size_t>(n));
  out += body;
  out.push_back('\n');
  return out;
}

std::string base_entry(std::string_view file_text) {
  return padded_entry('L', std::to_string(kFileFormat) + " " + file_id(file_text));
}

std::string group_entry(const std::vector<std::string>& changes) {
  size_t bytes = 0;
  for (const std::string& c : changes) bytes += c.size() + 1;
  std::string body;
  body.reserve(bytes);
  for (const std::string& c : changes) {
    if (!body.empty()) body.push_back('\n');
    body += c;
  }
  return padded_entry('G', body);
}

std::string change_entry(const State& before, const State& after) {
  return group_entry({write_change_json(before, after)});
}

LogReplay replay_log(std::string_view log, std::string_view file_text, State& s) {
  LogReplay r;
  if (log.empty()) {
    r.shape = LogShape::empty;
    return r;
  }
  Entry e;
  std::string_view file;
  if (!read_entry(log, 0, &e) || !read_base(e, &r.format, &file) || r.format == 0 ||
      (e.kind == 'L' && r.format < 2)) {
    r.shape = LogShape::damaged;
    r.reason = only_zeros_from(log, 0)
                   ? TextPair{"contiene solo zeri, senza la voce che nomina il suo file del client",
                              "it holds nothing but zeros, without the entry that names its "
                              "client file"}
                   : TextPair{"la prima voce non nomina un file del client",
                              "the first entry names no client file"};
    return r;
  }
  if (r.format > kFileFormat) {
    r.shape = LogShape::newer;
    return r;
  }
  if (file != file_id(file_text)) {
    r.shape = LogShape::foreign;
    return r;
  }
  // Entries of this format start on a sector; the older ones follow each other byte for byte.
  const bool framed = e.kind == 'L';
  const char change = framed ? 'G' : 'C';
  auto next_of = [&](const Entry& entry) { return framed ? padded(entry.next) : entry.next; };
  size_t at = next_of(e);
  while (!only_zeros_from(log, at)) {
    TextPair why;
    if (!read_entry(log, at, &e)) {
      // A flush cut short leaves some of its sectors, with nothing whole after them.
      if (!whole_entry_from(log, at + 1)) {
        r.shape = LogShape::torn;
        break;
      }
      why = {"la voce non si legge", "the entry does not read"};
    } else if (e.kind != change) {
      why = {"la voce non è una modifica", "the entry is not a change"};
    } else {
      State next = s;
      Result<size_t> applied = apply_changes(next, e.body);
      if (applied) {
        s = std::move(next);
        r.changes += *applied;
        at = next_of(e);
        continue;
      }
      // The change's refusal is its reader's, in the thread's language: it is made again in each.
      why = in_each_lang([&] {
        State again = s;
        Result<size_t> refused = apply_changes(again, e.body);
        return fill(lang_text("la voce non si applica: {}", "the entry does not apply: {}"),
                    refused ? std::string() : refused.error());
      });
    }
    r.shape = LogShape::damaged;
    r.offset = at;
    r.reason = std::move(why);
    return r;
  }
  r.end = at;
  r.offset = at;
  return r;
}

// Not every damaged log has whole changes after its bad entry (a first entry cut short, a whole
// entry that does not apply), so the text says only where and why.
TextPair damaged_log_reason(const LogReplay& r) {
  if (r.shape == LogShape::newer)
    return in_each_lang([&] {
      return lang_text("registro delle modifiche: ", "change log: ") +
             newer_format_reason(r.format);
    });
  const std::string at = std::to_string(r.offset);
  return {fill("registro delle modifiche danneggiato al byte {}: {}", at, r.reason.it),
          fill("change log damaged at byte {}: {}", at, r.reason.en)};
}

bool log_is_folded(std::string_view log, std::string_view file_text) {
  Entry e;
  uint32_t format = 0;
  std::string_view file;
  return read_entry(log, 0, &e) && e.kind == 'L' && read_base(e, &format, &file) &&
         format == kFileFormat && file == file_id(file_text) && only_zeros_from(log, e.next);
}
