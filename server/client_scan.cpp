#include "server/client_scan.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "server/context.h"
#include "server/store.h"
#include "util/lang.h"

namespace {

// The sizes and times of the files a client is read from, in one text: it changes whenever what
// a load would read does.
std::string files_stamp(const std::string& data_dir, const std::string& number) {
  const ClientPaths paths = client_files(data_dir, number);
  std::string stamp;
  for (const std::string* path : {&paths.file, &paths.log, &paths.next, &paths.recover}) {
    uint64_t size = 0;
    int64_t changed = 0;
    if (platform::file_info(*path, &size, &changed))
      stamp += std::to_string(size) + ":" + std::to_string(changed);
    stamp += ";";
  }
  return stamp;
}

}  // namespace

std::optional<ClientCheck> listed_client(AppCtx& ctx, const std::string& number) {
  const std::string stamp = files_stamp(ctx.data_dir, number);
  {
    std::lock_guard<std::mutex> lock(ctx.listed_mu);
    auto it = ctx.listed.find(number);
    if (it != ctx.listed.end() && it->second.stamp == stamp) return it->second.check;
  }
  std::optional<ClientCheck> check = check_client_files(ctx.data_dir, number);
  ctx.store->note_work();
  if (!check) return std::nullopt;
  std::lock_guard<std::mutex> lock(ctx.listed_mu);
  ctx.listed[number] = AppCtx::Listed{stamp, *check};
  return check;
}

std::optional<std::string> near_client_file(std::string_view name) {
  if (client_of_file_name(name) || name.find(".json.from-outside-") != std::string_view::npos)
    return std::nullopt;
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const size_t json = lower.find(".json");
  if (!lower.starts_with("client") || lower.size() < 7 ||
      std::string_view("-_ 0123456789").find(lower[6]) == std::string_view::npos ||
      json == std::string::npos)
    return std::nullopt;
  const size_t first = lower.find_first_of("0123456789", 6);
  if (first == std::string::npos || first > json) return std::string();
  const size_t end = std::min(lower.find_first_not_of("0123456789", first), json);
  return lower.substr(first, end - first);
}

void warn_about_client_files(AppCtx& ctx) {
  std::vector<std::string> names;
  if (!platform::list_dir(ctx.data_dir, &names, nullptr)) return;
  std::set<std::string> promised;
  const std::string today = now_stamp().today;
  for (const std::string& name : names) {
    if (std::optional<std::string> digits = near_client_file(name)) {
      const std::string path = ctx.data_dir + "/" + name;
      std::string named = "client-" + *digits + ".json";
      if (!is_client_number(*digits) || promised.count(named) ||
          platform::path_exists(ctx.data_dir + "/" + named))
        named = free_client_file(ctx.data_dir, *digits, promised);
      promised.insert(named);
      const std::string number = named.substr(7, 3);
      std::fputs(fill("  ATTENZIONE: {} non è nell'elenco dei client: il file di un client si "
                      "chiama client-NNN.json, con tre cifre, in minuscolo. Rinominalo in {} per "
                      "aprirlo come client {}.\n"
                      "  WARNING: {} is not in the list of clients: a client's file is named "
                      "client-NNN.json, with three digits, in lower case. Rename it to {} to open "
                      "it as client {}.\n",
                      path, named, number, path, named, number)
                     .c_str(),
                 stderr);
      std::fflush(stderr);
      continue;
    }
    // Only the names a client number can be asked by: "client-NNN.json".
    std::optional<std::string> number = client_of_file_name(name);
    if (!number || *number == "100") continue;
    std::optional<ClientCheck> check = listed_client(ctx, *number);
    if (!check) continue;
    if (check->problem) {
      std::fputs(unreadable_client_warning(*number, *check->problem).c_str(), stderr);
      std::fflush(stderr);
    } else if (check->log_to_set_aside) {
      // The load sets the log aside and says so now, not when a request first asks.
      (void)get_client(ctx, *number, today, "it");
    }
  }
}
