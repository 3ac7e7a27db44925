// What the program tells of the clients it has not loaded: at start, a client file that the reader
// refuses, or a change log that refuses its client, is said on the console at once, with its path,
// the reason and what to do, rather than only when a request first asks for its client; and the
// listing names each client and says why one cannot be opened. A client is read one at a time
// and nothing of it is kept but its name and its problem, once per version of its files, so the
// pass costs the start no memory and, on a thread of its own, no time, and a repeated listing
// reads nothing again.
#pragma once

#include <optional>
#include <string>

#include "server/client_problem.h"

struct AppCtx;

// Reads every client file of the data folder except client 100's, which start-up loads anyway,
// and prints `unreadable_client_warning` on standard error for each one its files refuse.
void warn_unreadable_clients(AppCtx& ctx);

// What the listing tells of client `number` while it is not loaded; nothing when it has no file.
std::optional<ClientCheck> listed_client(AppCtx& ctx, const std::string& number);
