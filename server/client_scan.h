// What the program tells of the clients it has not loaded: at start, a client file that the reader
// refuses, or a change log that refuses its client, is said on the console at once, with its path,
// the reason and what to do, rather than only when a request first asks for its client; a change
// log that does not belong to its client file is set aside then, and said; a file whose name is
// close to a client file's but is none is named, with a name of its own that would open it, and a
// change log without its client file with the file it needs; and the
// listing names each client and says why one cannot be opened. A client is read one at a time
// and nothing of it is kept but its name and its problem, once per version of its files, so the
// pass costs the start no memory and, on a thread of its own, no time, and a repeated listing
// reads nothing again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/client_problem.h"

struct AppCtx;

// Reads every client file of the data folder except client 100's, which start-up loads anyway,
// and prints `unreadable_client_warning` on standard error for each one its files refuse; loads
// each client whose log a load sets aside, which says so; and names each near miss, and each
// change log without its client file.
void warn_about_client_files(AppCtx& ctx);

// A name close to a client file's that is none ("client-NNN.json"), as a person reads it
// (util/text.h, utf8_as_read): another case, a dash, a space or a dot of another kind, an accent,
// a letter of another script drawn the same, blanks or a dot before it, a copy's number or words
// before or after it, an added extension, or a number of other than three digits. The digits it
// holds, or an empty text; nothing for a client file's own name, for a name unlike one, and for
// the names the store sets a client file aside under.
std::optional<std::string> near_client_file(std::string_view name);

// What the listing tells of client `number` while it is not loaded; nothing when it has no file.
std::optional<ClientCheck> listed_client(AppCtx& ctx, const std::string& number);
