// The store's own structures (server/store.h), shared by its two halves: the clients' cache and
// loading (store.cpp) and the commit queue (commit_queue.cpp). Nothing else includes this file.
#pragma once

#include <deque>
#include <vector>

#include "platform/platform.h"
#include "server/store.h"

// What the client's two files hold and how the log goes on. Only the job at the front of the
// client's queue reads or writes it, so it needs no lock.
struct ClientFiles {
  bool loaded = false;  // the files were read (or the client made): the snapshot is theirs
  platform::File log = 0;
  bool log_open = false;  // the log is open to go on at `end`, and every entry in it applies
  uint64_t end = 0;       // the log's bytes up to its last flushed entry
  uint64_t reserved = 0;  // the log's size with the room reserved past its entries, or 0
  // The client file as this store last read or wrote it: its size, its time as the system keeps
  // it, and its size and hash as a log's base names it (empty when no file of the client's is
  // known). A file in its place that is not this one came from outside.
  uint64_t file_bytes = 0;
  int64_t file_changed = 0;
  std::string file_id;
  size_t changes = 0;  // flushed change entries the client file lacks
  bool stale = false;  // the log may hold a refused change: the files are written whole next
  // The log on disk is one this store wrote, or read as the client's own: only such a log is
  // ever replaced.
  bool log_ours = false;
  std::optional<ClientProblem> warned;  // the last problem the console was told
  // A recovery file taken at this load, set aside once the files hold what it gave.
  std::string recovered;
};

// A fold's client file, serialised and flushed to a temporary file of its own beside the queue.
struct Store::Prepared {
  std::shared_ptr<const State> state;
  std::string tmp;
  std::string base;  // the base entry naming it
  std::string id;    // what the base names of it
  uint64_t bytes = 0;
};

// One job of a client's queue, on the stack of the thread that queued it.
struct Store::Job {
  enum class Kind { load, change, fold, remove };
  Kind kind = Kind::load;
  const ChangeFn* make = nullptr;
  const std::string* today = nullptr;
  const std::string* lang = nullptr;
  bool folder_unusable = false;
  std::optional<Prepared> prepared;  // a fold's file, written beside the queue
  Result<void> outcome;
  // Told by the front before it: the job was carried and is done, or it is the front now.
  // Guarded by `mu`, the job's own.
  bool done = false;
  bool front = false;
  std::mutex mu;
  std::condition_variable wake;
};

struct Store::Client {
  const std::string number;
  const std::string dir, path, log_path, next_path, recover_path;

  // The queue lock: guards the queue, and the figures the folder reads below it.
  std::mutex mu;
  std::deque<Job*> queue;  // the front is the job at work
  size_t unfolded = 0;     // change entries the client file lacks, or 1 for stale files
  uint64_t log_bytes = 0, file_bytes = 0;
  int64_t last_change_ms = 0;
  int64_t retry_ms = 0;           // a fold the disk refused is tried again from then on
  std::vector<TextPair> notices;  // what the client's next reply tells, beside the console

  // Guarded by the store's cache lock.
  std::shared_ptr<const State> snapshot;
  std::optional<ClientProblem> unreadable;

  ClientFiles files;  // the front's alone

  explicit Client(const std::string& data_dir, const std::string& n);
};

// Whether the client file in place is the one the store last read or wrote there, or there is
// none: its size and time tell at once, its hash only when they moved.
bool file_is_ours(Store::Client& c);

// The file steps both halves take (store.cpp).
bool write_flushed(const std::string& path, const std::string& text, std::string* error);
// Writes `s` as a client file to `tmp`, flushed, and reads it back from the disk: true, with the
// text in `text`, only when what the disk holds reads as `s` again. Otherwise the temporary file is
// gone and `error` says why in both languages, so that no file that could not be read back ever
// replaces one that can, and the log it would cut stays whole.
bool write_client_file(const std::string& tmp, const State& s, std::string* text,
                       std::string* error);
// Puts a client file already written and flushed to `tmp` in place with a new log naming it
// (`base`) and holding `tail`, as the store's design comment tells. False, with the old files as
// they were, when the disk refuses it before the client file is in place.
// A client file in its place that came from outside is set aside first, never written over.
bool put_files_in_place(Store::Client& c, const std::string& tmp, const std::string& id,
                        uint64_t bytes, const std::string& base, const std::string& tail,
                        std::string* error);
// The same for `s`, serialised here.
bool write_files(Store::Client& c, const State& s, std::string* error);
void close_log(ClientFiles& f);
// Reserves the log's room up to a step or two past `end`, where the system can.
void reserve_log(ClientFiles& f, uint64_t end);
// What the console says of a change or a fold the disk refused.
void say_unsaved(const std::string& client, const std::string& error);
// A quiet spell and a retry's pause are measured on the steady clock.
using platform::steady_ms;
