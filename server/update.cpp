// The update check and the self-update.
//
// The status object changes in four places only: the check replaces it once, a self-update
// drops the "error" of an earlier attempt as it starts and sets its own when it fails, and
// nothing else writes it; each change holds `update_mu` just for the assignment, never over a
// download. A page that started the update polls the status and reports its "error" at once. The
// self-update works from a copy taken at its start, so a check finishing meanwhile cannot change
// what is being installed.
//
// The new executable replaces the running one by two renames beside it: running -> "Zelbo.old",
// download -> running. Every failure after the first rename puts the old executable back under
// its name, including a new program that the system will not start, so a failed update always
// leaves a working program in place and this one still serving. Each rename is tried again for a
// few seconds before it counts as failed: an antivirus that scans the fresh download holds it
// open for a moment, and the system refuses to rename it meanwhile.
#include "server/update.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"
#include "server/download.h"
#include "server/store.h"
#include "server/version.h"
#include "util/json_parse.h"
#include "util/json_write.h"
#include "util/lang.h"

namespace {

constexpr unsigned kRestartPauseMs = 400;
constexpr int64_t kRenamePauseMs = 100;
constexpr int64_t kRenameTriesMs = 5000;

bool rename_patiently(const std::string& from, const std::string& to, std::string* error) {
  const platform::Deadline deadline = platform::deadline_in_ms(kRenameTriesMs);
  while (true) {
    if (platform::rename_file(from, to, error)) return true;
    const int64_t left = platform::ms_left(deadline);
    if (left == 0 || !platform::path_exists(from)) return false;
    platform::sleep_ms(static_cast<unsigned>(std::min(left, kRenamePauseMs)));
  }
}

nlohmann::json failed_check(const std::string& text) {
  nlohmann::json status = initial_update_status();
  status["error"] = text;
  return status;
}

void say_failure(const std::string& text) {
  std::fprintf(stderr, "  Aggiornamento fallito: %s\n", text.c_str());
  std::fflush(stderr);
}

void report_failure(AppCtx& ctx, const std::string& text) {
  say_failure(text);
  std::lock_guard<std::mutex> lock(ctx.update_mu);
  ctx.update_status["error"] = text;
}

nlohmann::json member_or_null(const nlohmann::json& v, const char* key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it == v.end() ? nlohmann::json(nullptr) : *it;
}

bool is_sha256_hex(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

nlohmann::json initial_update_status() {
  return {{"available", false}, {"checked", false}, {"current", APP_VERSION}};
}

std::vector<uint64_t> parse_version(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  std::vector<uint64_t> out;
  while (true) {
    size_t dot = text.find('.');
    std::string_view piece = text.substr(0, dot);
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    uint64_t n = 0;
    bool ok = !piece.empty();
    for (char c : piece) {
      uint64_t digit = static_cast<uint64_t>(c - '0');
      if (c < '0' || c > '9' || n > (UINT64_MAX - digit) / 10) {
        ok = false;
        break;
      }
      n = n * 10 + digit;
    }
    out.push_back(ok ? n : 0);
    if (dot == std::string_view::npos) return out;
    text.remove_prefix(dot + 1);
  }
}

bool version_newer(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] > b[i];
  return a.size() > b.size();
}

nlohmann::json status_from_manifest(std::string_view text) {
  while (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
  // The manifest comes from the network; its members are copied into the status that every
  // client polls.
  Result<nlohmann::json> parsed = parse_json_body(text);
  if (!parsed) return failed_check(parsed.error());
  nlohmann::json manifest = std::move(*parsed);
  nlohmann::json version = member_or_null(manifest, "version");
  std::string latest = version.is_string() ? version.get<std::string>() : "0";
  nlohmann::json status = initial_update_status();
  status["available"] = version_newer(parse_version(latest), parse_version(APP_VERSION));
  status["checked"] = true;
  status["latest"] = latest;
  for (const char* key : {"date", "notes", "sha256", "url"})
    status[key] = member_or_null(manifest, key);
  return status;
}

void check_for_update(AppCtx& ctx) {
  Result<std::string> text = curl_download(ctx.update_url);
  nlohmann::json status = text ? status_from_manifest(*text) : failed_check(text.error());
  const bool available = member_or_null(status, "available") == true;
  const std::string latest = json_write(member_or_null(status, "latest"));
  {
    std::lock_guard<std::mutex> lock(ctx.update_mu);
    ctx.update_status = std::move(status);
  }
  // Said once the status holds it, so that an update applied on the word finds it; and outside
  // the lock, since a console paused by a selection holds up whoever prints.
  if (available) {
    std::printf("  Nuova versione disponibile: %s (attuale %s)\n", latest.c_str(), APP_VERSION);
    std::fflush(stdout);
  }
}

std::string download_address(const std::string& update_url, const nlohmann::json& url) {
  size_t slash = update_url.rfind('/');
  std::string base = slash == std::string::npos ? "" : update_url.substr(0, slash);
  if (!url.is_string()) return base + "/Zelbo" + platform::exe_suffix();
  const std::string& given = url.get_ref<const std::string&>();
  return given.rfind("http", 0) == 0 ? given : base + "/" + given;
}

std::vector<std::string> restart_args(const Options& given, uint16_t port) {
  std::vector<std::string> args = {"--no-browser", "--port", std::to_string(port), "--wait-port"};
  if (given.tab) args.push_back("--tab");
  if (given.no_update) args.push_back("--no-update");
  if (given.has_update_url) {
    args.push_back("--update-url");
    args.push_back(given.update_url);
  }
  return args;
}

Result<void> replace_and_restart(AppCtx& ctx, const std::string& exe_path,
                                 const std::vector<std::string>& args) {
  nlohmann::json status;
  {
    std::lock_guard<std::mutex> lock(ctx.update_mu);
    if (ctx.update_status.is_object()) ctx.update_status.erase("error");
    status = ctx.update_status;
  }
  if (member_or_null(status, "available") != true)
    return Err(both_langs("nessun aggiornamento disponibile / no update available"));
  if (exe_path.empty())
    return Err(both_langs("percorso del programma sconosciuto / the program's path is unknown"));
  size_t slash = exe_path.rfind('/');
  if (slash == std::string::npos)
    return Err(fill(both_langs("il percorso {} non ha una cartella / the path {} has no folder"),
                    exe_path, exe_path));
  std::string folder = exe_path.substr(0, slash + 1);
  std::string new_path = folder + "Zelbo.new" + platform::exe_suffix();
  std::string old_path = folder + "Zelbo.old" + platform::exe_suffix();

  platform::remove_file(new_path, nullptr);
  nlohmann::json sha = member_or_null(status, "sha256");
  std::string expected = sha.is_string() ? sha.get<std::string>() : "";
  if (!is_sha256_hex(expected))
    return Err(
        "sha256 mancante o non valido nel manifest / the manifest has no valid sha256, so the "
        "download could not be verified");

  std::string address = download_address(ctx.update_url, member_or_null(status, "url"));
  std::printf("  Scarico %s ...\n", address.c_str());
  std::fflush(stdout);
  auto drop_download = [&](const std::string& why) {
    platform::remove_file(new_path, nullptr);
    return Result<void>(Err(why));
  };
  if (Result<std::string> got = curl_download(address, new_path); !got)
    return drop_download(got.error());
  Result<std::string> got = file_sha256(new_path);
  if (!got) return drop_download(got.error());
  if (ascii_lower(expected) != *got)
    return drop_download(
        fill(both_langs("hash non valido (atteso {}, ottenuto {}) / the download's hash does not "
                        "match (expected {}, got {})"),
             expected, *got, expected, *got));
  std::string error;
  if (!platform::make_executable(new_path, &error))
    return drop_download(same_text("chmod: ") + error);

  platform::remove_file(old_path, nullptr);
  if (!rename_patiently(exe_path, old_path, &error)) return Err(same_text("rename: ") + error);
  if (!rename_patiently(new_path, exe_path, &error)) {
    rename_patiently(old_path, exe_path, nullptr);
    return Err(same_text("rename: ") + error);
  }
  std::printf("  Aggiornato. Riavvio...\n");
  std::fflush(stdout);
  platform::sleep_ms(kRestartPauseMs);
  if (!platform::spawn_detached(exe_path, args, &error)) {
    rename_patiently(exe_path, new_path, nullptr);
    rename_patiently(old_path, exe_path, nullptr);
    return Err(fill(
        both_langs("il nuovo programma non si avvia / the new program does not start: {}"), error));
  }
  return {};
}

void apply_update(AppCtx& ctx, uint16_t port) {
  // Two apply requests must not interleave their renames; the second one is refused.
  static std::mutex one_at_a_time;
  std::unique_lock<std::mutex> running(one_at_a_time, std::try_to_lock);
  // The status is the update's under way, which this refusal does not end.
  if (!running.owns_lock())
    return say_failure("aggiornamento già in corso / an update is already running");
  std::vector<std::string> args = restart_args(parse_options(platform::process_args()), port);
  Result<void> done = replace_and_restart(ctx, platform::executable_path(), args);
  if (!done) return report_failure(ctx, done.error());
  // The new program waits for this one's port, so it reads the client files only once this one
  // has ended: whole, as after any other stop.
  flush_client_files(ctx);
  // Detached threads are still running: static destructors must not run under them.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
