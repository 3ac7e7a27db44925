// Each connection is handled on one thread from start to end, which serves no other meanwhile;
// what is shared (the client cache, the update status) is reached only through AppCtx and its
// locks.
#include "server/connection_thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

#include "server/http_io.h"
#include "server/routes.h"
#include "server/store.h"
#include "server/update.h"
#include "util/lang.h"

void handle_connection(std::shared_ptr<AppCtx> ctx, platform::Socket conn, uint16_t port) {
  // A thread that served another connection starts this one in the language a new thread has.
  set_lang(Lang::it);
  auto slot = ConnectionSlot::admit(ctx->connections, conn);
  if (!slot) {
    platform::close_socket(conn);
    return;
  }
  try {
    Incoming in = read_request(conn, ctx->bodies, ctx->request_seconds);
    std::optional<Request>& req = in.request;
    if (!req) return slot->close();
    slot->answering();
    if (in.refusal != Refusal::none) {
      set_lang(lang_of_tag(request_language(*req)));
      Response r = refusal_response(in.refusal, req->path, ctx->bodies.limit);
      write_response(conn, r.status, r.headers, r.body, false);
      discard_rest(conn, in.unread);
      return slot->close();
    }
    if (req->method == "OPTIONS") {
      write_response(conn, 204, {}, {}, false);
      return slot->close();
    }
    Stamp stamp = now_stamp();
    req->today = stamp.today;
    req->now = stamp.now;
    req->base_url = "http://localhost:" + std::to_string(port);
    Routed out = route_request(*ctx, *req, port);
    // A peer that has its reply may send its next body at once: the share of this one is given
    // back before the reply goes out, not when the connection's thread gets round to it.
    req->body = std::string();
    in.hold = BodyHold();
    const Response& r = out.response;
    write_response(conn, r.status, r.headers, r.body, out.head_only);
    slot->close();
    if (out.start_update) apply_update(*ctx, port);
  } catch (const std::exception& e) {
    // A route that broke its promise not to throw costs this connection, not the program.
    std::fprintf(stderr, "  Errore nella richiesta / Error in a request: %s\n", e.what());
    slot->close();
  }
}

bool release_due(IdleWatch& w, uint64_t activity, int64_t now_ms) {
  if (activity != w.seen) {
    w.seen = activity;
    w.since_ms = now_ms;
    w.owed = true;
    return false;
  }
  if (!w.owed || now_ms - w.since_ms < kIdleReleaseMs) return false;
  w.owed = false;
  return true;
}

void release_memory_when_idle(AppCtx& ctx) {
  // Connections are not the only work that leaves freed memory behind: a client read at start-up
  // with no connection at all (its file's text, its log's replay) and the rewrite that follows a
  // replay end on their own, perhaps long after the first three seconds, and are waited for too.
  IdleWatch watch{0, platform::steady_ms(), true};
  while (true) {
    platform::sleep_ms(500);
    uint64_t admitted;
    {
      std::lock_guard<std::mutex> lock(ctx.connections.mu);
      admitted = ctx.connections.admitted;
    }
    if (release_due(watch, admitted + ctx.store->work_done(), platform::steady_ms()))
      platform::release_free_memory();
  }
}

namespace {

constexpr auto kIdleWait = std::chrono::seconds(20);

struct Workers {
  std::mutex mu;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  size_t idle = 0;  // threads waiting for a job
};

Workers& workers() {
  static Workers* w = new Workers;  // lives as long as the process: detached threads use it
  return *w;
}

void work(std::function<void()> job) {
  Workers& w = workers();
  while (true) {
    job();
    job = nullptr;
    std::unique_lock<std::mutex> lock(w.mu);
    ++w.idle;
    bool given = w.wake.wait_for(lock, kIdleWait, [&] { return !w.jobs.empty(); });
    --w.idle;
    if (!given) return;
    job = std::move(w.jobs.front());
    w.jobs.pop_front();
  }
}

// Runs `job` on a thread that waits for work, or on a new one; false when the system refuses a
// new thread.
bool run_on_worker(std::function<void()> job) {
  Workers& w = workers();
  {
    std::lock_guard<std::mutex> lock(w.mu);
    // Every waiting thread not yet promised a job takes one.
    if (w.idle > w.jobs.size()) {
      w.jobs.push_back(std::move(job));
      w.wake.notify_one();
      return true;
    }
  }
  return platform::start_thread([job = std::move(job)]() mutable { work(std::move(job)); });
}

// Two threads wait in accept at once: one takes a connection and the other is still there for the
// next, so that no connection waits for a thread to wake up; the thread that takes the last one
// hands the waiting over to another before it serves its connection.
constexpr size_t kAcceptors = 2;

struct Listening {
  std::shared_ptr<AppCtx> ctx;
  platform::Socket listener = platform::kNoSocket;
  uint16_t port = 0;
  std::mutex mu;
  size_t acceptors = 0;  // threads waiting in accept, or promised to
};

// Accepts connections and serves each, on a thread counted among the acceptors; after a
// connection the thread waits in accept again while fewer than two do, else it goes back to
// waiting for work.
void accept_and_serve(const std::shared_ptr<Listening>& l) {
  while (true) {
    platform::Socket conn;
    if (!platform::accept_connection(l->listener, &conn)) continue;
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(l->mu);
      last = --l->acceptors == 0;
      if (last) ++l->acceptors;
    }
    // The system refusing a new thread: this one waits in accept again after its connection.
    if (last && !run_on_worker([l] { accept_and_serve(l); })) {
      std::lock_guard<std::mutex> lock(l->mu);
      --l->acceptors;
    }
    handle_connection(l->ctx, conn, l->port);
    std::lock_guard<std::mutex> lock(l->mu);
    if (l->acceptors >= kAcceptors) return;
    ++l->acceptors;
  }
}

}  // namespace

void serve_connections(std::shared_ptr<AppCtx> ctx, platform::Socket listener, uint16_t port) {
  auto l = std::make_shared<Listening>();
  l->ctx = std::move(ctx);
  l->listener = listener;
  l->port = port;
  for (size_t i = 0; i < kAcceptors; ++i) {
    {
      std::lock_guard<std::mutex> lock(l->mu);
      ++l->acceptors;
    }
    // Without its acceptors the program would serve nothing: a thread the system refuses at
    // start is asked for again.
    while (!run_on_worker([l] { accept_and_serve(l); })) platform::sleep_ms(50);
  }
}
