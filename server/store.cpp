// Lock order: a client's `change` lock, its `load` lock, its `save` lock, then the cache lock.
// The cache lock is innermost and held only to look up, insert or swap a pointer: reading a
// file, creating client 100 and writing a file all happen outside it, so no request waits for
// another client's disk.
#include "server/store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "engine/numbers.h"
#include "model/reader.h"
#include "model/writer.h"
#include "platform/platform.h"
#include "seed/client.h"
#include "util/hash.h"
#include "util/lang.h"
#include "util/password.h"
#include "util/text.h"

// A commit's place among those waiting for a flush (ClientCommits).
struct CommitTicket {
  uint64_t round = 0;
  uint64_t number = 0;
};

// A commit waiting for the flush another commit runs, which tells it what became of its change
// (`outcome`, with the reason of a refusal) or, with no outcome, that it is to flush next.
struct DurableWaiter {
  CommitTicket ticket;
  std::optional<bool> outcome;
  std::string refusal;
  bool told = false;  // guarded by `mu`
  std::mutex mu;
  std::condition_variable wake;
};

// A change handed to the client's log: its snapshot, and the ticket to wait for until its entry is
// durable; none when the change was written whole and is durable already.
struct HandedChange {
  std::shared_ptr<const State> state;
  std::optional<CommitTicket> ticket;
};

namespace {

// What the console says of a change or a rewrite the disk refused.
void say_unsaved(const std::string& client, const std::string& error) {
  std::fprintf(stderr, "  Salvataggio del client %s non riuscito: %s\n", client.c_str(),
               error.c_str());
}

std::string tmp_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 4) + "tmp";
}

// The change log beside "client-NNN.json" is "client-NNN.log"; the listing takes only ".json".
std::string log_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 4) + "log";
}

// The log that a background rewrite puts in place once the client file it names is: kept when a
// crash comes between the two renames, and taken at the next start where it names the client file.
std::string next_log_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 4) + "next";
}

// The background rewrite's own temporary file, so that it never meets the one a save writes.
std::string rewrite_tmp_path_of(const std::string& json_path) {
  return json_path.substr(0, json_path.size() - 5) + ".rewrite.tmp";
}

int64_t steady_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One entry of the log: "<kind> <bytes> <hash>\n<body>\n". The base entry ('B', first in the
// file) names the client file the log applies to by its size and hash; each change entry ('C')
// holds one committed change (model/writer.h). An entry that is cut short or whose hash does not
// match ends the log there: it was being written when the program stopped, and was never
// acknowledged.
std::string log_entry(char kind, const std::string& body) {
  char head[64];
  int n = std::snprintf(head, sizeof head, "%c %zu %016llx\n", kind, body.size(),
                        static_cast<unsigned long long>(fnv1a64(body)));
  std::string out(head, static_cast<size_t>(n));
  out.reserve(out.size() + body.size() + 1);
  out += body;
  out.push_back('\n');
  return out;
}

std::string base_body(const std::string& file_text) {
  return std::to_string(file_text.size()) + " " + std::to_string(fnv1a64(file_text));
}

struct LogRecord {
  char kind = 0;
  std::string_view body;
};

// The whole entries at the start of `text`, which end at `*end`; `*whole` tells whether nothing but
// the zeros of the room reserved past them follows the last.
std::vector<LogRecord> parse_log(std::string_view text, bool* whole, uint64_t* end) {
  std::vector<LogRecord> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos || eol - pos > 60) break;
    std::string head(text.substr(pos, eol - pos));
    char kind = 0;
    size_t bytes = 0;
    unsigned long long hash = 0;
    if (std::sscanf(head.c_str(), "%c %zu %16llx", &kind, &bytes, &hash) != 3) break;
    size_t start = eol + 1;
    if (bytes > text.size() - start || text.size() - start - bytes < 1) break;
    std::string_view body = text.substr(start, bytes);
    if (text[start + bytes] != '\n' || fnv1a64(body) != hash) break;
    out.push_back({kind, body});
    pos = start + bytes + 1;
  }
  *whole = text.find_first_not_of('\0', pos) == std::string_view::npos;
  *end = pos;
  return out;
}

// The log's file is reserved a step or two past its entries, so that writing the next ones changes
// neither its size nor where its bytes lie on the disk, and a flush writes them alone.
constexpr uint64_t kLogReserveStep = uint64_t{256} << 10;

// The reserved size, or 0 where the system cannot reserve: the log then grows as it is written.
uint64_t reserve_log(platform::File file, uint64_t end) {
  const uint64_t size = (end / kLogReserveStep + 2) * kLogReserveStep;
  return platform::reserve_space(file, size, nullptr) ? size : 0;
}

// Opens the log to go on after its first `end` bytes, with room reserved past them.
bool open_log(const std::string& lpath, uint64_t end, ClientLog& log, std::string* error) {
  if (!platform::open_to_continue(lpath, end, &log.file, error)) return false;
  log.reserved = reserve_log(log.file, end);
  return true;
}

void close_log(ClientLog& log) {
  if (log.ready) platform::close_file(log.file, nullptr);
  log.ready = false;
}

// Writes the whole client file and a new log whose base is that file, under the client's save
// lock. True when the client file holds `s`; the log is ready for appending only when it could be
// written too, and otherwise the next change writes both again.
bool write_both(AppCtx& ctx, const std::shared_ptr<const State>& s, std::string* error) {
  auto path = client_path(ctx.data_dir, s->client);
  if (!path) return true;
  auto locks = client_locks(ctx, s->client);
  ClientLog& log = locks->log;
  close_log(log);
  ++log.generation;
  // Whatever was still to be written to the old log is in `s` or was refused.
  log.pending.clear();
  std::string text = write_state_json(*s);
  auto done = platform::write_file_durable(*path, tmp_path_of(*path), text, error);
  if (done == platform::DurableWrite::failed) {
    say_unsaved(s->client, *error);
    return false;
  }
  log.saved = log.appended = log.head = s;
  log.handing.clear();
  log.changes = log.changes_written = 0;
  log.broken = log.stale = false;
  log.file_bytes = text.size();
  // A log left from before names another file as its base: it no longer applies, whatever it
  // holds, and is replaced.
  std::string log_error;
  std::string base = log_entry('B', base_body(text));
  std::string lpath = log_path_of(*path);
  if (platform::write_file_durable(lpath, lpath + ".tmp", base, &log_error) ==
          platform::DurableWrite::done &&
      open_log(lpath, base.size(), log, &log_error)) {
    log.ready = true;
    log.bytes = log.written = base.size();
  } else {
    std::fprintf(stderr, "  Registro delle modifiche del client %s non scritto: %s\n",
                 s->client.c_str(), log_error.c_str());
  }
  return true;
}

// Puts back the log as it was before an entry that could not be flushed: its first `bytes`
// bytes, through a temporary file renamed over it. Without a flush, which is what just failed,
// this holds against the program being stopped, the case that matters while the disk misbehaves.
bool cut_log(const std::string& lpath, uint64_t bytes) {
  std::string text;
  auto read = platform::read_file(lpath, &text, nullptr);
  if (read == platform::ReadStatus::not_found) return true;
  if (read != platform::ReadStatus::ok) return false;
  if (text.size() <= bytes) return true;
  text.resize(bytes);
  platform::File f;
  if (!platform::open_for_write(lpath + ".tmp", &f, nullptr)) return false;
  bool written = platform::write_all(f, text, nullptr);
  if (!platform::close_file(f, nullptr) || !written ||
      !platform::rename_file(lpath + ".tmp", lpath, nullptr)) {
    platform::remove_file(lpath + ".tmp", nullptr);
    return false;
  }
  return true;
}

// Makes `s` the client's snapshot; the one it replaces is given back, so that the caller can let
// it go, which may free a whole State, once it holds no lock.
std::shared_ptr<const State> publish(AppCtx& ctx, const std::shared_ptr<const State>& s) {
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  return std::exchange(ctx.clients[s->client], s);
}

// What became of the change of `ticket`: durable, refused, or nothing yet.
std::optional<bool> outcome(const ClientCommits& commits, CommitTicket ticket) {
  if (ticket.round < commits.round) return ticket.number <= commits.round_ends[ticket.round];
  if (ticket.number <= commits.durable) return true;
  return std::nullopt;
}

// Takes off the list the waiting commits whose change is now durable or refused, and, when no
// flush runs, the first of the others whose entry is in the log, which is to flush next.
std::vector<DurableWaiter*> waiters_to_tell(ClientCommits& commits) {
  std::vector<DurableWaiter*> told;
  bool flusher = commits.flushing;
  size_t kept = 0;
  for (DurableWaiter* w : commits.waiting) {
    w->outcome = outcome(commits, w->ticket);
    const bool to_flush = !w->outcome && !flusher && w->ticket.number <= commits.appended;
    if (w->outcome || to_flush) {
      flusher = flusher || to_flush;
      w->refusal = commits.refusal;
      told.push_back(w);
    } else {
      commits.waiting[kept++] = w;
    }
  }
  commits.waiting.resize(kept);
  return told;
}

// Sets `flag` and wakes the thread waiting for it, under that thread's own lock, so that the thread
// cannot be gone before it is woken.
void wake_with(std::mutex& mu, std::condition_variable& wake, bool& flag) {
  std::lock_guard<std::mutex> lock(mu);
  flag = true;
  wake.notify_one();
}

void tell(const std::vector<DurableWaiter*>& told) {
  for (DurableWaiter* w : told) wake_with(w->mu, w->wake, w->told);
}

// Refuses every change handed to the log and not flushed, those whose write or flush just failed
// included. Where the file holds some of them, the log is given up and the client file and a new
// log are written at once from what was flushed before, or, where the disk refuses that too, the
// log is cut back to its last flushed entry, so that no refused change comes back at the next
// start. Called with the save lock held and no flush running, since the log it replaces is the one
// a flush would be working on.
void refuse_unflushed(AppCtx& ctx, ClientLocks& locks) {
  ClientLog& log = locks.log;
  ClientCommits& commits = locks.commits;
  if (commits.written > commits.durable) {
    commits.round_ends.push_back(commits.durable);
    ++commits.round;
    commits.durable = commits.written;
  }
  commits.appended = commits.written;
  const bool in_file = log.written - log.pending.size() != log.bytes;
  log.pending.clear();
  log.handing.clear();
  if (!log.saved) return;
  if (log.broken || in_file) {
    const uint64_t flushed = log.bytes;
    const size_t changes = log.changes;
    std::string ignored;
    if (!write_both(ctx, log.saved, &ignored) || !log.ready) {
      close_log(log);
      auto path = client_path(ctx.data_dir, log.saved->client);
      // A log that cannot be cut either may still hold refused changes: the client file and a new
      // log are written again at the next chance, before the disk has a reason to be read.
      if (path && !cut_log(log_path_of(*path), flushed)) log.stale = true;
      ++log.generation;
      // The log still holds the flushed changes the client file lacks.
      log.changes = log.changes_written = changes;
      log.broken = false;
    }
  }
  log.appended = log.head = log.saved;
  log.written = log.bytes;
  tell(waiters_to_tell(locks.commits));
  locks.commits.settled.notify_all();
}

// Writes every entry handed to the log so far and flushes it, then makes them the client's
// snapshot, or refuses them when the write or the flush fails. With `unlock` the save lock is let
// go over both, so commits keep handing their entries to the log meanwhile and the next flush
// takes them all together. One flush runs at a time, so entries reach the file in order.
void flush_written(AppCtx& ctx, ClientLocks& locks, std::unique_lock<std::mutex>& save,
                   bool unlock) {
  ClientLog& log = locks.log;
  ClientCommits& commits = locks.commits;
  commits.flushing = true;
  const uint64_t target = commits.appended, bytes = log.written;
  const size_t changes = log.changes_written;
  std::shared_ptr<const State> head = log.appended;
  const platform::File file = log.file;
  std::string entries = std::move(log.pending);
  log.pending.clear();
  // Entries that would pass the reserved room first reserve more, so that they land in it.
  const bool reserve = log.reserved != 0 && bytes > log.reserved;
  std::string error;
  if (unlock) save.unlock();
  const uint64_t reserved = reserve ? reserve_log(file, bytes) : 0;
  bool written = platform::write_all(file, entries, &error);
  bool flushed = written && platform::sync_file(file, &error);
  if (unlock) save.lock();
  commits.flushing = false;
  if (reserve) log.reserved = reserved;
  // The file may end within an entry: nothing more goes into it.
  if (!written) log.broken = true;
  std::shared_ptr<const State> replaced[2];
  if (flushed) {
    commits.durable = std::max(commits.durable, target);
    log.bytes = std::max(log.bytes, bytes);
    log.changes = std::max(log.changes, changes);
    replaced[0] = std::exchange(log.saved, head);
    replaced[1] = publish(ctx, head);
  } else {
    say_unsaved(head->client, error);
    commits.refusal = error;
    refuse_unflushed(ctx, locks);
  }
  commits.settled.notify_all();
  std::vector<DurableWaiter*> told = waiters_to_tell(commits);
  if (!unlock) {
    tell(told);
    return;
  }
  // The commits this flush made durable are told, and the snapshots it replaced let go, while
  // the next changes are handed to the log.
  save.unlock();
  tell(told);
  for (auto& r : replaced) r.reset();
  save.lock();
}

// Whether the client file lacks nothing of `changes` entries: none, and no refused change that
// may still stand in the files.
bool folded(const ClientLog& log, size_t changes) {
  return (changes == 0 && !log.stale) || !log.saved;
}

bool unflushed(const ClientLocks& locks) { return locks.commits.written > locks.commits.durable; }

// Moves the entries written of the changes handed over into the pending ones, in ticket order, up
// to the first one still being written.
void append_written(ClientLocks& locks) {
  ClientLog& log = locks.log;
  while (!log.handing.empty() && log.handing.front().entry) {
    HandedEntry& e = log.handing.front();
    log.pending += *e.entry;
    log.written += e.entry->size();
    ++log.changes_written;
    if (log.rewriting) log.tail += *e.entry;
    log.appended = std::move(e.state);
    locks.commits.appended = e.ticket;
    log.handing.pop_front();
  }
}

// The entry of the change of `ticket`, what changed from the state it was made on.
std::string entry_of(const HandedEntry& e) {
  return log_entry('C', write_change_json(*e.base, *e.state));
}

// The change of `ticket`, while its entry is still to be written.
HandedEntry* handing_of(ClientLocks& locks, CommitTicket ticket) {
  auto& handing = locks.log.handing;
  if (ticket.round != locks.commits.round || handing.empty() ||
      ticket.number < handing.front().ticket)
    return nullptr;
  size_t at = ticket.number - handing.front().ticket;
  return at < handing.size() && !handing[at].entry ? &handing[at] : nullptr;
}

// Waits for the flush under way and settles every change handed over and not flushed, writing
// the entries their commits have not written yet, holding the save lock throughout: afterwards the
// log may be replaced, since no entry is on its way.
void settle(AppCtx& ctx, ClientLocks& locks, std::unique_lock<std::mutex>& save) {
  locks.commits.settled.wait(save, [&] { return !locks.commits.flushing; });
  for (HandedEntry& e : locks.log.handing)
    if (!e.entry) e.entry = entry_of(e);
  append_written(locks);
  if (!unflushed(locks)) return;
  if (locks.log.ready && !locks.log.broken)
    flush_written(ctx, locks, save, false);
  else
    refuse_unflushed(ctx, locks);
}

enum class Load { ok, missing, unusable };

// The entries of the log at `log_path` applied to `s`, when its base is `file_text`; nothing, and
// false, when it names another file or cannot be read. `*log_usable` tells whether new entries may
// be appended to it.
bool apply_log(const std::string& log_path, const std::string& file_text, State& s, size_t* applied,
               bool* log_usable, uint64_t* log_bytes) {
  std::string text;
  if (platform::read_file(log_path, &text, nullptr) != platform::ReadStatus::ok) return false;
  bool whole = false;
  uint64_t end = 0;
  std::vector<LogRecord> entries = parse_log(text, &whole, &end);
  if (entries.empty() || entries[0].kind != 'B' || entries[0].body != base_body(file_text))
    return false;
  for (size_t i = 1; i < entries.size(); ++i) {
    State next = s;
    if (entries[i].kind != 'C' || !apply_change_json(next, entries[i].body)) {
      whole = false;
      break;
    }
    s = std::move(next);
    ++*applied;
  }
  *log_usable = whole;
  *log_bytes = end;
  return true;
}

// What the log beside a client file adds to it, applied to `s`. A log whose base is another file
// (one written by an older version, or replaced since) adds nothing and is kept until the next
// change replaces it; the log a rewrite left ready beside it is taken when it names the file, and
// removed when it does not. `*log_usable` tells whether new entries may be appended to the log.
size_t recover_log(const std::string& path, const std::string& file_text, State& s,
                   bool* log_usable, uint64_t* log_bytes) {
  *log_usable = false;
  size_t applied = 0;
  const std::string next = next_log_path_of(path);
  if (apply_log(log_path_of(path), file_text, s, &applied, log_usable, log_bytes)) {
    platform::remove_file(next, nullptr);
    return applied;
  }
  if (platform::path_exists(next)) {
    if (apply_log(next, file_text, s, &applied, log_usable, log_bytes)) {
      if (!platform::rename_file(next, log_path_of(path), nullptr)) *log_usable = false;
    } else {
      platform::remove_file(next, nullptr);
    }
  }
  return applied;
}

Load load_file(const std::string& path, const std::string& number, State& out,
               std::string* why = nullptr, ClientLog* log = nullptr) {
  std::string content, error;
  auto status = platform::read_file(path, &content, &error);
  if (status == platform::ReadStatus::not_found) return Load::missing;
  if (status != platform::ReadStatus::ok) {
    if (why) *why = error;
    return Load::unusable;
  }
  auto parsed = read_state(content);
  if (!parsed) {
    if (why) *why = parsed.error();
    return Load::unusable;
  }
  out = std::move(*parsed);
  if (log) {
    bool usable = false;
    uint64_t bytes = 0;
    log->changes = log->changes_written = recover_log(path, content, out, &usable, &bytes);
    log->file_bytes = content.size();
    log->last_change_ms = steady_ms();
    if (usable) {
      log->ready = open_log(log_path_of(path), bytes, *log, nullptr);
      log->bytes = log->written = bytes;
    }
    // Without a usable log the next change writes the client file and a new log; recovered
    // changes are folded into the client file by the background rewrite.
  }
  // A file copied under another name belongs to the name it has now, so that saving it can never
  // replace the file of the client it was copied from.
  out.client = number;
  raise_counters(out);
  seal_passwords(out);
  return Load::ok;
}

// Creates client 100. Should a save of client 100 have put a file in place while the simulation
// ran, that file wins, so the cache and the disk agree. A file that cannot be written leaves the
// new client in memory all the same: nothing a user did is lost with it, and the demo stays usable
// while the console says why its data will not survive.
std::optional<State> create_default_client(AppCtx& ctx, const std::string& path,
                                           const std::string& today, const std::string& lang) {
  std::printf("  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  std::fflush(stdout);
  set_lang(lang_of_tag(lang));
  nlohmann::json params = {{"client", "100"},
                           {"client_name", "Zelbo DEMO"},
                           {"mode", "sim"},
                           {"months", 6},
                           {"volume", "M"}};
  auto created = create_client(params, today);
  if (!created) {
    std::fprintf(stderr, "  Creazione del client 100 non riuscita: %s\n", created.error().c_str());
    return std::nullopt;
  }
  State s = std::move(*created);
  s.client = "100";
  seal_passwords(s);
  auto locks = client_locks(ctx, "100");
  std::lock_guard<std::mutex> save(locks->save);
  if (platform::path_exists(path)) {
    State loaded;
    if (load_file(path, "100", loaded) != Load::ok) return std::nullopt;
    s = std::move(loaded);
  } else {
    std::string error;
    (void)write_both(ctx, std::make_shared<const State>(s), &error);
  }
  return s;
}

// Folds the log into the client file once the client has had no change for a while, or at once
// when the log has grown past the file's own size: the client file is whole again within a second
// of the last change, and a start never replays more than about one file's worth of changes.
constexpr int64_t kQuietMs = 300;

// Writes `text` to `path` and flushes it, without renaming it anywhere; a failure removes it.
bool write_flushed(const std::string& path, const std::string& text, std::string* error) {
  platform::File f;
  if (!platform::open_for_write(path, &f, error)) return false;
  bool written = platform::write_all(f, text, error) && platform::sync_file(f, error);
  bool closed = platform::close_file(f, written ? error : nullptr);
  if (written && closed) return true;
  platform::remove_file(path, nullptr);
  return false;
}

// Folds the log into the client file without holding up the client's changes: the file is
// serialised and written from the last flushed snapshot outside the save lock, while changes go on
// being appended to the log and kept aside; then, under the lock, a new log naming the new file
// and holding those changes is written beside it, the file is renamed into place, then the new
// log. A crash between the two renames leaves the new log under its own name, which the next start
// takes because it names the client file. Anything that rewrote the files meanwhile (a refused
// change, a deletion) makes the rewrite give up. False when the disk refused it.
bool rewrite_outside_lock(AppCtx& ctx, ClientLocks& locks, std::unique_lock<std::mutex>& save) {
  ClientLog& log = locks.log;
  auto snapshot = log.saved;
  auto path = client_path(ctx.data_dir, snapshot->client);
  if (!path) return true;
  const uint64_t generation = log.generation;
  const size_t folded = log.changes;
  log.rewriting = true;
  log.tail.clear();
  save.unlock();
  std::string text = write_state_json(*snapshot);
  const std::string tmp = rewrite_tmp_path_of(*path);
  std::string error;
  bool written = write_flushed(tmp, text, &error);
  save.lock();
  auto given_up = [&] { return log.generation != generation || !log.ready || log.broken; };
  // Settling may wait for a flush under way, and changes written meanwhile belong to the tail.
  if (written && !given_up()) settle(ctx, locks, save);
  log.rewriting = false;
  locks.commits.settled.notify_all();
  std::string tail = std::move(log.tail);
  log.tail.clear();
  if (!written || given_up()) {
    platform::remove_file(tmp, nullptr);
    if (written) return true;
    say_unsaved(snapshot->client, error);
    return false;
  }
  const std::string next = next_log_path_of(*path), lpath = log_path_of(*path);
  const std::string next_text = log_entry('B', base_body(text)) + tail;
  if (!write_flushed(next, next_text, &error) || !platform::rename_file(tmp, *path, &error)) {
    platform::remove_file(tmp, nullptr);
    platform::remove_file(next, nullptr);
    say_unsaved(snapshot->client, error);
    return false;
  }
  // From here the client file is the new one; the old log applies to nothing.
  std::string dir = ctx.data_dir;
  (void)platform::os().sync_dir(dir, nullptr);
  close_log(log);
  ++log.generation;
  log.file_bytes = text.size();
  log.changes = log.changes_written = log.changes - folded;
  if (platform::rename_file(next, lpath, &error)) {
    (void)platform::os().sync_dir(dir, nullptr);
    if (open_log(lpath, next_text.size(), log, &error)) {
      log.ready = true;
      log.bytes = log.written = next_text.size();
      return true;
    }
  }
  // The log cannot take changes: the next one writes the client file and a new log whole.
  std::fprintf(stderr, "  Registro delle modifiche del client %s non scritto: %s\n",
               snapshot->client.c_str(), error.c_str());
  return true;
}

// Writes the client file with every flushed change; files that may hold refused changes are
// written again at once, whole, under the lock.
bool fold_log(AppCtx& ctx, ClientLocks& locks, std::unique_lock<std::mutex>& save) {
  // One fold at a time: a second one (a stop while the background one runs) waits for it and
  // folds what is left. A fold starts with nothing written and not flushed, since it takes the
  // entries written after its snapshot for the new log and the others from the snapshot.
  while (true) {
    locks.commits.settled.wait(save, [&] { return !locks.log.rewriting; });
    settle(ctx, locks, save);
    if (!locks.log.rewriting) break;
  }
  if (folded(locks.log, locks.log.changes)) return true;
  std::string error;
  if (locks.log.ready && !locks.log.stale) return rewrite_outside_lock(ctx, locks, save);
  return write_both(ctx, locks.log.saved, &error);
}

void rewrite_if_due(AppCtx& ctx, ClientLocks& locks) {
  std::unique_lock<std::mutex> save(locks.save);
  ClientLog& log = locks.log;
  if (folded(log, log.changes_written)) return;
  bool quiet = steady_ms() - log.last_change_ms >= kQuietMs;
  bool long_log = log.written > std::max<uint64_t>(log.file_bytes, uint64_t{1} << 20);
  if (!quiet && !long_log) return;
  // A disk that refuses the rewrite is tried again a few seconds later, not at every turn.
  if (!fold_log(ctx, locks, save)) log.last_change_ms = steady_ms() + 5000;
}

// The locks of every client known so far, taken under the map's lock and used without it.
std::vector<std::shared_ptr<ClientLocks>> all_client_locks(AppCtx& ctx) {
  std::vector<std::shared_ptr<ClientLocks>> all;
  std::lock_guard<std::mutex> lock(ctx.locks_mu);
  for (auto& [number, locks] : ctx.client_locks) all.push_back(locks);
  return all;
}

void rewriter_loop(std::weak_ptr<AppCtx> weak) {
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto ctx = weak.lock();
    if (!ctx) return;
    for (auto& locks : all_client_locks(*ctx)) rewrite_if_due(*ctx, *locks);
  }
}

void start_rewriter(AppCtx& ctx) {
  std::call_once(ctx.rewriter_started, [&] {
    if (!ctx.self.expired()) std::thread(rewriter_loop, ctx.self).detach();
  });
}

std::shared_ptr<const State> cached(AppCtx& ctx, const std::string& number) {
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  auto it = ctx.clients.find(number);
  return it == ctx.clients.end() ? nullptr : it->second;
}

}  // namespace

bool is_client_number(std::string_view s) {
  return s.size() == 3 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9' && s[2] >= '0' &&
         s[2] <= '9';
}

std::optional<std::string> client_path(const std::string& data_dir, std::string_view number) {
  if (!is_client_number(number)) return std::nullopt;
  return data_dir + "/client-" + std::string(number) + ".json";
}

std::shared_ptr<const State> get_client(AppCtx& ctx, const std::string& number,
                                        const std::string& today, const std::string& lang) {
  auto path = client_path(ctx.data_dir, number);
  if (!path) return nullptr;
  if (auto hit = cached(ctx, number)) return hit;
  // One loader per client: the requests for it that arrive meanwhile wait here and then find
  // what it loaded.
  auto locks = client_locks(ctx, number);
  std::lock_guard<std::mutex> load(locks->load);
  if (auto hit = cached(ctx, number)) return hit;
  State s;
  ClientLog log;
  std::string why;
  switch (load_file(*path, number, s, &why, &log)) {
    case Load::ok:
      locks->unreadable.reset();
      break;
    case Load::missing:
      if (number != "100") return nullptr;
      // In a folder that start-up found unusable, and still is, the demo client would live in
      // memory only and take every change with it: it is not made, so that every request for it
      // answers why.
      if (ctx.data_problem && data_folder_problem(ctx.data_dir)) return nullptr;
      if (auto created = create_default_client(ctx, *path, today, lang)) {
        s = std::move(*created);
        break;
      }
      return nullptr;
    case Load::unusable:
      if (!locks->unreadable) std::fputs(unreadable_client_warning(*path, why).c_str(), stderr);
      locks->unreadable = why;
      return nullptr;
  }
  auto loaded = std::make_shared<const State>(std::move(s));
  {
    // A save that put the client in place while the file was being read wins over what was read.
    std::lock_guard<std::mutex> save(locks->save);
    if (!locks->log.saved) {
      log.saved = log.appended = log.head = loaded;
      locks->log = log;
      // What the log added is folded into the client file like any change.
      if (log.changes > 0) start_rewriter(ctx);
    } else if (log.ready) {
      platform::close_file(log.file, nullptr);
    }
  }
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  return ctx.clients.try_emplace(number, std::move(loaded)).first->second;
}

std::shared_ptr<const State> change_base(AppCtx& ctx, const std::string& number,
                                         const std::string& today, const std::string& lang) {
  auto cached = get_client(ctx, number, today, lang);
  if (!cached) return nullptr;
  auto locks = client_locks(ctx, number);
  std::lock_guard<std::mutex> save(locks->save);
  return locks->log.head ? locks->log.head : cached;
}

namespace {

Err unsaved(const std::string& client, const std::string& it, const std::string& en) {
  return Err(
      fill("Salvataggio del client {} non riuscito, la modifica non è stata fatta ({}) / "
           "Client {} could not be saved, the change was not made ({})",
           client, it, client, en));
}

Err unsaved(const std::string& client, const std::string& error) {
  return unsaved(client, error, error);
}

Err after_refused(const std::string& client) {
  return unsaved(client, "la modifica precedente non è stata salvata",
                 "the change before it was not saved");
}

// Whether two snapshots of a list hold the same items, told from their chunks alone.
template <class T>
bool same_list(const RecordList<T>& a, const RecordList<T>& b) {
  return a.size() == b.size() && a.dropped() == b.dropped() && a.next_unshared(b, 0) == a.size();
}

// The first half of a save, under the client's change lock: seals the passwords of `s` and hands
// it to the log, so that the next change can be made on top of it at once.
Result<HandedChange> hand_over(AppCtx& ctx, State s, const std::shared_ptr<const State>& base) {
  // Sealing reads every user's stored form; a change that did not touch the users has nothing
  // to seal, since every state that reaches the store is sealed.
  if (!base || !same_list(s.users, base->users)) seal_passwords(s);
  auto next = std::make_shared<const State>(std::move(s));
  if (!is_client_number(next->client)) {
    publish(ctx, next);
    return HandedChange{next, std::nullopt};
  }
  auto locks = client_locks(ctx, next->client);
  std::unique_lock<std::mutex> save(locks->save);
  ClientLog& log = locks->log;
  // A change made on a state whose own change was refused meanwhile is refused with it.
  auto base_refused = [&] { return base && log.head && base != log.head; };
  if (base_refused()) return after_refused(next->client);
  log.last_change_ms = steady_ms();
  start_rewriter(ctx);
  std::string error;
  if (!log.ready || log.broken || !log.head) {
    // No log to take the change (a new client, a log given up): the client file is written
    // whole, once nothing else is on its way to the disk.
    settle(ctx, *locks, save);
    if (base_refused()) return after_refused(next->client);
    if (!write_both(ctx, next, &error)) return unsaved(next->client, error);
    publish(ctx, next);
    return HandedChange{next, std::nullopt};
  }
  // A change costs its own size: one entry in the log, what changed from the change before. Its
  // commit writes it once free of the client's change lock, and it is flushed together with every
  // change handed over while the one before was being flushed; the next change of the client may
  // be made meanwhile, on top of this one.
  const uint64_t number = ++locks->commits.written;
  log.handing.push_back(HandedEntry{number, std::exchange(log.head, next), next, std::nullopt});
  return HandedChange{next, CommitTicket{locks->commits.round, number}};
}

// Writes the entry of a change handed over, outside the save lock, and puts it among the pending
// entries with those after it that waited for it. A change whose entry cannot be made (no memory)
// is refused with every change not yet durable, since the entries after it cannot go without it.
void write_entry(AppCtx& ctx, const HandedChange& handed) {
  if (!handed.ticket) return;
  auto locks = client_locks(ctx, handed.state->client);
  std::unique_lock<std::mutex> save(locks->save);
  HandedEntry* e = handing_of(*locks, *handed.ticket);
  if (!e) return;  // refused meanwhile, or written by a rewrite that could not wait for it
  const HandedEntry copy = *e;
  save.unlock();
  std::optional<std::string> entry;
  try {
    entry = entry_of(copy);
  } catch (const std::exception& ex) {
    save.lock();
    locks->commits.settled.wait(save, [&] { return !locks->commits.flushing; });
    if (handing_of(*locks, *handed.ticket)) {
      say_unsaved(handed.state->client, ex.what());
      locks->commits.refusal = ex.what();
      refuse_unflushed(ctx, *locks);
    }
    return;
  }
  save.lock();
  e = handing_of(*locks, *handed.ticket);
  if (!e) return;
  e->entry = std::move(entry);
  append_written(*locks);
}

// The second half: waits until the change handed over is durable, flushing the log itself when no
// other commit is, and otherwise until the commit that flushes tells it what became of it.
Result<std::shared_ptr<const State>> await_durable(AppCtx& ctx, const HandedChange& handed) {
  if (!handed.ticket) return handed.state;
  auto locks = client_locks(ctx, handed.state->client);
  ClientCommits& commits = locks->commits;
  std::unique_lock<std::mutex> save(locks->save);
  std::optional<bool> known;
  std::string refusal;
  while (!(known = outcome(commits, *handed.ticket))) {
    if (!commits.flushing && (!locks->log.ready || locks->log.broken)) {
      // The log could not be written again after a failure: nothing can flush this entry.
      refuse_unflushed(ctx, *locks);
      continue;
    }
    if (!commits.flushing && handed.ticket->number <= commits.appended) {
      flush_written(ctx, *locks, save, true);
      continue;
    }
    // A flush is under way, or an entry before this one is still being written: the commit that
    // flushes next tells this one.
    DurableWaiter w;
    w.ticket = *handed.ticket;
    commits.waiting.push_back(&w);
    save.unlock();
    {
      std::unique_lock<std::mutex> lock(w.mu);
      w.wake.wait(lock, [&] { return w.told; });
    }
    if (w.outcome) {
      known = w.outcome;
      refusal = w.refusal;
      break;
    }
    save.lock();  // to flush next
  }
  if (save.owns_lock()) refusal = commits.refusal;
  if (!*known) return unsaved(handed.state->client, refusal);
  return handed.state;
}

}  // namespace

Result<std::shared_ptr<const State>> save_client(AppCtx& ctx, State s,
                                                 const std::shared_ptr<const State>& base,
                                                 std::unique_lock<std::mutex>* change) {
  Result<HandedChange> handed = hand_over(ctx, std::move(s), base);
  if (!handed) return Err(handed.error());
  if (change && change->owns_lock()) change->unlock();
  write_entry(ctx, *handed);
  return await_durable(ctx, *handed);
}

// A change waiting to be made, with what became of it. Guarded by the client's `queue_mu`.
struct ChangeJob {
  const ChangeFn* make = nullptr;
  const std::string* today = nullptr;
  const std::string* lang = nullptr;
  std::optional<Result<HandedChange>> handed;  // nothing when the change changed nothing
  // Guarded by `mu`, the job's own, so that the thread that made it tells it without holding up
  // the queue.
  bool done = false;  // made, or refused
  bool lead = false;  // asked to make the changes waiting
  std::mutex mu;
  std::condition_variable wake;
};

namespace {

// Makes every change of `batch` in turn, each on the one before, under the client's change lock:
// one thread, and so one warm cache and no thread to wake between two changes.
void make_changes(AppCtx& ctx, ClientLocks& locks, const std::string& number,
                  const std::vector<ChangeJob*>& batch) {
  const Lang mine = current_lang();
  std::lock_guard<std::mutex> change(locks.change);

  for (ChangeJob* job : batch) {
    try {
      auto base = change_base(ctx, number, *job->today, *job->lang);
      std::optional<State> next = (*job->make)(base);
      if (next) job->handed = hand_over(ctx, std::move(*next), base);
    } catch (const std::exception& e) {
      job->handed = Result<HandedChange>(
          Err(fill(lang_text("Errore interno: {}", "Internal error: {}"), e.what())));
    }
  }
  set_lang(mine);
}

void tell(ChangeJob& job, bool done) { wake_with(job.mu, job.wake, done ? job.done : job.lead); }

// The rounds of changes a thread makes at most once its own is made: a bound on how long its own
// request waits for others'.
constexpr int kRounds = 3;

// The changes waiting, for this thread to make, unless another thread is making changes; none
// when none waits, so that a thread that finds the queue empty never keeps others from making it.
std::vector<ChangeJob*> take_queue(ClientLocks& locks) {
  std::vector<ChangeJob*> batch;
  std::lock_guard<std::mutex> queue(locks.queue_mu);
  if (!locks.combining && !locks.queue.empty()) {
    locks.combining = true;
    batch.swap(locks.queue);
  }
  return batch;
}

}  // namespace

Result<void> change_client(AppCtx& ctx, const std::string& number, const std::string& today,
                           const std::string& lang, const ChangeFn& make) {
  auto locks = client_locks(ctx, number);
  ChangeJob job;
  job.make = &make;
  job.today = &today;
  job.lang = &lang;
  {
    std::lock_guard<std::mutex> queue(locks->queue_mu);
    locks->queue.push_back(&job);
  }
  std::vector<ChangeJob*> batch = take_queue(*locks);
  int rounds = 0;
  bool mine = false;  // this thread has made its own change
  bool entry_written = false;
  while (true) {
    if (!batch.empty()) {
      make_changes(ctx, *locks, number, batch);
      for (ChangeJob* other : batch) {
        if (other == &job)
          mine = true;
        else
          tell(*other, true);
      }
      batch.clear();
      // The thread that made its own change writes its entry before it makes any more, so that no
      // flush waits for it, and makes the changes that came meanwhile itself, a few rounds at
      // most: it is running, where another thread would first have to wake up.
      if (mine && !entry_written && job.handed && *job.handed) {
        write_entry(ctx, **job.handed);
        entry_written = true;
      }
      {
        std::lock_guard<std::mutex> queue(locks->queue_mu);
        if (mine && ++rounds < kRounds && !locks->queue.empty()) {
          batch.swap(locks->queue);
          continue;
        }
        locks->combining = false;
        // The first change waiting is asked to make the others; under the queue's lock, since no
        // other thread can have made it meanwhile.
        if (!locks->queue.empty()) tell(*locks->queue.front(), false);
      }
      if (mine) break;
    }
    std::unique_lock<std::mutex> lock(job.mu);
    job.wake.wait(lock, [&] { return job.done || job.lead; });
    if (job.done) break;
    job.lead = false;
    lock.unlock();
    batch = take_queue(*locks);
  }
  if (!job.handed) return {};
  if (!*job.handed) return Err(job.handed->error());
  if (!entry_written) write_entry(ctx, **job.handed);
  Result<std::shared_ptr<const State>> saved = await_durable(ctx, **job.handed);
  if (!saved) return Err(saved.error());
  return {};
}

std::optional<std::string> data_folder_problem(const std::string& data_dir) {
  std::vector<std::string> names;
  std::string error;
  if (!platform::list_dir(data_dir, &names, &error)) {
    return fill(
        "la cartella dei dati {} non si può aprire ({}) / the data folder {} cannot be "
        "opened ({})",
        data_dir, error, data_dir, error);
  }
  // A folder can be listed and still refuse new files (read-only, full, another owner's).
  std::string probe = data_dir + "/.zelbo-probe";
  if (platform::write_file_durable(probe, probe + ".tmp", "ok", &error) ==
      platform::DurableWrite::failed) {
    platform::remove_file(probe + ".tmp", nullptr);
    return fill(
        "nella cartella dei dati {} non si può scrivere ({}) / the data folder {} cannot "
        "be written ({})",
        data_dir, error, data_dir, error);
  }
  platform::remove_file(probe, nullptr);
  return std::nullopt;
}

void remove_interrupted_saves(const std::string& data_dir) {
  std::vector<std::string> names;
  if (!platform::list_dir(data_dir, &names, nullptr)) return;
  for (const std::string& name : names) {
    if (name.size() < 11 || name.rfind("client-", 0) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    platform::remove_file(data_dir + "/" + name, nullptr);
  }
}

std::optional<std::string> prepare_data_folder(const std::string& data_dir) {
  platform::create_dirs(data_dir, nullptr);
  remove_interrupted_saves(data_dir);
  return data_folder_problem(data_dir);
}

std::string data_folder_warning(const std::string& problem) {
  return fill(
      "\n  ATTENZIONE / WARNING: {}.\n"
      "  Nessun client si può leggere o salvare / No client can be read or saved.\n",
      problem);
}

void seal_passwords(State& s) {
  // Users holding the same clear password in one sealing share one salt and one derivation: the
  // seeded users all start with the public initial password, and a derivation is deliberately
  // slow.
  std::map<std::string, std::string> sealed;
  for (size_t i = 0; i < s.users.size(); ++i) {
    const std::string& pwd = std::as_const(s.users)[i].pwd;
    if (is_sealed_password(pwd)) continue;
    auto [it, fresh] = sealed.try_emplace(pwd);
    if (fresh) it->second = seal_password(pwd);
    if (!it->second.empty()) s.users[i].pwd = it->second;
  }
}

void flush_client_files(AppCtx& ctx) {
  for (auto& locks : all_client_locks(ctx)) {
    std::unique_lock<std::mutex> save(locks->save);
    (void)fold_log(ctx, *locks, save);
  }
}

Result<void> delete_client_files(AppCtx& ctx, const std::string& number) {
  auto path = client_path(ctx.data_dir, number);
  if (!path) return {};
  auto locks = client_locks(ctx, number);
  std::unique_lock<std::mutex> save(locks->save);
  settle(ctx, *locks, save);
  std::string error;
  if (platform::path_exists(*path) && !platform::remove_file(*path, &error)) {
    return Err(
        fill("Il client {} non è stato eliminato: il suo file non si può cancellare ({}) / "
             "Client {} was not deleted: its file cannot be removed ({})",
             number, error, number, error));
  }
  close_log(locks->log);
  const uint64_t generation = locks->log.generation;
  locks->log = ClientLog{};
  locks->log.generation = generation + 1;
  locks->commits.settled.notify_all();
  // Without its client file the log applies to nothing; a failure to remove it loses nothing.
  platform::remove_file(log_path_of(*path), nullptr);
  platform::remove_file(next_log_path_of(*path), nullptr);
  std::lock_guard<std::mutex> lock(ctx.clients_mu);
  ctx.clients.erase(number);
  return {};
}

std::string unreadable_client_warning(const std::string& path, const std::string& why) {
  return "  ATTENZIONE / WARNING: " + path + ": " + why + "\n";
}

std::optional<std::string> unreadable_client(AppCtx& ctx, const std::string& number) {
  auto locks = client_locks(ctx, number);
  std::lock_guard<std::mutex> load(locks->load);
  return locks->unreadable;
}
