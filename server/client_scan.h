// The start-up pass over the client files of the data folder: a client file that the reader
// refuses, or a change log that refuses its client, is said on the console at once, with its path
// and the reason, rather than only when a request first asks for its client. The pass reads one
// client at a time and keeps nothing, so it costs the start no memory and, on a thread of its own,
// no time.
#pragma once

#include <string>

// Reads every client file of `data_dir` except client 100's, which start-up loads anyway, and
// prints `unreadable_client_warning` on standard error for each one the reader or its log
// refuses.
void warn_unreadable_clients(const std::string& data_dir);
