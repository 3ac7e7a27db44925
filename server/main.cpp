// The program's start-up: the allocator's heaps, data folder, options, port, banner, shared
// context, the background threads (update check, client 100, unreadable client files, giving
// memory back when idle), the browser, and then the accept loop for ever, each connection on a
// thread of its own. A request to stop (Ctrl+C, closing the console, the system's shutdown)
// writes every client file whose change log holds changes before the program ends, so the files
// are whole after it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http/request.h"
#include "platform/platform.h"
#include "server/client_scan.h"
#include "server/connection_thread.h"
#include "server/context.h"
#include "server/options.h"
#include "server/routes.h"
#include "server/store.h"
#include "server/update.h"
#include "server/version.h"
#include "util/password.h"

// The update address when neither the command line nor ZELBO_UPDATE_URL gives one; a build may
// set its own.
#ifndef ZELBO_DEFAULT_UPDATE_URL
#define ZELBO_DEFAULT_UPDATE_URL "https://download.zelbo.example/download/latest.json"
#endif

namespace {

constexpr uint16_t kLastPort = 4400;
constexpr int kBacklog = 128;
constexpr unsigned kWaitMs = 250;
constexpr int kMaxWaits = 40;

platform::Socket bind_listener(const Options& o, uint16_t* bound) {
  unsigned port = o.port;
  int waits = 0;
  while (true) {
    platform::Socket listener;
    std::string error;
    if (platform::listen_loopback(static_cast<uint16_t>(port), kBacklog, &listener, bound, &error))
      return listener;
    if (o.wait_port && waits < kMaxWaits) {
      ++waits;
      platform::sleep_ms(kWaitMs);
      continue;
    }
    if (port >= kLastPort) {
      std::fprintf(stderr, "Impossibile aprire una porta: %s\n", error.c_str());
      std::fflush(stderr);
      platform::sleep_ms(10000);
      return platform::kNoSocket;
    }
    ++port;
  }
}

// A thread the system refuses to start costs its work (a connection is closed unanswered), not
// the program.
template <class F>
bool start_detached(F&& f) {
  try {
    std::thread(std::forward<F>(f)).detach();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The context whose clients a stop writes out; none before start-up has made it, when no client
// can have changed yet.
std::atomic<AppCtx*> g_running{nullptr};

void write_clients_and_stop() {
  if (AppCtx* ctx = g_running.load()) flush_client_files(*ctx);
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
  std::optional<std::string> data_problem = prepare_data_folder(data_dir);

  // The arguments as the system gives them in full: on Windows `argv` holds them in the machine's
  // code page, which cannot spell every address.
  Options opts = parse_options(platform::process_args());

  platform::remove_file((dir.empty() ? "" : dir + "/") + "Zelbo.old" + platform::exe_suffix(),
                        nullptr);

  uint16_t port = 0;
  platform::Socket listener = bind_listener(opts, &port);
  if (listener == platform::kNoSocket) return 0;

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
      APP_VERSION, base.c_str(), base.c_str(), data_dir.c_str(),
      std::string(kInitialPassword).c_str());
  if (data_problem) std::fputs(data_folder_warning(*data_problem).c_str(), stdout);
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
  if (!opts.no_update) start_detached([ctx] { check_for_update(*ctx); });
  start_detached([ctx] { release_memory_when_idle(*ctx); });
  std::string today = now_stamp().today;
  start_detached([ctx, today] { get_client(*ctx, "100", today, "it"); });
  start_detached([data_dir] { warn_unreadable_clients(data_dir); });
  if (!opts.no_browser) platform::open_browser(base + "/app/", opts.tab);

  serve_connections(ctx, listener, port);
  while (true) platform::sleep_ms(60 * 60 * 1000);
}
