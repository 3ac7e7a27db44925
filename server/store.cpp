// The clients' cache and loading: reading a client's two files into its first snapshot, making
// client 100 on the first start, the file steps every write of the store takes, and the store's
// calls as the server makes them. The commit queue is commit_queue.cpp.
#include "server/store.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/funds.h"
#include "engine/numbers.h"
#include "model/format.h"
#include "model/reader.h"
#include "model/upgrade.h"
#include "model/writer.h"
#include "seed/client.h"
#include "server/change_log.h"
#include "server/context.h"
#include "server/store_client.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

std::string sibling(const std::string& json_path, const char* ext) {
  return json_path.substr(0, json_path.size() - 4) + ext;
}

// The log's file is reserved a step or two past its entries, so that writing the next ones changes
// neither its size nor where its bytes lie on the disk, and a flush writes them alone.
constexpr uint64_t kLogReserveStep = uint64_t{256} << 10;

// Opens the log to go on after its first `end` bytes, with room reserved past them (none where the
// system cannot reserve: the log then grows as it is written).
bool open_log(const std::string& path, uint64_t end, ClientFiles& f, std::string* error) {
  if (!platform::open_to_continue(path, end, &f.log, error)) return false;
  reserve_log(f, end);
  f.log_open = true;
  f.end = end;
  return true;
}

// A torn tail is zeroed before the log goes on over it, so that what is left of it past the new
// entries can never be read together with them.
bool zero_torn_tail(const std::string& path, std::string_view text, uint64_t end,
                    std::string* error) {
  const size_t last = text.find_last_not_of('\0');
  if (last == std::string_view::npos || last < end) return true;
  platform::File f;
  if (!platform::open_to_continue(path, end, &f, error)) return false;
  const bool zeroed = platform::write_all(f, std::string(last + 1 - end, '\0'), error) &&
                      platform::sync_file(f, error);
  return platform::close_file(f, zeroed ? error : nullptr) && zeroed;
}

void say_log_unwritten(const std::string& client, const std::string& error) {
  std::fprintf(stderr,
               "  Registro delle modifiche del client %s non scritto / Change log of client %s "
               "not written: %s\n",
               client.c_str(), client.c_str(), error.c_str());
}

// A warning on the console: a line in each language, or one line when both say the same.
std::string warning_lines(const TextPair& text) {
  if (text.it == text.en) return "  ATTENZIONE / WARNING: " + text.it + "\n";
  return "  ATTENZIONE: " + text.it + "\n  WARNING: " + text.en + "\n";
}

void say_warning(const TextPair& text) {
  std::fputs(warning_lines(text).c_str(), stderr);
  std::fflush(stderr);
}

// What the client's next reply tells its user, beside the console.
void tell_client(Store::Client& c, TextPair text) {
  std::lock_guard<std::mutex> lock(c.mu);
  c.notices.push_back(std::move(text));
}

TextPair for_another_file() {
  return {"non appartiene al file del client accanto (rimesso da una copia?)",
          "does not belong to the client file beside it (restored from a copy?)"};
}

// The first free name "{named}.{what}-N", `named` being `path` unless given.
std::string aside_name(const std::string& path, const char* what, const std::string& named = {}) {
  for (int i = 1;; ++i) {
    std::string aside = (named.empty() ? path : named) + "." + what + "-" + std::to_string(i);
    if (!platform::path_exists(aside)) return aside;
  }
}

// Moves a log that is not the client's own out of the way, under a name that says what it is and
// that the client listing ignores (it takes only "client-NNN.json"), and never over another one.
// The console says so, and, unless it is the user's own recovery file, so does the client's next
// reply: the changes the log holds are not in the client.
bool set_aside(Store::Client& c, const std::string& log_path, const char* what, const TextPair& why,
               std::string* error, const std::string& named = {}) {
  if (!platform::path_exists(log_path)) return true;
  const std::string aside = aside_name(log_path, what, named);
  if (!platform::rename_file(log_path, aside, error)) return false;
  // The reply's notice first: whoever reads the console's line finds it in the next reply.
  const bool recovery_file = !named.empty();
  if (!recovery_file)
    tell_client(c, {fill("Modifiche messe da parte: il registro {} ({}) ora è {}, e le modifiche "
                         "che contiene non sono nel client {}.",
                         log_path, why.it, aside, c.number),
                    fill("Changes set aside: the change log {} ({}) is now {}, and the changes it "
                         "holds are not in client {}.",
                         log_path, why.en, aside, c.number)});
  say_warning({fill("{}: {}; messo da parte come {}", log_path, why.it, aside),
               fill("{}: {}; set aside as {}", log_path, why.en, aside)});
  return true;
}

// A log naming the client file read as `file_text`, for a file that has none (put into the folder
// by hand, restored from a copy): the first change then appends to it, as every later one does,
// instead of writing the whole file again. It is written under a temporary name and renamed, so
// that no stop can leave a log that does not read. Where the folder refuses it, the log stays
// closed and the next change writes both files, which says why it cannot.
void start_log(Store::Client& c, std::string_view file_text) {
  const std::string base = base_entry(file_text);
  const std::string tmp = c.log_path + ".tmp";
  if (!write_flushed(tmp, base, nullptr)) return;
  if (!platform::rename_file(tmp, c.log_path, nullptr)) {
    platform::remove_file(tmp, nullptr);
    return;
  }
  if (!platform::os().sync_dir(c.dir, nullptr) ||
      !open_log(c.log_path, base.size(), c.files, nullptr))
    c.files.log_open = false;
}

// What a client's logs give the client file read as `file_text`, decided from their bytes alone,
// so that a check can tell what a load would do without doing it. The log applies when its base
// names the file; otherwise the next log, which a fold cut between its renames leaves naming the
// new file; a recovery file, when there is one, comes before both.
struct LogsRead {
  enum class Source { none, log, next, recover };
  Source source = Source::none;
  LogReplay replay;
  std::string text;  // the source's bytes
  bool log_foreign = false, next_foreign = false;
  std::optional<ClientProblem> problem;
};

struct LogPaths {
  const std::string &log, &next, &recover;
};

// Reads one log at `path` into `r`; false with nothing read when there is none. A damaged log
// refuses the client unless `up_to_damage`, and so does one of a newer format.
bool read_one_log(const std::string& path, std::string_view file_text, State& s, LogsRead& r,
                  bool up_to_damage) {
  std::string why;
  r.text.clear();
  auto status = platform::read_file(path, &r.text, &why);
  if (status == platform::ReadStatus::not_found) return false;
  if (status != platform::ReadStatus::ok) {
    r.problem = ClientProblem{ClientProblem::Kind::unreadable_file, path, same_in_both(why)};
    return true;
  }
  r.replay = replay_log(r.text, file_text, s);
  if (r.replay.shape == LogShape::newer)
    r.problem =
        ClientProblem{ClientProblem::Kind::newer_format, path, damaged_log_reason(r.replay)};
  if (r.replay.shape == LogShape::damaged && !up_to_damage)
    r.problem = ClientProblem{ClientProblem::Kind::damaged_log, path, damaged_log_reason(r.replay)};
  return true;
}

LogsRead read_logs(const LogPaths& at, std::string_view file_text, State& s) {
  LogsRead r;
  if (read_one_log(at.recover, file_text, s, r, true)) {
    r.source = LogsRead::Source::recover;
    // Whatever it holds before its damage is what the user asked for; a recovery file that names
    // another client file gives nothing, and is not taken.
    if (!r.problem && r.replay.shape == LogShape::foreign)
      r.problem =
          ClientProblem{ClientProblem::Kind::unreadable_file, at.recover, for_another_file()};
    return r;
  }
  const std::pair<LogsRead::Source, const std::string*> logs[] = {
      {LogsRead::Source::log, &at.log}, {LogsRead::Source::next, &at.next}};
  for (const auto& [source, path] : logs) {
    LogsRead one;
    State from = s;
    if (!read_one_log(*path, file_text, from, one, false)) continue;
    one.source = source;
    one.log_foreign = r.log_foreign;
    const LogShape shape = one.replay.shape;
    if (one.problem || shape == LogShape::whole || shape == LogShape::torn) {
      if (!one.problem) s = std::move(from);
      return one;
    }
    (source == LogsRead::Source::log ? r.log_foreign : r.next_foreign) = shape == LogShape::foreign;
  }
  return r;
}

// Reads the logs beside the client file read as `file_text` into `s` (read_logs), and opens the
// log to go on. A log that does not belong to the file is set aside; a next log taken becomes the
// log. `*format` is the oldest format read. False, with `problem`, when the logs refuse the
// client; nothing on disk has changed then.
bool read_log(Store::Client& c, const std::string& file_text, State& s, uint32_t* format,
              ClientProblem* problem) {
  ClientFiles& f = c.files;
  LogsRead r = read_logs(LogPaths{c.log_path, c.next_path, c.recover_path}, file_text, s);
  if (r.problem) {
    *problem = *r.problem;
    return false;
  }
  std::string error;
  auto refuse = [&](const std::string& path) {
    *problem = ClientProblem{ClientProblem::Kind::unreadable_file, path, same_in_both(error)};
    return false;
  };
  f.log_ours = true;
  if (r.source == LogsRead::Source::recover) {
    // The files are written whole from what it gave once the load has made the client (`load`),
    // and it is set aside after them; a log or next log beside it is whatever the user left.
    const TextPair beside_recovery{"accanto a un file di recupero, che lo sostituisce",
                                   "beside a recovery file, which replaces it"};
    if (!set_aside(c, c.log_path, "damaged", beside_recovery, &error)) return refuse(c.log_path);
    if (!set_aside(c, c.next_path, "damaged", beside_recovery, &error)) return refuse(c.next_path);
    f.recovered = c.recover_path;
    f.changes = r.replay.changes;
    f.stale = true;
    if (r.replay.format != 0) *format = std::min(*format, r.replay.format);
    return true;
  }
  if (r.source == LogsRead::Source::next) {
    // The log it replaces is the one its fold wrote the file from, and holds nothing more.
    if (!platform::rename_file(c.next_path, c.log_path, &error)) return refuse(c.next_path);
  } else if (r.source == LogsRead::Source::log) {
    // A fold cut before its renames: its new log names a file that never got in place, and the
    // old log holds all it holds.
    platform::remove_file(c.next_path, nullptr);
  }
  if (r.source == LogsRead::Source::none) {
    if (r.log_foreign && !set_aside(c, c.log_path, "for-another-file", for_another_file(), &error))
      return refuse(c.log_path);
    if (r.next_foreign &&
        !set_aside(c, c.next_path, "for-another-file", for_another_file(), &error))
      return refuse(c.next_path);
    // A file of an older format is written whole in this one by its first change, so that no log
    // of this format ever applies to a file the reader must still upgrade.
    if (*format == kFileFormat) start_log(c, file_text);
    return true;
  }
  const LogReplay& replay = r.replay;
  f.changes = replay.changes;
  *format = std::min(*format, replay.format);
  if (replay.shape == LogShape::torn) {
    // A flush cut short is never acknowledged; but a changed byte in the last entry reads the
    // same, so what is dropped is said rather than lost in silence.
    const std::string at = std::to_string(replay.end);
    say_warning(
        {fill("{}: una scrittura non finita (mai confermata) tolta dal byte {}", c.log_path, at),
         fill("{}: an unfinished write (never acknowledged) dropped from byte {}", c.log_path,
              at)});
  }
  if (replay.format < kFileFormat) {
    // A log of an older program is not gone on after: the next write starts one of this format,
    // soon when it holds anything the file lacks.
    f.stale = replay.changes > 0 || replay.shape == LogShape::torn;
    return true;
  }
  if ((replay.shape == LogShape::torn && !zero_torn_tail(c.log_path, r.text, replay.end, &error)) ||
      !open_log(c.log_path, replay.end, f, &error)) {
    // The changes read stay in the snapshot; the next change writes both files whole.
    f.log_open = false;
    say_log_unwritten(c.number, error);
  }
  return true;
}

enum class Loaded { ok, missing, unusable };

// Reads a client file into `out`; `problem` says why it refuses the client.
Loaded read_client_file(const std::string& path, State& out, std::string* text,
                        ClientProblem* problem) {
  std::string error;
  auto status = platform::read_file(path, text, &error);
  if (status == platform::ReadStatus::not_found) return Loaded::missing;
  TextPair why = same_in_both(error);
  if (status == platform::ReadStatus::ok) {
    auto parsed = read_state(*text);
    if (parsed) {
      out = std::move(*parsed);
      return Loaded::ok;
    }
    // The reader says why in the thread's language; a refusal is read again in each.
    why = in_each_lang([&] { return read_state(*text).error(); });
  }
  const bool newer = status == platform::ReadStatus::ok && stated_format(*text) > kFileFormat;
  *problem = ClientProblem{
      newer ? ClientProblem::Kind::newer_format : ClientProblem::Kind::unreadable_file, path, why};
  return Loaded::unusable;
}

// The client as its file and logs hold it.
Loaded read_client(Store::Client& c, State& out, ClientProblem* problem) {
  std::string content;
  const Loaded file = read_client_file(c.path, out, &content, problem);
  if (file != Loaded::ok) return file;
  uint32_t format = out.version;
  if (!read_log(c, content, out, &format, problem)) return Loaded::unusable;
  c.files.file_bytes = content.size();
  c.files.file_id = file_id(content);
  uint64_t size = 0;
  if (!platform::file_info(c.path, &size, &c.files.file_changed)) c.files.file_changed = 0;
  // A file copied under another name belongs to the name it has now, so that saving it can never
  // replace the file of the client it was copied from.
  out.client = c.number;
  upgrade_state(out, format);
  raise_counters(out);
  // What a posting looks up is ready before the first one.
  index_state(out);
  index_funds_actuals(out);
  seal_passwords(out);
  return Loaded::ok;
}

// Client 100 as the first start makes it. Nothing is locked meanwhile: requests for client 100
// wait in its queue behind this job, the others do not wait at all.
std::optional<State> make_client_100(const std::string& today, const std::string& lang) {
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
    std::fprintf(stderr, "  Creazione del client 100 non riuscita / Client 100 not created: %s\n",
                 created.error().c_str());
    return std::nullopt;
  }
  created->client = "100";
  seal_passwords(*created);
  return std::move(*created);
}

}  // namespace

Store::Client::Client(const std::string& data_dir, const std::string& n)
    : number(n),
      dir(data_dir),
      path(client_files(data_dir, n).file),
      log_path(sibling(path, "log")),
      next_path(sibling(path, "next")),
      recover_path(data_dir + "/" + recover_name(n)) {}

void say_unsaved(const std::string& client, const std::string& error) {
  std::fprintf(stderr, "  Salvataggio del client %s non riuscito / Client %s not saved: %s\n",
               client.c_str(), client.c_str(), error.c_str());
  std::fflush(stderr);
}

void reserve_log(ClientFiles& f, uint64_t end) {
  const uint64_t size = (end / kLogReserveStep + 2) * kLogReserveStep;
  f.reserved = platform::reserve_space(f.log, size, nullptr) ? size : 0;
}

void close_log(ClientFiles& f) {
  if (f.log_open) platform::close_file(f.log, nullptr);
  f.log_open = false;
}

bool write_flushed(const std::string& path, const std::string& text, std::string* error) {
  platform::File f;
  if (!platform::open_for_write(path, &f, error)) return false;
  bool written = platform::write_all(f, text, error) && platform::sync_file(f, error);
  bool closed = platform::close_file(f, written ? error : nullptr);
  if (written && closed) return true;
  platform::remove_file(path, nullptr);
  return false;
}

bool write_client_file(const std::string& tmp, const State& s, std::string* text,
                       std::string* error) {
  *text = write_state_json(s);
  if (!write_flushed(tmp, *text, error)) return false;
  // What the disk gives back is read, not the text in memory: a write the disk changed, or a
  // state whose memory was overwritten while it was written, shows here before the file counts.
  std::string back;
  TextPair why;
  if (platform::read_file(tmp, &back, &why.it) != platform::ReadStatus::ok) {
    why.en = why.it;
  } else if (Result<State> read = read_state(back); !read) {
    why = {read.error(), read.error()};
  } else if (!(*read == s)) {
    why = {"si rilegge diverso", "it reads back different"};
  } else {
    return true;
  }
  platform::remove_file(tmp, nullptr);
  if (error) {
    *error = fill(
        "il file scritto non si rilegge come il client da cui è fatto ({}): il file e il registro "
        "delle modifiche in uso restano come sono / the file written does not read back as the "
        "client it was made from ({}): the file and the change log in use stay as they are",
        why.it, why.en);
  }
  return false;
}

// Whether the client file in place is the one this store last read or wrote there, or there is
// none. Its size and time tell at once; only a file whose time moved is read to be told by its
// hash, as the log's base names it.
bool file_is_ours(Store::Client& c) {
  ClientFiles& f = c.files;
  uint64_t size = 0;
  int64_t changed = 0;
  if (!platform::file_info(c.path, &size, &changed)) return !platform::path_exists(c.path);
  if (f.file_id.empty()) return false;
  if (size == f.file_bytes && changed == f.file_changed) return true;
  std::string text;
  if (platform::read_file(c.path, &text, nullptr) != platform::ReadStatus::ok ||
      file_id(text) != f.file_id)
    return false;
  f.file_changed = changed;
  return true;
}

namespace {

// A client file that this store did not write, or read, in its place (another student's copy put
// over it, a file dropped in while the client was made) is set aside before the store writes its
// own, never written over; the console and the client's next reply name both files and how to
// open the other one. False, with nothing changed, when it cannot be moved.
bool keep_file_from_outside(Store::Client& c, std::string* error) {
  if (file_is_ours(c)) return true;
  const std::string aside = aside_name(c.path, "from-outside");
  if (!platform::rename_file(c.path, aside, error)) return false;
  const std::string free = c.dir + "/" + free_client_file(c.dir, c.number);
  const TextPair text{
      fill("{} non è il file che Zelbo ha letto o scritto per ultimo per il client {} (copiato o "
           "cambiato fuori da Zelbo?): è messo da parte come {}, e {} tiene il client {} come "
           "Zelbo lo ha. Per aprire l'altro, rinominalo in {}.",
           c.path, c.number, aside, c.path, c.number, free),
      fill("{} is not the file Zelbo last read or wrote for client {} (copied or changed outside "
           "Zelbo?): it is set aside as {}, and {} holds client {} as Zelbo has it. To open the "
           "other one, rename it to {}.",
           c.path, c.number, aside, c.path, c.number, free)};
  // The reply's notice first: whoever reads the console's line finds it in the next reply.
  tell_client(c, text);
  say_warning(text);
  return true;
}

}  // namespace

bool put_files_in_place(Store::Client& c, const std::string& tmp, const std::string& id,
                        uint64_t bytes, const std::string& base, const std::string& tail,
                        std::string* error) {
  ClientFiles& f = c.files;
  auto give_up = [&] {
    platform::remove_file(tmp, nullptr);
    return false;
  };
  // A log this store never read may hold changes of a client file that is gone: it is kept.
  if (!f.log_ours) {
    const bool file_there = platform::path_exists(c.path);
    const char* what = file_there ? "for-another-file" : "without-client-file";
    const TextPair why =
        file_there ? for_another_file()
                   : TextPair{"il suo file del client non c'è più", "its client file is gone"};
    if (!set_aside(c, c.log_path, what, why, error) || !set_aside(c, c.next_path, what, why, error))
      return give_up();
    f.log_ours = true;
  }
  // The time the file will have in place: a rename keeps it.
  uint64_t size = 0;
  int64_t changed = 0;
  if (!platform::file_info(tmp, &size, &changed)) changed = 0;
  if (!keep_file_from_outside(c, error)) return give_up();
  const std::string next = base + tail;
  if (!write_flushed(c.next_path, next, error)) return give_up();
  if (!platform::rename_file(tmp, c.path, error)) {
    platform::remove_file(c.next_path, nullptr);
    return give_up();
  }
  // From here the client file is the new one, and the old log applies to nothing.
  close_log(f);
  f.file_bytes = bytes;
  f.file_id = id;
  f.file_changed = changed;
  f.changes = tail.empty() ? 0 : 1;
  f.stale = false;
  (void)platform::os().sync_dir(c.dir, nullptr);
  std::string log_error;
  if (!platform::rename_file(c.next_path, c.log_path, &log_error) ||
      !platform::os().sync_dir(c.dir, &log_error) ||
      !open_log(c.log_path, next.size(), f, &log_error)) {
    // The next change writes both files again; a start takes the new log under its own name.
    f.log_open = false;
    say_log_unwritten(c.number, log_error);
  }
  return true;
}

bool write_files(Store::Client& c, const State& s, std::string* error) {
  std::string text;
  const std::string tmp = sibling(c.path, "tmp");
  return write_client_file(tmp, s, &text, error) &&
         put_files_in_place(c, tmp, file_id(text), text.size(), base_entry(text), "", error);
}

std::shared_ptr<Store::Client> Store::client(const std::string& number) {
  std::lock_guard<std::mutex> lock(clients_mu_);
  auto& slot = clients_[number];
  if (!slot) slot = std::make_shared<Client>(data_dir_, number);
  return slot;
}

std::shared_ptr<const State> Store::cached(const std::string& number) {
  std::lock_guard<std::mutex> lock(clients_mu_);
  auto it = clients_.find(number);
  return it == clients_.end() ? nullptr : it->second->snapshot;
}

void Store::publish(Client& c, std::shared_ptr<const State> s) {
  std::lock_guard<std::mutex> lock(clients_mu_);
  c.unreadable.reset();
  // The snapshot replaced is let go here; a reader still holding it keeps it alive.
  std::swap(c.snapshot, s);
}

std::optional<ClientProblem> Store::unreadable(const std::string& number) {
  std::lock_guard<std::mutex> lock(clients_mu_);
  auto it = clients_.find(number);
  return it == clients_.end() ? std::nullopt : it->second->unreadable;
}

std::optional<TextPair> Store::take_notice(const std::string& number) {
  std::shared_ptr<Client> c;
  {
    std::lock_guard<std::mutex> lock(clients_mu_);
    auto it = clients_.find(number);
    if (it == clients_.end()) return std::nullopt;
    c = it->second;
  }
  std::vector<TextPair> notices;
  {
    std::lock_guard<std::mutex> lock(c->mu);
    notices.swap(c->notices);
  }
  if (notices.empty()) return std::nullopt;
  TextPair all = std::move(notices.front());
  for (size_t i = 1; i < notices.size(); ++i) {
    all.it += " " + notices[i].it;
    all.en += " " + notices[i].en;
  }
  return all;
}

std::shared_ptr<const State> Store::get(const std::string& number, const std::string& today,
                                        const std::string& lang, bool folder_unusable) {
  if (!is_client_number(number)) return nullptr;
  if (auto hit = cached(number)) return hit;
  std::shared_ptr<Client> c = client(number);
  Job job;
  job.today = &today;
  job.lang = &lang;
  job.folder_unusable = folder_unusable;
  (void)run(*c, job);
  return cached(number);
}

void Store::load(Client& c, const Job& job) {
  ClientFiles& f = c.files;
  if (f.loaded) return;
  State s;
  ClientProblem problem;
  Loaded read = read_client(c, s, &problem);
  if (read == Loaded::ok && !f.recovered.empty()) {
    // The client as the recovery file gave it is put in place whole before the file is set
    // aside, so that no moment leaves the client without the changes it gave.
    std::string error;
    if (write_files(c, s, &error)) {
      const std::string taken = std::to_string(f.changes);
      (void)set_aside(
          c, f.recovered, "damaged",
          {fill("{} modifiche intere riprese", taken), fill("{} whole changes taken", taken)},
          &error, c.log_path);
      f.changes = 0;
    } else {
      problem = ClientProblem{ClientProblem::Kind::unreadable_file, c.path, same_in_both(error)};
      read = Loaded::unusable;
    }
    f.recovered.clear();
  }
  switch (read) {
    case Loaded::ok:
      break;
    case Loaded::missing: {
      {
        // A file moved away frees its number.
        std::lock_guard<std::mutex> lock(clients_mu_);
        c.unreadable.reset();
      }
      // In a folder that start-up found unusable, and still is, the demo client would live in
      // memory only and take every change with it: it is not made, so that every request for it
      // answers why.
      if (c.number != "100" || (job.folder_unusable && data_folder_problem(data_dir_))) return;
      std::optional<State> made = make_client_100(*job.today, *job.lang);
      if (!made) return;
      s = std::move(*made);
      // A client file that cannot be written leaves the demo client in memory all the same, and
      // the console says why its changes will not survive.
      std::string error;
      if (!write_files(c, s, &error)) say_unsaved(c.number, error);
      break;
    }
    case Loaded::unusable: {
      // Nothing read is kept: the next load reads the files afresh.
      std::optional<ClientProblem> warned = std::move(f.warned);
      close_log(f);
      f = ClientFiles{};
      if (warned != problem)
        std::fputs(unreadable_client_warning(c.number, problem).c_str(), stderr);
      f.warned = problem;
      std::lock_guard<std::mutex> lock(clients_mu_);
      c.unreadable = std::move(problem);
      return;
    }
  }
  f.loaded = true;
  f.warned.reset();
  publish(c, std::make_shared<const State>(std::move(s)));
}

bool is_client_number(std::string_view s) {
  return s.size() == 3 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9' && s[2] >= '0' &&
         s[2] <= '9';
}

std::string recover_name(std::string_view number) {
  return "recover-client-" + std::string(number) + ".log";
}

ClientPaths client_files(const std::string& data_dir, std::string_view number) {
  std::string file = data_dir + "/client-" + std::string(number) + ".json";
  std::string log = sibling(file, "log"), next = sibling(file, "next");
  return {std::move(file), std::move(log), std::move(next), data_dir + "/" + recover_name(number)};
}

std::optional<std::string> client_path(const std::string& data_dir, std::string_view number) {
  if (!is_client_number(number)) return std::nullopt;
  return client_files(data_dir, number).file;
}

std::optional<std::string> client_of_file_name(std::string_view name) {
  if (name.size() != 15 || !name.starts_with("client-") || !name.ends_with(".json") ||
      !is_client_number(name.substr(7, 3)))
    return std::nullopt;
  return std::string(name.substr(7, 3));
}

std::string free_client_file(const std::string& data_dir, std::string_view after,
                             const std::set<std::string>& promised) {
  const int from = is_client_number(after) ? std::stoi(std::string(after)) : 100;
  for (int step = 1; step < 1000; ++step) {
    const int n = (from + step) % 1000;
    if (n <= 100) continue;
    const std::string name = fill("client-{}.json", std::to_string(n));
    if (!promised.count(name) && !platform::path_exists(data_dir + "/" + name)) return name;
  }
  return "client-NNN.json";
}

std::shared_ptr<const State> get_client(AppCtx& ctx, const std::string& number,
                                        const std::string& today, const std::string& lang) {
  return ctx.store->get(number, today, lang, ctx.data_problem.has_value());
}

std::shared_ptr<const State> cached_client(AppCtx& ctx, const std::string& number) {
  return ctx.store->cached(number);
}

Result<void> change_client(AppCtx& ctx, const std::string& number, const std::string& today,
                           const std::string& lang, const ChangeFn& make) {
  return ctx.store->change(number, today, lang, ctx.data_problem.has_value(), make);
}

Result<std::shared_ptr<const State>> save_client(AppCtx& ctx, State s) {
  const std::string number = s.client, today = now_stamp().today;
  if (!is_client_number(number))
    return Err(fill(both_langs("Client {} non valido / not valid"), number));
  ChangeFn make = [&](const std::shared_ptr<const State>&) {
    return std::optional<State>(std::move(s));
  };
  Result<void> done = change_client(ctx, number, today, "it", make);
  if (!done) return Err(done.error());
  return ctx.store->cached(number);
}

bool flush_client_files(AppCtx& ctx) { return ctx.store->stop(); }

void fold_client_files(AppCtx& ctx) { ctx.store->fold_all(); }

Result<void> delete_client_files(AppCtx& ctx, const std::string& number) {
  return ctx.store->remove(number);
}

std::optional<ClientProblem> unreadable_client(AppCtx& ctx, const std::string& number) {
  return ctx.store->unreadable(number);
}

std::optional<TextPair> take_client_notice(AppCtx& ctx, const std::string& number) {
  return ctx.store->take_notice(number);
}

std::optional<TextPair> data_folder_problem(const std::string& data_dir) {
  std::vector<std::string> names;
  std::string error;
  if (!platform::list_dir(data_dir, &names, &error)) {
    return TextPair{fill("la cartella dei dati {} non si può aprire ({}): nessun client si può "
                         "leggere o salvare",
                         data_dir, error),
                    fill("the data folder {} cannot be opened ({}): no client can be read or saved",
                         data_dir, error)};
  }
  // A folder can be listed and still refuse new files (read-only, full, another owner's): what it
  // holds is read, and nothing can be saved.
  std::string probe = data_dir + "/.zelbo-probe";
  if (platform::write_file_durable(probe, probe + ".tmp", "ok", &error) ==
      platform::DurableWrite::failed) {
    platform::remove_file(probe + ".tmp", nullptr);
    return TextPair{fill("nella cartella dei dati {} non si può scrivere ({}): i client che "
                         "contiene si leggono, ma nessuna modifica e nessun nuovo client si può "
                         "salvare",
                         data_dir, error),
                    fill("the data folder {} cannot be written ({}): the clients it holds are "
                         "read, but no change and no new client can be saved",
                         data_dir, error)};
  }
  platform::remove_file(probe, nullptr);
  return std::nullopt;
}

void remove_interrupted_saves(const std::string& data_dir) {
  std::vector<std::string> names;
  if (!platform::list_dir(data_dir, &names, nullptr)) return;
  // Only the names the store writes its temporary files under: "client-NNN.tmp",
  // "client-NNN.log.tmp" and "client-NNN.fold-K.tmp"; a file of the user's is never removed.
  for (const std::string& name : names) {
    if (name.size() < 14 || !name.starts_with("client-") || !name.ends_with(".tmp") ||
        !is_client_number(std::string_view(name).substr(7, 3)))
      continue;
    const std::string_view middle = std::string_view(name).substr(10, name.size() - 14);
    const bool fold = middle.starts_with(".fold-") && middle.size() > 6 &&
                      middle.find_first_not_of("0123456789", 6) == std::string_view::npos;
    if (middle.empty() || middle == ".log" || fold)
      platform::remove_file(data_dir + "/" + name, nullptr);
  }
}

std::optional<TextPair> prepare_data_folder(const std::string& data_dir) {
  platform::create_dirs(data_dir, nullptr);
  remove_interrupted_saves(data_dir);
  return data_folder_problem(data_dir);
}

std::string data_folder_warning(const TextPair& problem) {
  return fill("\n  ATTENZIONE: {}.\n  WARNING: {}.\n", problem.it, problem.en);
}

TextPair client_problem_text(const std::string& number, const ClientProblem& problem) {
  TextPair text{problem.path + ": " + problem.why.it, problem.path + ": " + problem.why.en};
  if (problem.kind != ClientProblem::Kind::damaged_log) return text;
  const size_t slash = problem.path.find_last_of('/');
  const std::string name = problem.path.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string recover = recover_name(number);
  text.it += fill(
      ". Rinomina {} in {}: Zelbo apre il client con ogni modifica intera prima del danno e tiene "
      "il registro danneggiato, invariato, accanto al client",
      name, recover);
  text.en += fill(
      ". Rename {} to {}: Zelbo opens the client with every whole change before the damage and "
      "keeps the damaged log, unchanged, beside it",
      name, recover);
  return text;
}

std::string unreadable_client_warning(const std::string& number, const ClientProblem& problem) {
  return warning_lines(client_problem_text(number, problem));
}

std::optional<ClientCheck> check_client_files(const std::string& data_dir,
                                              const std::string& number) {
  // Any name the listing found, not only a client number's.
  const ClientPaths paths = client_files(data_dir, number);
  State s;
  std::string text;
  ClientCheck out;
  ClientProblem problem;
  switch (read_client_file(paths.file, s, &text, &problem)) {
    case Loaded::missing:
      return std::nullopt;
    case Loaded::unusable:
      out.problem = std::move(problem);
      return out;
    case Loaded::ok:
      break;
  }
  LogsRead r = read_logs(LogPaths{paths.log, paths.next, paths.recover}, text, s);
  out.name = s.client_name;
  out.problem = std::move(r.problem);
  out.log_to_set_aside = r.source == LogsRead::Source::none && (r.log_foreign || r.next_foreign);
  return out;
}

void seal_passwords(State& s) {
  // Users holding the same clear password in one sealing share one salt and one derivation: the
  // seeded users all start with the public initial password, and a derivation is deliberately
  // slow.
  std::map<std::string, std::string> sealed;
  for (size_t i = 0; i < s.users.size(); ++i) {
    const std::string& pwd = s.users[i].pwd;
    if (is_sealed_password(pwd)) continue;
    auto [it, fresh] = sealed.try_emplace(pwd);
    if (fresh) it->second = seal_password(pwd);
    if (!it->second.empty()) s.users.mut(i).pwd = it->second;
  }
}
