// The client store: every client's State in memory and in its file in the data folder.
//
// The cache owns its States; callers only ever get and give deep copies. A file is read once while
// its client stays cached. Saving writes a temporary file, flushes it, renames it over the client
// file and flushes the folder, so a crash leaves either the old file or the new one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.h"
#include "server/context.h"

// Exactly three ASCII digits.
bool is_client_number(std::string_view s);

// "{data_dir}/client-{number}.json", or nothing for a text that is not a client number.
std::optional<std::string> client_path(const std::string& data_dir, std::string_view number);

// The caller's own copy of a client, or nothing when it has no usable data. Client 100 is created
// with simulated data, in the language `lang`, while its file does not exist.
std::optional<State> get_client(AppCtx& ctx, const std::string& number, const std::string& today,
                                const std::string& lang);

// The users of a client, as `get_client` would give them, without a copy of the rest: what a
// request's credentials are checked against before it waits for anything.
std::optional<std::vector<User>> client_users(AppCtx& ctx, const std::string& number,
                                              const std::string& today, const std::string& lang);

// Why the data folder cannot hold client files (it is not a folder, or a file cannot be written
// in it), in both languages; nothing when it can.
std::optional<std::string> data_folder_problem(const std::string& data_dir);

// Removes the temporary files that saves interrupted by a crash left behind; the client files
// themselves are whole, old or new, whatever the moment of the crash.
void remove_interrupted_saves(const std::string& data_dir);

// Seals the passwords of `s`, writes its file and puts a copy into the cache. A failed write is
// printed on the console; the cache holds the change all the same.
void save_client(AppCtx& ctx, State& s);

// Replaces every clear password of the client's users by its stored form.
void seal_passwords(State& s);
