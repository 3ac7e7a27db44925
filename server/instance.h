// One program per data folder. Two programs on one folder would each hand out the same document
// numbers and each write the client files over the other's, so the program holds a file in the
// data folder for as long as it runs (platform::hold_file: the system lets go of it when the
// process ends, after a crash or a kill too), and writes into it the address it serves once it
// has bound its port. A second program started on a held folder reads that address, sends the
// user there and ends, before it has touched anything of the folder. A lock held by another
// program (a backup or sync tool that keeps the file open) names no address at which a Zelbo
// answers: the second program says so instead, and does not start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file held in the data folder.
inline constexpr const char* kLockFileName = "zelbo.lock";
// The most bytes of it read back: the address and its line end, with room to spare.
inline constexpr size_t kLockFileMax = 256;

// The line the holder writes into the file: its web client's address and a line feed.
std::string lock_file_text(uint16_t port);

// The address a lock file names, "http://localhost:{port}/app/" with a port of 1 to 65535;
// nothing for any other text (an empty file, the holder not yet bound, bytes of anything else).
std::optional<std::string> address_in_lock_file(std::string_view text);

// Whether a Zelbo answers at `address`, as a lock file names it: asked for its update status, which
// a Zelbo gives at once, whatever it is doing with its clients.
bool zelbo_answers(const std::string& address);

// What a program prints when the lock file at `path` is held by another program than a Zelbo: no
// Zelbo answers at the address it names (`address`), or it names none. It does not start.
std::string held_by_another_program_notice(const std::string& path,
                                           const std::optional<std::string>& address);

// What a program prints when the lock file at `path` cannot be held at all (`error`, the
// system's text): it does not start.
std::string lock_refused_notice(const std::string& path, const std::string& error);

// What a second program on a held folder prints: where the running one serves, or, while that is
// not known, the folder it holds.
std::string already_running_notice(const std::optional<std::string>& address,
                                   const std::string& data_dir);
