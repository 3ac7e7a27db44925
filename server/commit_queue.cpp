// The commit queue of each client (server/store.h): the job at the front does the work, alone
// with the client's files, and everything queued meanwhile waits behind it. How a change becomes
// durable, in `run` and `commit`: the front takes the changes queued behind it, makes them one
// after the other on the newest snapshot, appends their entries in one write and flushes once,
// without the queue lock, so that more writers queue meanwhile; then it publishes the last state
// and wakes the next front and the writers it carried. One group is on its way to the disk at a
// time, so the snapshot a group starts from is always durable, and a refusal touches that group
// alone.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "model/format.h"
#include "model/writer.h"
#include "server/change_log.h"
#include "server/store_client.h"
#include "util/lang.h"

namespace {

// The changes one front takes at most: a bound on how long its own request waits for others'.
constexpr size_t kGroup = 64;
// A client file is written whole again once the client has had no change for this long, or at
// once when its log has grown past the file's own size: the file is whole again within a second
// of the last change, and a start never replays more than about one file's worth of changes.
constexpr int64_t kQuietMs = 300;
constexpr uint64_t kLongLog = uint64_t{1} << 20;
// A fold the disk refused is tried again a few seconds later, not at every turn.
constexpr int64_t kRetryMs = 5000;

Err unsaved(const std::string& client, const std::string& it, const std::string& en) {
  return Err(
      fill("Salvataggio del client {} non riuscito, la modifica non è stata fatta ({}) / "
           "Client {} could not be saved, the change was not made ({})",
           client, it, client, en));
}

// Whether two snapshots of a list hold the same items, told from their chunks alone.
template <class T>
bool same_list(const RecordList<T>& a, const RecordList<T>& b) {
  return a.size() == b.size() && a.dropped() == b.dropped() && a.next_unshared(b, 0) == a.size();
}

// Puts back the log as it was before entries that could not be flushed: its first `bytes` bytes,
// through a temporary file renamed over it. True once the shortened log is durable: flushed, and
// its folder after the rename, since a rename whose file a power cut lost would bring the log back
// empty, and every change acknowledged in it would be gone without a word. A flush the disk
// refuses still leaves the log shortened, which holds against a stop; false then, and the caller
// writes both files whole before it acknowledges anything again.
bool cut_log(const std::string& dir, const std::string& path, uint64_t bytes) {
  std::string text;
  auto read = platform::read_file(path, &text, nullptr);
  if (read == platform::ReadStatus::not_found) return true;
  if (read != platform::ReadStatus::ok) return false;
  if (text.size() <= bytes) return true;
  text.resize(bytes);
  const std::string tmp = path + ".tmp";
  platform::File f;
  if (!platform::open_for_write(tmp, &f, nullptr)) return false;
  const bool written = platform::write_all(f, text, nullptr);
  const bool flushed = written && platform::sync_file(f, nullptr);
  if (!platform::close_file(f, nullptr) || !written || !platform::rename_file(tmp, path, nullptr)) {
    platform::remove_file(tmp, nullptr);
    return false;
  }
  return platform::os().sync_dir(dir, nullptr) && flushed;
}

}  // namespace

Store::Store(std::string data_dir) : data_dir_(std::move(data_dir)) {
  const bool started = platform::start_thread([this] {
    folder_loop();
    // Told under the lock, so that the store cannot be gone before the thread has let go of it.
    std::lock_guard<std::mutex> lock(folder_mu_);
    folder_done_ = true;
    folder_wake_.notify_all();
  });
  // Without the thread the client files are written whole only at the stop, and replayed from
  // their logs after a kill.
  if (!started) folder_done_ = true;
}

Store::~Store() {
  {
    std::unique_lock<std::mutex> lock(folder_mu_);
    folder_quit_ = true;
    folder_wake_.notify_all();
    folder_wake_.wait(lock, [&] { return folder_done_; });
  }
  for (auto& [number, c] : clients_) close_log(c->files);
}

namespace {

// Sets `flag` and wakes the job's thread under the job's own lock, so that the thread cannot be
// gone before it is woken; the queue lock is not held, so the threads woken never queue for it.
void tell(Store::Job& job, bool Store::Job::*flag) {
  std::lock_guard<std::mutex> lock(job.mu);
  job.*flag = true;
  job.wake.notify_one();
}

}  // namespace

Result<void> Store::run(Client& c, Job& job) {
  {
    std::lock_guard<std::mutex> queue(c.mu);
    c.queue.push_back(&job);
    job.front = c.queue.front() == &job;
  }
  {
    std::unique_lock<std::mutex> lock(job.mu);
    job.wake.wait(lock, [&] { return job.done || job.front; });
    if (job.done) return std::move(job.outcome);
  }
  std::vector<Job*> group{&job};
  {
    std::lock_guard<std::mutex> queue(c.mu);
    if (job.kind == Job::Kind::change) {
      for (size_t i = 1; i < c.queue.size() && group.size() < kGroup; ++i) {
        if (c.queue[i]->kind != Job::Kind::change) break;
        group.push_back(c.queue[i]);
      }
    }
  }
  work(c, job, group);
  note_work();
  Job* next = nullptr;
  size_t unfolded = 0;
  {
    std::lock_guard<std::mutex> queue(c.mu);
    const ClientFiles& f = c.files;
    unfolded = c.unfolded = f.changes + (f.stale ? 1 : 0);
    c.log_bytes = f.end;
    c.file_bytes = f.file_bytes;
    // What a load replayed is folded like a change, a moment after it.
    if (job.kind == Job::Kind::change || job.kind == Job::Kind::load)
      c.last_change_ms = steady_ms();
    c.queue.erase(c.queue.begin(), c.queue.begin() + static_cast<std::ptrdiff_t>(group.size()));
    if (!c.queue.empty()) next = c.queue.front();
  }
  // The next front first, so that the client's next group is under way while these return.
  if (next) tell(*next, &Job::front);
  for (Job* carried : group)
    if (carried != &job) tell(*carried, &Job::done);
  // A stop that looked at this client while its first load replayed the log found nothing to
  // fold: the load folds it then. Asked after the figures above are set, so that a stop either
  // saw them or had begun by now.
  if (job.kind == Job::Kind::load && unfolded > 0 && stopping_) (void)fold_client(c, false);
  return std::move(job.outcome);
}

void Store::work(Client& c, Job& front, const std::vector<Job*>& group) {
  // Nothing may leave the front without waking the queue behind it.
  try {
    switch (front.kind) {
      case Job::Kind::load:
        load(c, front);
        return;
      case Job::Kind::change:
        commit(c, group);
        return;
      case Job::Kind::fold:
        fold(c, front);
        return;
      case Job::Kind::remove:
        erase(c, front);
        return;
    }
  } catch (const std::exception& e) {
    say_unsaved(c.number, e.what());
    for (Job* j : group) j->outcome = unsaved(c.number, e.what(), e.what());
  }
}

void Store::commit(Client& c, const std::vector<Job*>& group) {
  ClientFiles& f = c.files;
  load(c, *group.front());
  const std::shared_ptr<const State> base = cached(c.number);
  // The entries go into the log only where the log holds every change before them and the client
  // file it applies to is still in place; otherwise the group's last state is written whole, both
  // files. A copy put over the client's file (another student's) would leave the log applying to
  // nothing that the next start reads, and every change appended since lost with it: the copy is
  // set aside before anything is acknowledged on top of it.
  const bool append = base && f.log_open && !f.stale && file_is_ours(c);
  const Lang mine = current_lang();
  std::shared_ptr<const State> head = base;
  std::vector<std::string> entries;  // the changes, one flush's entry once all are made
  size_t changes = 0;
  std::vector<Job*> built;  // the jobs that stand or fall with this group's write
  for (Job* j : group) {
    if (stopping_) {
      j->outcome = unsaved(c.number, "il programma si sta chiudendo", "the program is stopping");
      continue;
    }
    try {
      std::optional<State> next = (*j->make)(head);
      if (!next) {
        // A request that changed nothing still answered from the changes made before it.
        if (changes > 0) built.push_back(j);
        continue;
      }
      // Sealing reads every user's stored form; a change that did not touch the users has
      // nothing to seal, since every state that reaches the store is sealed.
      if (!head || !same_list(next->users, head->users)) seal_passwords(*next);
      next->client = c.number;
      next->version = kFileFormat;
      auto made = std::make_shared<const State>(std::move(*next));
      if (append) entries.push_back(write_change_json(*head, *made));
      head = std::move(made);
      ++changes;
      built.push_back(j);
    } catch (const std::exception& e) {
      // Its entry, or the change itself, could not be made: the next change is made without it.
      j->outcome = Err(fill(lang_text("Errore interno: {}", "Internal error: {}"), e.what()));
    }
  }
  set_lang(mine);
  if (changes == 0) return;
  std::string error;
  bool durable = false;
  if (append) {
    const std::string entry = group_entry(entries);
    const uint64_t end = f.end + entry.size();
    // Entries that would pass the reserved room first reserve more, so that they land in it.
    if (f.reserved != 0 && end > f.reserved) reserve_log(f, end);
    durable = platform::write_all(f.log, entry, &error) && platform::sync_file(f.log, &error);
    if (durable) {
      f.end = end;
      f.changes += changes;
    } else {
      // The log may now end within the refused entries: both files are written again from the
      // snapshot, or, where the disk refuses that too, the log is cut back to it.
      std::string ignored;
      if (!write_files(c, *base, &ignored)) {
        close_log(f);
        if (!cut_log(c.dir, c.log_path, f.end)) f.stale = true;
      }
    }
  } else {
    durable = write_files(c, *head, &error);
  }
  if (durable) {
    f.loaded = true;  // a client made by this change has its files now
    publish(c, std::move(head));
    return;
  }
  say_unsaved(c.number, error);
  for (Job* j : built) j->outcome = unsaved(c.number, error, error);
}

void Store::fold(Client& c, Job& job) {
  const ClientFiles& f = c.files;
  const std::shared_ptr<const State> current = cached(c.number);
  if (!f.loaded || !current || (f.changes == 0 && !f.stale)) {
    if (job.prepared) platform::remove_file(job.prepared->tmp, nullptr);
    return;
  }
  std::string error;
  bool done = false;
  if (job.prepared) {
    const Prepared& p = *job.prepared;
    // What was committed while the file was being written goes into the new log.
    const std::string tail = p.state == current ? std::string() : change_entry(*p.state, *current);
    done = put_files_in_place(c, p.tmp, p.id, p.bytes, p.base, tail, &error);
  } else {
    done = write_files(c, *current, &error);
  }
  if (done) return;
  job.outcome = Err(error);
  if (!stopping_) return say_unsaved(c.number, error);
  // The last word of a stop: nothing acknowledged is lost, and the user is told where it is.
  std::fputs(fill("  Salvataggio del client {} non riuscito: {}; il registro delle modifiche {} "
                  "tiene le sue modifiche per il prossimo avvio\n"
                  "  Client {} not saved: {}; its change log {} keeps its changes for the next "
                  "start\n",
                  c.number, error, c.log_path, c.number, error, c.log_path)
                 .c_str(),
             stderr);
  std::fflush(stderr);
}

void Store::erase(Client& c, Job& job) {
  ClientFiles& f = c.files;
  std::string error;
  if (platform::path_exists(c.path) && !platform::remove_file(c.path, &error)) {
    job.outcome =
        Err(fill("Il client {} non è stato eliminato: il suo file non si può cancellare ({}) / "
                 "Client {} was not deleted: its file cannot be removed ({})",
                 c.number, error, c.number, error));
    return;
  }
  close_log(f);
  // Without its client file the log applies to nothing; one that cannot be removed is set aside
  // when the client is made again.
  platform::remove_file(c.log_path, nullptr);
  platform::remove_file(c.next_path, nullptr);
  f = ClientFiles{};
  publish(c, nullptr);
}

Result<void> Store::change(const std::string& number, const std::string& today,
                           const std::string& lang, bool folder_unusable, const ChangeFn& make) {
  if (!is_client_number(number)) {
    (void)make(nullptr);
    return {};
  }
  std::shared_ptr<Client> c = client(number);
  Job job;
  job.kind = Job::Kind::change;
  job.make = &make;
  job.today = &today;
  job.lang = &lang;
  job.folder_unusable = folder_unusable;
  return run(*c, job);
}

Result<void> Store::remove(const std::string& number) {
  if (!is_client_number(number)) return {};
  Job job;
  job.kind = Job::Kind::remove;
  return run(*client(number), job);
}

std::optional<Store::Prepared> Store::prepare_fold(Client& c) {
  std::shared_ptr<const State> s = cached(c.number);
  if (!s) return std::nullopt;
  // A name of its own for each fold, so that two folds of a client never write one file.
  const std::string tmp =
      c.path.substr(0, c.path.size() - 5) + ".fold-" + std::to_string(++fold_files_) + ".tmp";
  std::string text, error;
  if (!write_client_file(tmp, *s, &text, &error)) {
    say_unsaved(c.number, error);
    return std::nullopt;
  }
  return Prepared{std::move(s), tmp, base_entry(text), file_id(text), text.size()};
}

bool Store::fold_client(Client& c, bool prepare) {
  {
    std::lock_guard<std::mutex> lock(c.mu);
    // A group of changes at the front may hold changes made before the stop began, acknowledged
    // after this look: the stop's fold queues behind it all the same, so that the file holds
    // them. Changes not yet at the front are refused once the stop has begun; a first load at
    // the front folds what it replayed itself (`run`).
    const bool changing =
        !prepare && !c.queue.empty() && c.queue.front()->kind == Job::Kind::change;
    if (c.unfolded == 0 && !changing) return true;
  }
  Job job;
  job.kind = Job::Kind::fold;
  // The background fold writes the file beside the queue, which goes on committing meanwhile; the
  // stop's fold writes it at the front, so that it holds every change acknowledged.
  if (prepare && !(job.prepared = prepare_fold(c))) return false;
  return run(c, job).has_value();
}

std::vector<std::shared_ptr<Store::Client>> Store::all_clients() {
  std::vector<std::shared_ptr<Client>> all;
  std::lock_guard<std::mutex> lock(clients_mu_);
  for (auto& [number, c] : clients_) all.push_back(c);
  return all;
}

void Store::fold_all() {
  for (auto& c : all_clients()) (void)fold_client(*c, true);
}

bool Store::stop() {
  stopping_ = true;
  bool all = true;
  for (auto& c : all_clients()) all = fold_client(*c, false) && all;
  return all;
}

void Store::folder_loop() {
  std::unique_lock<std::mutex> lock(folder_mu_);
  while (
      !folder_wake_.wait_for(lock, std::chrono::milliseconds(100), [&] { return folder_quit_; })) {
    lock.unlock();
    for (auto& c : all_clients()) {
      bool due = false;
      {
        std::lock_guard<std::mutex> queue(c->mu);
        const int64_t now = steady_ms();
        due = c->unfolded > 0 && now >= c->retry_ms &&
              (now - c->last_change_ms >= kQuietMs ||
               c->log_bytes > std::max(c->file_bytes, kLongLog));
      }
      if (due && !fold_client(*c, true)) {
        std::lock_guard<std::mutex> queue(c->mu);
        c->retry_ms = steady_ms() + kRetryMs;
      }
    }
    lock.lock();
  }
}
