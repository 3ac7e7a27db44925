// The client store: every client's State in memory, and on disk as its client file
// "client-NNN.json" with the change log "client-NNN.log" beside it.
//
// Reads: the store holds one immutable snapshot per client (`std::shared_ptr<const State>`). A
// request reads the snapshot it was given, shared with every other reader and alive for as long
// as the request holds it, whatever changes meanwhile; nothing is copied for a read.
//
// Writes: each client has one queue, and everything that touches its files is a job in it: the
// first load, a change, a fold, a deletion. The job at the front of the queue is the only one
// that touches the client's files, so they need no lock of their own. A change at the front
// takes the changes queued behind it, makes them one after the other on the newest snapshot
// (each on the one before), appends their entries to the log in one write, flushes once,
// publishes the last state as the new snapshot, and wakes the next front and the writers it
// carried. The queue lock is held only to join the queue, take a group and leave it, never over
// a change, a write or a flush. A change is acknowledged only after that flush: a write
// or flush that fails refuses the whole group (every change in it is built on the ones before),
// and the files are then written whole from the last durable snapshot, or the log is cut back to
// it, so that no refused change comes back at the next start.
//
// Folding: the client file is written whole again once the client is quiet, or its log is long,
// by a fold job in the same queue: the file is serialised and flushed beside the queue (the
// client keeps committing), then at the front a new log naming the new file, holding what
// changed since, is written as "client-NNN.next", the file is renamed into place, and then the
// new log. A crash between the renames leaves the new log under its own name, taken at the next
// start since it names the client file.
//
// Invariants: the snapshot is what the client file and its log hold together, flushed; a log
// applies only to the client file its base entry names (server/change_log.h); a log the store
// did not write or read as the client's own is never overwritten: one that names another file,
// or has no client file, is set aside under a name the listing ignores, and the console and the
// client's next reply say so; nor is a client file the store did not last read or write in its
// place (a copy put over it): it is set aside as "client-NNN.json.from-outside-N" first;
// a damaged log refuses its client, as an unreadable client file does, and both files stay, and so
// does a file or log of a newer format (model/format.h).
//
// Recovery: a damaged log renamed "recover-client-NNN.log" by the user is read at the client's next
// load up to its damage; the client opens with every whole change before it, both files are written
// whole, and the damaged log is kept unchanged as "client-NNN.log.damaged-N".
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "server/client_problem.h"
#include "util/result.h"

struct AppCtx;

// A change as a request makes it: given the client's newest state (null when the client has no
// usable data), the state that replaces it, or nothing when the request changed nothing. It runs
// on the thread at the front of the client's queue, perhaps another request's, which sets its
// own language back afterwards; it must not wait for the store on its own client, whose queue it
// holds up.
using ChangeFn = std::function<std::optional<State>(const std::shared_ptr<const State>& base)>;

class Store {
 public:
  explicit Store(std::string data_dir);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The client's snapshot, loaded at its first request; null when it has no usable data. Client
  // 100 is created while it has no file, unless `folder_unusable` and the folder still is.
  std::shared_ptr<const State> get(const std::string& number, const std::string& today,
                                   const std::string& lang, bool folder_unusable);
  // The snapshot when the client is loaded, without touching the disk.
  std::shared_ptr<const State> cached(const std::string& number);
  // Makes `make` the client's next change and returns once it is durable, or refused.
  Result<void> change(const std::string& number, const std::string& today, const std::string& lang,
                      bool folder_unusable, const ChangeFn& make);
  // Writes the client file of every client whose log holds changes.
  void fold_all();
  // The last write of a stop: from now on every change is refused, and every client file is
  // written whole with every change acknowledged before. False when a file could not be written:
  // its log keeps the changes, and the console says so.
  bool stop();
  // Removes the client's files and forgets it; a client file that cannot be removed keeps it.
  Result<void> remove(const std::string& number);
  // The jobs the store has finished (loads, changes, folds, removals) and the client files it has
  // read for a listing: each frees what it read or wrote, which the idle release waits for.
  uint64_t work_done() const { return work_done_.load(std::memory_order_relaxed); }
  void note_work() { work_done_.fetch_add(1, std::memory_order_relaxed); }
  // Why the client's files could not be read, while they cannot.
  std::optional<ClientProblem> unreadable(const std::string& number);
  // What the store has to tell the client's users since its last reply (a file or log set aside),
  // once: the next call gives nothing.
  std::optional<TextPair> take_notice(const std::string& number);

  // The store's own structures, complete only in the store's files (server/store_client.h).
  struct Client;
  struct Job;
  struct Prepared;

 private:
  std::shared_ptr<Client> client(const std::string& number);
  Result<void> run(Client& c, Job& job);
  void work(Client& c, Job& front, const std::vector<Job*>& group);
  void load(Client& c, const Job& job);
  void commit(Client& c, const std::vector<Job*>& group);
  void fold(Client& c, Job& job);
  void erase(Client& c, Job& job);
  std::optional<Prepared> prepare_fold(Client& c);
  bool fold_client(Client& c, bool prepare);
  std::vector<std::shared_ptr<Client>> all_clients();
  void publish(Client& c, std::shared_ptr<const State> s);
  void folder_loop();

  const std::string data_dir_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> fold_files_{0};  // names the folds' temporary files apart
  std::atomic<uint64_t> work_done_{0};

  // The cache lock: guards `clients_` and each client's snapshot and unreadable reason, and is
  // held only to look up or swap a pointer.
  std::mutex clients_mu_;
  std::map<std::string, std::shared_ptr<Client>> clients_;

  // The background folder, which wakes every tenth of a second to fold the clients that are due.
  // It runs on a thread of the platform's, which nobody joins: the store waits for `folder_done_`
  // instead before it goes.
  std::mutex folder_mu_;
  std::condition_variable folder_wake_;
  bool folder_quit_ = false;
  bool folder_done_ = false;
};

// Exactly three ASCII digits.
bool is_client_number(std::string_view s);

// "{data_dir}/client-{number}.json", or nothing for a text that is not a client number.
std::optional<std::string> client_path(const std::string& data_dir, std::string_view number);
// The files a client is read from, in the data folder, for any name the listing found: the client
// file, its log, the log a fold leaves beside it, and the recovery file a user names.
struct ClientPaths {
  std::string file, log, next, recover;
};
// "recover-client-{number}.log".
std::string recover_name(std::string_view number);
ClientPaths client_files(const std::string& data_dir, std::string_view number);
// The client number of a client file's name, "client-NNN.json" exactly; nothing for any other.
std::optional<std::string> client_of_file_name(std::string_view name);
// The name of a client file that is not in the data folder, for a file to be given to open it as
// a client: the first free number after `after` (a client number, or any text), never 100.
// Names in `promised` count as taken.
std::string free_client_file(const std::string& data_dir, std::string_view after,
                             const std::set<std::string>& promised = {});

// The store's calls as the server makes them, on the context's store.
std::shared_ptr<const State> get_client(AppCtx& ctx, const std::string& number,
                                        const std::string& today, const std::string& lang);
std::shared_ptr<const State> cached_client(AppCtx& ctx, const std::string& number);
Result<void> change_client(AppCtx& ctx, const std::string& number, const std::string& today,
                           const std::string& lang, const ChangeFn& make);
// Makes `s` the client's state (its field `client` names it), as one change.
Result<std::shared_ptr<const State>> save_client(AppCtx& ctx, State s);
// The stop's write (Store::stop).
bool flush_client_files(AppCtx& ctx);
// Every client file brought up to date now, as the background folder does within a second of a
// client's last change.
void fold_client_files(AppCtx& ctx);
Result<void> delete_client_files(AppCtx& ctx, const std::string& number);
std::optional<ClientProblem> unreadable_client(AppCtx& ctx, const std::string& number);
std::optional<TextPair> take_client_notice(AppCtx& ctx, const std::string& number);

// What a client's files hold, read as a load reads them but without keeping or touching anything:
// the name of the client, or why the files refuse it. Nothing at all when it has no file.
std::optional<ClientCheck> check_client_files(const std::string& data_dir,
                                              const std::string& number);

// Why the data folder cannot hold client files (it is not a folder, or a file cannot be written
// in it), and what that means for its clients; nothing when it can.
std::optional<TextPair> data_folder_problem(const std::string& data_dir);

// Removes the temporary files that saves interrupted by a crash left behind; the client files
// themselves are whole, old or new, whatever the moment of the crash.
void remove_interrupted_saves(const std::string& data_dir);

// The data folder's part of start-up: creates the folder, removes the leftovers of interrupted
// saves and tells why it cannot hold client files, as `data_folder_problem` does.
std::optional<TextPair> prepare_data_folder(const std::string& data_dir);

// What the console says under the banner about a data folder with that problem.
std::string data_folder_warning(const TextPair& problem);

// What a problem of client `number` means, in each language: the file, why, and what to do.
TextPair client_problem_text(const std::string& number, const ClientProblem& problem);
// The console lines for it.
std::string unreadable_client_warning(const std::string& number, const ClientProblem& problem);

// Replaces every clear password of the client's users by its stored form.
void seal_passwords(State& s);
