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

// Serves the connection on a thread of its own: one that an earlier connection has finished
// with, when one is waiting, else a new one. A thread waits a while for its next connection
// before it ends, so a steady load does not pay for a new thread on every request. False, with the
// connection untouched, when the system refuses a new thread.
bool serve_connection(std::shared_ptr<AppCtx> ctx, platform::Socket conn, uint16_t port);

// Gives the memory the requests used back to the system once no connection has come for a few
// seconds: each connection's thread allocates on the allocator's heaps, which keep what a burst
// of requests held. Never returns; main runs it on a thread of its own.
void release_memory_when_idle(AppCtx& ctx);
