// The program's start-up: the allocator's heaps, data folder, options, the hold on the data
// folder, port, banner, shared context, the background threads (update check, client 100,
// unreadable client files, giving memory back when idle), the browser, and then the accept loop
// for ever, each connection on a thread of its own. A request to stop (Ctrl+C, closing the
// console, the system's shutdown) writes every client file whose change log holds changes before
// the program ends, so the files are whole after it.
//
// The data folder is held (server/instance.h) before anything in it or beside the program is
// touched: a second program on a held folder removes no leftover, binds no port and loads no
// client; it only says where the first one serves.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http/request.h"
#include "platform/platform.h"
#include "server/client_scan.h"
#include "server/connection_thread.h"
#include "server/context.h"
#include "server/instance.h"
#include "server/options.h"
#include "server/routes.h"
#include "server/store.h"
#include "server/update.h"
#include "server/version.h"
#include "util/lang.h"
#include "util/password.h"

// The update address when neither the command line nor ZELBO_UPDATE_URL gives one; a build may
// set its own.
#ifndef ZELBO_DEFAULT_UPDATE_URL
#define ZELBO_DEFAULT_UPDATE_URL "https://download.zelbo.example/download/latest.json"
#endif

namespace {

constexpr uint16_t kLastPort = 4400;
constexpr int kBacklog = 128;
// With --wait-port, how often and for how long the port is asked for again.
constexpr unsigned kWaitMs = 250;
constexpr int64_t kPortWaitMs = 10'000;
constexpr unsigned kNoPortPauseMs = 10000;
// With --wait-port, how long the data folder is asked for again: the program that a self-update
// replaces lets go of it when it ends, after it has written its client files, which a large
// client makes take a while.
constexpr int64_t kFolderWaitMs = 120'000;
// How long a second program looks for the address of the one that holds the folder, which
// writes it as soon as it has bound its port.
constexpr unsigned kAddressPollMs = 100;
constexpr int64_t kAddressWaitMs = 15'000;

// The data folder for this program, or where the program that holds it serves, or why it can be
// held by none.
struct FolderClaim {
  bool ours = true;  // also when the folder cannot hold any file, as before there was a lock
  platform::File lock{};
  bool locked = false;
  std::optional<std::string> elsewhere;  // the holder's address, when it has written it
  std::optional<std::string> refused;    // why this program does not start
};

FolderClaim claim_data_folder(const std::string& data_dir, const Options& o) {
  const std::string path = data_dir + "/" + kLockFileName;
  const platform::Deadline folder_wait = platform::deadline_in_ms(kFolderWaitMs);
  const platform::Deadline address_wait = platform::deadline_in_ms(kAddressWaitMs);
  while (true) {
    FolderClaim claim;
    std::string error;
    platform::Hold hold = platform::hold_file(path, &claim.lock, &error);
    if (hold == platform::Hold::taken) {
      claim.locked = true;
      return claim;
    }
    // A folder that cannot hold files at all is told about with the banner, as it always was:
    // nothing of it can be changed. One that can is never used without its lock, which a second
    // program would not see.
    if (hold == platform::Hold::failed) {
      if (!data_folder_problem(data_dir)) claim.refused = lock_refused_notice(path, error);
      return claim;
    }
    // The program restarted by a self-update waits for the one it replaces, as for its port.
    if (o.wait_port && platform::ms_left(folder_wait) > 0) {
      platform::sleep_ms(kWaitMs);
      continue;
    }
    claim.ours = false;
    uint64_t size = 0;
    int64_t changed = 0;
    std::string text;
    // A lock file deleted while its holder runs names no address, and never will; on Linux only
    // a Zelbo holds the folder with it.
    if (!platform::path_exists(path)) return claim;
    std::optional<std::string> address;
    if (platform::file_info(path, &size, &changed) && size <= kLockFileMax &&
        platform::read_file(path, &text, nullptr) == platform::ReadStatus::ok)
      address = address_in_lock_file(text);
    // A Zelbo writes its address as soon as it has bound its port, and answers there; an address
    // nobody answers at is a past Zelbo's, left in the file that another program now holds.
    if (address && zelbo_answers(*address)) {
      claim.elsewhere = address;
      return claim;
    }
    if (address || platform::ms_left(address_wait) == 0) {
      claim.refused = held_by_another_program_notice(path, address);
      return claim;
    }
    platform::sleep_ms(kAddressPollMs);
  }
}

platform::Socket bind_listener(const Options& o, uint16_t* bound) {
  unsigned port = o.port;
  const platform::Deadline port_wait = platform::deadline_in_ms(kPortWaitMs);
  while (true) {
    platform::Socket listener;
    std::string error;
    if (platform::listen_loopback(static_cast<uint16_t>(port), kBacklog, &listener, bound, &error))
      return listener;
    if (o.wait_port && platform::ms_left(port_wait) > 0) {
      platform::sleep_ms(kWaitMs);
      continue;
    }
    if (port >= kLastPort) {
      std::fprintf(stderr, "Impossibile aprire una porta / No port can be opened: %s\n",
                   error.c_str());
      std::fflush(stderr);
      return platform::kNoSocket;
    }
    ++port;
  }
}

// Explorer runs a program opened inside a ZIP from a temporary folder that it deletes later,
// with the data folder in it.
constexpr const char* kTemporaryFolderWarning = both_langs(
    "\n  ATTENZIONE / WARNING: Zelbo è stato avviato da una cartella temporanea / Zelbo was "
    "started from a temporary folder.\n"
    "  I dati andranno persi: estrai prima il file ZIP in una cartella / The data will be lost: "
    "extract the ZIP file to a folder first.\n");

// The context whose clients a stop writes out; none before start-up has made it, when no client
// can have changed yet.
std::atomic<AppCtx*> g_running{nullptr};

// A client file that could not be written ends the program as a failure; its log keeps the
// changes, as the console says.
int write_clients_and_stop() {
  AppCtx* ctx = g_running.load();
  return ctx && !flush_client_files(*ctx) ? 1 : 0;
}

}  // namespace

int main() {
  // First of all, while this is the only thread: every thread started later inherits the signals
  // it blocks, and the allocator's heaps are set before any thread allocates.
  platform::limit_allocator_heaps();
  platform::on_stop(write_clients_and_stop);
  platform::ignore_broken_pipes();
  std::string dir = exe_dir();
  std::string data_dir = data_dir_of(dir);
  platform::create_dirs(data_dir, nullptr);

  // The arguments as the system gives them in full: on Windows `argv` holds them in the machine's
  // code page, which cannot spell every address.
  Options opts = parse_options(platform::process_args());

  FolderClaim claim = claim_data_folder(data_dir, opts);
  if (claim.refused) {
    std::fputs(claim.refused->c_str(), stderr);
    std::fflush(stderr);
    return 1;
  }
  if (!claim.ours) {
    std::fputs(already_running_notice(claim.elsewhere, data_dir).c_str(), stdout);
    std::fflush(stdout);
    if (claim.elsewhere && !opts.no_browser) platform::open_browser(*claim.elsewhere, opts.tab);
    return 0;
  }

  std::optional<TextPair> data_problem = prepare_data_folder(data_dir);
  platform::remove_file((dir.empty() ? "" : dir + "/") + "Zelbo.old" + platform::exe_suffix(),
                        nullptr);

  uint16_t port = 0;
  platform::Socket listener = bind_listener(opts, &port);
  if (listener == platform::kNoSocket) {
    // The folder is let go before the pause, so that a program started meanwhile takes it rather
    // than waiting for one that will never serve; the pause leaves the message on the screen of a
    // console window that closes with the program.
    if (claim.locked) (void)platform::close_file(claim.lock, nullptr);
    platform::sleep_ms(kNoPortPauseMs);
    return 1;
  }
  if (claim.locked) (void)platform::write_all(claim.lock, lock_file_text(port), nullptr);

  std::string base = "http://localhost:" + std::to_string(port);
  std::printf(
      "\n"
      "  Zelbo %s  \xE2\x80\x93  simulatore didattico S/4HANA (Vantrel)\n"
      "  Non affiliato a SAP SE. Uso esclusivamente formativo.\n"
      "\n"
      "  Indirizzo:   %s/app/\n"
      "  API OData:   %s/sap/opu/odata/sap/API_BUSINESS_PARTNER/\n"
      "  Dati:        %s\n"
      "  Utente demo: STUDENT / %s   (client 100)\n"
      "\n"
      "  Chiudi questa finestra per arrestare il programma.\n",
      APP_VERSION, base.c_str(), base.c_str(), platform::shown_path(data_dir).c_str(),
      std::string(kInitialPassword).c_str());
  if (data_problem) std::fputs(data_folder_warning(*data_problem).c_str(), stdout);
  if (platform::path_within(dir, platform::temporary_folder()))
    std::fputs(kTemporaryFolderWarning, stdout);
  std::fflush(stdout);

  std::string update_url = ZELBO_DEFAULT_UPDATE_URL;
  std::string env;
  if (opts.has_update_url)
    update_url = opts.update_url;
  else if (platform::get_env("ZELBO_UPDATE_URL", &env) && is_valid_utf8(env))
    update_url = env;

  std::shared_ptr<AppCtx> ctx = make_app_ctx(data_dir, update_url);
  ctx->data_problem = data_problem;
  if (opts.limits.body_budget) ctx->bodies.limit = *opts.limits.body_budget;
  if (opts.limits.max_connections) ctx->connections.limit = *opts.limits.max_connections;
  if (opts.limits.request_seconds)
    ctx->request_seconds =
        static_cast<unsigned>(std::min<uint64_t>(*opts.limits.request_seconds, 86400));
  g_running = ctx.get();
  // A thread the system refuses costs its work (no update check, no early load of client 100,
  // which the first request then loads), not the program.
  if (!opts.no_update) platform::start_thread([ctx] { check_for_update(*ctx); });
  platform::start_thread([ctx] { release_memory_when_idle(*ctx); });
  std::string today = now_stamp().today;
  platform::start_thread([ctx, today] { get_client(*ctx, "100", today, "it"); });
  platform::start_thread([ctx] { warn_about_client_files(*ctx); });
  if (!opts.no_browser) platform::open_browser(base + "/app/", opts.tab);

  serve_connections(ctx, listener, port);
  while (true) platform::sleep_ms(60 * 60 * 1000);
}
