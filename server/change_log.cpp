#include "server/change_log.h"

#include <cstdio>

#include "model/reader.h"
#include "model/writer.h"
#include "util/hash.h"
#include "util/lang.h"

namespace {

std::string base_body(std::string_view file_text) {
  return std::to_string(file_text.size()) + " " + std::to_string(fnv1a64(file_text));
}

struct Entry {
  char kind = 0;
  std::string_view body;
  size_t next = 0;  // where the entry after it starts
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

// Whether a whole entry starts anywhere past `at`: entries start only after a line break, since
// no body holds one.
bool whole_entry_after(std::string_view text, size_t at) {
  Entry e;
  for (size_t nl = text.find('\n', at); nl != std::string_view::npos; nl = text.find('\n', nl + 1))
    if (read_entry(text, nl + 1, &e)) return true;
  return false;
}

bool only_zeros_from(std::string_view text, size_t at) {
  return text.find_first_not_of('\0', at) == std::string_view::npos;
}

}  // namespace

std::string log_entry(char kind, std::string_view body) {
  char head[48];
  const int n = std::snprintf(head, sizeof head, "%c %zu %016llx\n", kind, body.size(),
                              static_cast<unsigned long long>(fnv1a64(body)));
  std::string out;
  out.reserve(static_cast<size_t>(n) + body.size() + 1);
  out.append(head, static_cast<size_t>(n));
  out += body;
  out.push_back('\n');
  return out;
}

std::string base_entry(std::string_view file_text) { return log_entry('B', base_body(file_text)); }

std::string change_entry(const State& before, const State& after) {
  return log_entry('C', write_change_json(before, after));
}

LogReplay replay_log(std::string_view log, std::string_view file_text, State& s) {
  LogReplay r;
  if (only_zeros_from(log, 0)) {
    r.shape = LogShape::empty;
    return r;
  }
  Entry e;
  if (!read_entry(log, 0, &e) || e.kind != 'B') {
    r.shape = LogShape::damaged;
    r.reason = "la prima voce non nomina un file del client / the first entry names no client file";
    return r;
  }
  if (e.body != base_body(file_text)) {
    r.shape = LogShape::foreign;
    return r;
  }
  const State original = s;  // a copy shares every list: it costs a pointer a list
  size_t at = e.next;
  while (!only_zeros_from(log, at)) {
    std::string why;
    if (!read_entry(log, at, &e)) {
      // A stop in the middle of a write leaves a prefix of it, with nothing whole after it.
      if (!whole_entry_after(log, at)) {
        r.shape = LogShape::torn;
        break;
      }
      why = "la voce non si legge / the entry does not read";
    } else if (e.kind != 'C') {
      why = "la voce non è una modifica / the entry is not a change";
    } else {
      State next = s;
      Result<void> applied = apply_change_json(next, e.body);
      if (applied) {
        s = std::move(next);
        ++r.changes;
        at = e.next;
        continue;
      }
      why = fill("la voce non si applica / the entry does not apply: {}", applied.error());
    }
    s = original;
    r.shape = LogShape::damaged;
    r.changes = 0;
    r.offset = at;
    r.reason = std::move(why);
    return r;
  }
  r.end = at;
  return r;
}

// Not every damaged log has whole changes after its bad entry (a first entry cut short, a whole
// entry that does not apply), so the text says only where and why; the reason is in both
// languages already.
std::string damaged_log_reason(const LogReplay& r) {
  const std::string at = std::to_string(r.offset);
  return fill("registro delle modifiche danneggiato al byte {} / change log damaged at byte {}: {}",
              at, at, r.reason);
}

bool log_is_folded(std::string_view log, std::string_view file_text) {
  Entry e;
  return read_entry(log, 0, &e) && e.kind == 'B' && e.body == base_body(file_text) &&
         only_zeros_from(log, e.next);
}
