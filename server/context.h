// What the whole server shares: the one `AppCtx` that main builds and every thread holds a
// reference to, and `now_stamp`, the program's only clock.
//
// Locks: `clients_mu` guards the client cache and is held only to look up, insert or swap one
// snapshot pointer; `update_mu` guards the update status and is held only to copy or replace it.
// No code holds both. The per-client locks sit in their own small map so that one client's
// writers, or its first load, queue without blocking lookups of any other client.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/state.h"
#include "server/http_io.h"

// A change handed to the log whose entry, what changed from `base` to `state`, is not among the
// log's pending entries yet: the commit's own thread writes it once it is free, beside the next
// change being made, and entries join the log in the order of their tickets.
struct HandedEntry {
  uint64_t ticket = 0;
  std::shared_ptr<const State> base;
  std::shared_ptr<const State> state;
  std::optional<std::string> entry;
};

// What the client's two files hold together, the client file and its change log beside it
// (server/store.h). Guarded by the client's `save` lock.
struct ClientLog {
  bool ready = false;    // the log is open and every entry in it applies to the client file
  bool broken = false;   // an append failed: nothing more goes into the log until it is redone
  bool stale = false;    // the files may hold refused changes: they are written again soon
  intptr_t file = 0;     // the log, open for appending, while `ready`
  uint64_t bytes = 0;    // the log's size up to its last flushed entry
  uint64_t written = 0;  // the log's size with every entry in it or pending, flushed or not
  std::string pending;   // the last of those entries, not yet written to the file
  std::deque<HandedEntry> handing;  // the changes handed over after those, in ticket order
  uint64_t file_bytes = 0;          // the client file's size
  uint64_t reserved = 0;            // the log's size with the room reserved past its entries, or 0
  size_t changes = 0;          // flushed change entries in the log: what the next rewrite folds in
  size_t changes_written = 0;  // the same with the entries not yet flushed
  std::shared_ptr<const State> saved;     // the client as both files hold it, flushed
  std::shared_ptr<const State> appended;  // the client with every entry in the log or pending
  std::shared_ptr<const State> head;      // the same with every change handed to the log
  int64_t last_change_ms = 0;             // steady clock
  uint64_t generation = 0;  // counts the times the files were written anew or given up
  bool rewriting = false;   // a background rewrite is under way: `tail` keeps the new entries
  std::string tail;         // the entries written since the rewrite took its snapshot
};

struct DurableWaiter;

// The commits of one client waiting for their entry to be flushed: each takes the next ticket when
// its entry is handed to the log, and one flush writes every entry handed to it before and makes
// them durable at once. A write or a flush that fails refuses every ticket not yet durable and
// starts a new round. Guarded by `save`; the counters outlive the log (a client deleted and made
// again keeps counting).
struct ClientCommits {
  uint64_t written = 0;              // the last ticket given
  uint64_t appended = 0;             // the last ticket whose entry is in the log or pending
  uint64_t durable = 0;              // every ticket of this round up to this one is durable
  uint64_t round = 0;                // rounds end at a failed flush
  std::vector<uint64_t> round_ends;  // for each ended round, its last durable ticket
  bool flushing = false;             // one commit is flushing the log, outside the lock
  std::string refusal;               // why the last failed flush failed
  std::condition_variable settled;   // signalled when a flush ends, either way
  // The commits waiting for the flush under way, told by the commit that runs it (server/store.h)
  // rather than woken all at once to look for themselves.
  std::vector<DurableWaiter*> waiting;
};

struct ChangeJob;

struct ClientLocks {
  // Held by a request that may change the client, from taking its copy to writing its change, so
  // that two concurrent changes are applied one after the other and neither is lost. The flush
  // that makes the change durable happens after it, so the next change need not wait for it.
  std::mutex change;
  // Held over writing one change, a rewrite, and the cache update, so saves never interleave.
  std::mutex save;
  // Held over reading the client's file or creating it, so that the requests that arrive for it
  // meanwhile wait and then share the one State it gave, and no file is read twice.
  std::mutex load;
  ClientLog log;
  ClientCommits commits;
  // The changes requests have asked for and no thread has made yet (server/store.h), and whether
  // a thread is making changes now. Held only to queue a change, take the queue or mark changes
  // made; never while waiting for another lock.
  std::mutex queue_mu;
  std::vector<ChangeJob*> queue;
  bool combining = false;
  // Why the client's file could not be read, while it cannot: the file is then never written or
  // removed, and the client is not created anew. Guarded by `load`.
  std::optional<std::string> unreadable;
};

struct AppCtx {
  std::string data_dir;
  std::string update_url;
  // The request bodies held at once by every connection together, the connections open at once,
  // and the time within which a request must arrive whole.
  BodyBudget bodies;
  ConnectionTable connections;
  unsigned request_seconds = kRequestSeconds;
  // What start-up found wrong with the data folder, in both languages; nothing when it is usable.
  std::optional<std::string> data_problem;

  std::mutex clients_mu;
  // One immutable snapshot per cached client (server/store.h).
  std::unordered_map<std::string, std::shared_ptr<const State>> clients;

  std::mutex update_mu;
  nlohmann::json update_status;

  std::mutex locks_mu;
  std::map<std::string, std::shared_ptr<ClientLocks>> client_locks;

  // The listing's client names by file, read once per version of the file (size and time).
  struct Listed {
    uint64_t size = 0;
    int64_t changed_ns = 0;
    std::string name;
  };
  std::mutex listed_mu;
  std::map<std::string, Listed> listed;

  // The background rewrite of client files (server/store.h), started with the first change.
  std::once_flag rewriter_started;
  std::weak_ptr<AppCtx> self;
};

// A context with an empty cache and the update status of a fresh start.
std::shared_ptr<AppCtx> make_app_ctx(std::string data_dir, std::string update_url);

// The locks of one client number, made on first use and kept for the life of the context.
std::shared_ptr<ClientLocks> client_locks(AppCtx& ctx, const std::string& client);

struct Stamp {
  std::string today;  // YYYY-MM-DD
  std::string now;    // YYYY-MM-DDTHH:MM:SS
};

// The system clock in UTC plus one hour, without daylight saving, whatever the machine's zone.
Stamp now_stamp();
// The same for a given reading of the clock (seconds since 1970 UTC; earlier readings count as 0).
Stamp stamp_of(int64_t unix_seconds);

// The folder of the running executable ("." when it cannot be told); the data folder is below it.
std::string exe_dir();
std::string data_dir_of(const std::string& exe_dir);
