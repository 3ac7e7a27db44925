// The client store: every client's State in memory and in its file in the data folder.
//
// The cache holds one immutable snapshot per client (`std::shared_ptr<const State>`). A request
// reads the snapshot it was given, shared with every other reader and kept alive by its pointer
// for as long as the request needs it, however the client changes meanwhile; nothing is copied
// for a read. A change makes one working copy (the runner's), and `save_client` writes it durably
// and only then swaps it in as the new snapshot: a save that fails leaves the previous snapshot,
// which is what the file still holds, so the cache and the disk never disagree.
//
// A file is read once while its client stays cached. A change is saved as one entry appended to
// the client's change log, "client-NNN.log" beside "client-NNN.json", and flushed before it is
// acknowledged: its cost follows the change, not the client. The log's first entry names the
// client file it applies to (size and hash). Concurrent changes of one client share flushes: a
// change is made on the state with every change written before it (`change_base`), its entry is
// written, the client's change lock is let go, and one flush then makes every entry written so
// far durable at once; a flush that fails refuses them all, and a change made on top of a refused
// one is refused with it. Loading a client applies the entries of a log that names its file and
// ignores any other. A background thread folds the log into the client file
// once the client has been quiet for a moment (or the log has grown past the file) without holding
// up its changes: it writes the whole file from the last flushed snapshot to a temporary one and
// flushes it while changes go on, then, briefly under the client's save lock, writes a new log
// that names the new file and holds the changes made meanwhile ("client-NNN.next"), renames the
// file into place and then the new log. A crash at any step leaves a client file and a log (or
// the new log, which a start takes when it names the client file) that together hold every
// acknowledged change.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "server/context.h"
#include "util/result.h"

// Exactly three ASCII digits.
bool is_client_number(std::string_view s);

// "{data_dir}/client-{number}.json", or nothing for a text that is not a client number.
std::optional<std::string> client_path(const std::string& data_dir, std::string_view number);

// The client's shared snapshot, or null when it has no usable data. Client 100 is created with
// simulated data, in the language `lang`, while its file does not exist; other requests for it
// wait for that, requests for other clients do not.
std::shared_ptr<const State> get_client(AppCtx& ctx, const std::string& number,
                                        const std::string& today, const std::string& lang);

// Why the data folder cannot hold client files (it is not a folder, or a file cannot be written
// in it), in both languages; nothing when it can.
std::optional<std::string> data_folder_problem(const std::string& data_dir);

// Removes the temporary files that saves interrupted by a crash left behind; the client files
// themselves are whole, old or new, whatever the moment of the crash.
void remove_interrupted_saves(const std::string& data_dir);

// The data folder's part of start-up: creates the folder, removes the leftovers of interrupted
// saves and tells why it cannot hold client files, as `data_folder_problem` does.
std::optional<std::string> prepare_data_folder(const std::string& data_dir);

// What the console says under the banner about a data folder with that problem.
std::string data_folder_warning(const std::string& problem);

// The state a change of the client starts from: its snapshot with every change written to its
// log, flushed or not, so that concurrent changes need not wait for each other's flush. Taken
// under the client's change lock; null when the client has no usable data.
std::shared_ptr<const State> change_base(AppCtx& ctx, const std::string& number,
                                         const std::string& today, const std::string& lang);

// Seals the passwords of `s`, writes it durably and, once the disk holds it, makes it the client's
// snapshot, which it returns. When it cannot be written the change is not made: the cache keeps
// the previous snapshot, the console tells why, and the error says in both languages that the
// client could not be saved. The caller holds the client's change lock, so that no other change
// starts from the state this one replaces; `base` is the state the change started from (a change
// built on one that was refused meanwhile is refused too), and `change`, when given, is let go as
// soon as the change is written, so that the next change is made while this one is flushed.
Result<std::shared_ptr<const State>> save_client(AppCtx& ctx, State s,
                                                 const std::shared_ptr<const State>& base = nullptr,
                                                 std::unique_lock<std::mutex>* change = nullptr);

// A change as a request makes it: given the client's state with every change handed over before
// it (null when the client has no usable data), the state that replaces it, or nothing when the
// request changed nothing. It may run on the thread of another request.
using ChangeFn = std::function<std::optional<State>(const std::shared_ptr<const State>& base)>;

// Makes `make` the client's next change and saves what it gives, as `save_client` does; the error
// says why it could not be saved. Changes of one client that arrive together are made one after
// the other by the thread that came first while the others wait, so that no change waits for
// another request's thread to wake, and each request's thread then waits for its own change to be
// durable. `make` runs with the client's change lock held, and with the language of the thread
// that runs it, which it sets for itself.
Result<void> change_client(AppCtx& ctx, const std::string& number, const std::string& today,
                           const std::string& lang, const ChangeFn& make);

// Writes the client file of every client whose log holds changes, at once: what the background
// rewrite does within a second of a client's last change.
void flush_client_files(AppCtx& ctx);

// Removes the client's file and its log and drops it from the cache; a file that cannot be
// removed keeps the client, and the error says why in both languages.
Result<void> delete_client_files(AppCtx& ctx, const std::string& number);

// The console line for a client file that cannot be read: its path and why.
std::string unreadable_client_warning(const std::string& path, const std::string& why);

// Why the client's file could not be read, when the last attempt failed; such a file is never
// written or removed by the program.
std::optional<std::string> unreadable_client(AppCtx& ctx, const std::string& number);

// Replaces every clear password of the client's users by its stored form.
void seal_passwords(State& s);
