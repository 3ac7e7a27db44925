// The update check and the self-update, as the rest of the server calls them.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "server/context.h"
#include "server/options.h"
#include "util/result.h"

// {"available": false, "checked": false, "current": APP_VERSION}: the status before any check.
nlohmann::json initial_update_status();

// "v1.2.3" gives {1, 2, 3}: leading "v"s dropped, split at every ".", each piece an optional "+"
// and decimal digits; an empty piece, any other character or an overflow reads as 0.
std::vector<uint64_t> parse_version(std::string_view text);
// The first unequal number decides; of two lists where one begins the other, the longer is newer.
bool version_newer(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b);

// The status that a fetched manifest text gives: the successful check, or the failed one with
// the JSON reader's description of the fault.
nlohmann::json status_from_manifest(std::string_view text);

// Body of the update thread: checks the update address once and stores the outcome in
// `ctx.update_status`, with a console line when a newer version is published.
void check_for_update(AppCtx& ctx);

// Where the new executable is fetched from: the manifest's "url" as it is when it starts with
// "http", else beside the manifest (the update address up to its last "/").
std::string download_address(const std::string& update_url, const nlohmann::json& url);

// The command line of the restarted program: the old port, waited for, no browser, and the
// options that the user gave this run and that still mean something to the next one.
std::vector<std::string> restart_args(const Options& given, uint16_t port);

// The self-update's work for the executable at `exe_path`: download, hash check, the two renames
// and the start of the new program with `args`. On success the new program is running and the
// caller must end this process; on failure every file is as the failure left it or put back.
Result<void> replace_and_restart(AppCtx& ctx, const std::string& exe_path,
                                 const std::vector<std::string>& args);

// The self-update, run after the apply reply has gone out. Returns only when it failed (the
// failure is printed and recorded as "error" in the status); on success the process restarts.
void apply_update(AppCtx& ctx, uint16_t port);
