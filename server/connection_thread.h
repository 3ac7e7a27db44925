// One connection: read one request, route it (server/routes.h), write the reply, close; and the
// threads that serve connections.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"
#include "server/context.h"

// Never throws; returns when the connection is closed. The connection first takes its place in
// the table of open connections (which may end the oldest one still waiting for its request) and
// must then deliver its request within the context's request time.
void handle_connection(std::shared_ptr<AppCtx> ctx, platform::Socket conn, uint16_t port);

// Accepts the connections of `listener` and serves each on a thread of its own, for as long as the
// program runs; returns at once. The thread that accepts a connection serves it itself, and
// another thread is already waiting in accept for the next: a request starts as soon as it is
// accepted, not after a thread has woken up for it. Threads come from those that earlier
// connections have finished with, when one is waiting, else are made; a thread waits a while for
// more work before it ends, so a steady load does not pay for a new thread on every request.
void serve_connections(std::shared_ptr<AppCtx> ctx, platform::Socket listener, uint16_t port);

// Gives the memory the requests used back to the system once no connection has come for a few
// seconds, nor has the store finished any work: each connection's thread allocates on the
// allocator's heaps, which keep what a burst of requests held, and reading a client frees its
// file's text. Never returns; main runs it on a thread of its own.
void release_memory_when_idle(AppCtx& ctx);

// Idle is three seconds without a new connection or store work: well after the background
// rewrite that follows the last change, and short enough that the program is small again when a
// user looks.
constexpr int64_t kIdleReleaseMs = 3000;

// What the idle release has seen: the count of connections and store work, since when it has
// stood still, and whether memory freed since the last release is still to be given back.
struct IdleWatch {
  uint64_t seen = 0;
  int64_t since_ms = 0;
  bool owed = true;
};
// Whether to give memory back now, with `activity` counted at `now_ms`: once each time the count
// has stood still for kIdleReleaseMs.
bool release_due(IdleWatch& w, uint64_t activity, int64_t now_ms);
