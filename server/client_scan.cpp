#include "server/client_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "server/context.h"
#include "server/store.h"
#include "util/lang.h"
#include "util/text.h"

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

namespace {

// What a copy's or a hidden file's name puts before the name copied: "Copy of ", "Copy (2) of ",
// "Copia di ", a dot, blanks; nothing when it starts with none of them.
size_t copy_prefix(std::string_view seen) {
  for (auto [word, link] : {std::pair<std::string_view, std::string_view>{"copy", "of "},
                            std::pair<std::string_view, std::string_view>{"copia", "di "}}) {
    if (!seen.starts_with(word) || !seen.substr(word.size()).starts_with(' ')) continue;
    std::string_view rest = seen.substr(word.size() + 1);
    // The number a second copy of the same file gets: "(2) ".
    if (rest.starts_with('(')) {
      const size_t close = rest.find(") ");
      if (close == std::string_view::npos || close < 2 ||
          rest.substr(1, close - 1).find_first_not_of("0123456789") != std::string_view::npos)
        continue;
      rest.remove_prefix(close + 2);
    }
    if (rest.starts_with(link)) return seen.size() - rest.size() + link.size();
  }
  return 0;
}

// The number of a change log's name, "client-NNN.log" exactly, when no client file is beside it:
// its changes open nothing without the file they were made on. An empty log holds no change, and
// client 100's is set aside when start-up creates the client.
std::optional<std::string> orphan_log(const std::string& data_dir, std::string_view name) {
  if (name.size() != 14 || !name.starts_with("client-") || !name.ends_with(".log")) return {};
  const std::string number(name.substr(7, 3));
  uint64_t size = 0;
  int64_t changed = 0;
  if (!is_client_number(number) || number == "100" ||
      platform::path_exists(client_files(data_dir, number).file) ||
      !platform::file_info(data_dir + "/" + std::string(name), &size, &changed) || size == 0)
    return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::string> near_client_file(std::string_view name) {
  if (client_of_file_name(name) || name.find(".json.from-outside-") != std::string_view::npos)
    return std::nullopt;
  // As a person reads it: another case, a dash or a space of another kind, an accent, a letter of
  // another script that looks the same.
  const std::string read = utf8_as_read(name);
  std::string_view seen = read;
  for (size_t cut = 1; cut != 0;) {
    seen = utf8_trim(seen);
    cut = seen.starts_with('.') ? 1 : copy_prefix(seen);
    seen.remove_prefix(cut);
  }
  const size_t json = seen.find(".json");
  if (!seen.starts_with("client") || seen.size() < 7 ||
      std::string_view("-_ 0123456789").find(seen[6]) == std::string_view::npos ||
      json == std::string_view::npos)
    return std::nullopt;
  const size_t first = seen.find_first_of("0123456789", 6);
  if (first == std::string_view::npos || first > json) return std::string();
  const size_t end = std::min(seen.find_first_not_of("0123456789", first), json);
  return std::string(seen.substr(first, end - first));
}

void warn_about_client_files(AppCtx& ctx) {
  std::vector<std::string> names;
  if (!platform::list_dir(ctx.data_dir, &names, nullptr)) return;
  // In one order whatever the folder's, so that a folder says the same at every start.
  std::sort(names.begin(), names.end());
  // A name given once is taken, and so is the number of a change log without its file: a client
  // file renamed to it would find that log beside it. A near name holding that very number may
  // be the file the log was made on, and is given it.
  std::set<std::string> promised, orphans;
  std::map<std::string, std::string> orphan_numbers;  // by the log's name
  for (const std::string& name : names) {
    if (auto number = orphan_log(ctx.data_dir, name)) {
      orphans.insert("client-" + *number + ".json");
      orphan_numbers[name] = *number;
    }
  }
  const std::string today = now_stamp().today;
  for (const std::string& name : names) {
    const std::string path = ctx.data_dir + "/" + name;
    if (std::optional<std::string> digits = near_client_file(name)) {
      std::string named = "client-" + *digits + ".json";
      if (!is_client_number(*digits) || promised.count(named) ||
          platform::path_exists(ctx.data_dir + "/" + named)) {
        std::set<std::string> taken = promised;
        taken.insert(orphans.begin(), orphans.end());
        named = free_client_file(ctx.data_dir, *digits, taken);
      }
      promised.insert(named);
      const std::string number = named.substr(7, 3);
      std::fputs(
          fill("  ATTENZIONE: {} non è nell'elenco dei client: il file di un client si chiama "
               "esattamente client-NNN.json: tre cifre, lettere minuscole, trattino e punto "
               "semplici (ASCII), nient'altro prima o dopo. Rinominalo in {} per aprirlo come "
               "client {}.\n"
               "  WARNING: {} is not in the list of clients: a client's file is named exactly "
               "client-NNN.json: three digits, plain (ASCII) lower-case letters, hyphen and dot, "
               "nothing before or after. Rename it to {} to open it as client {}.\n",
               path, named, number, path, named, number)
              .c_str(),
          stderr);
      std::fflush(stderr);
      continue;
    }
    if (auto orphan = orphan_numbers.find(name); orphan != orphan_numbers.end()) {
      const std::string& number = orphan->second;
      const std::string file = "client-" + number + ".json";
      std::fputs(fill("  ATTENZIONE: {} è il registro delle modifiche del client {}, ma {} non "
                      "c'è: da solo non apre alcun client. Mettigli accanto, come {}, il file del "
                      "client su cui sono state fatte le modifiche.\n"
                      "  WARNING: {} is the change log of client {}, but {} is not there: alone "
                      "it opens no client. Put the client file its changes were made on beside "
                      "it, as {}.\n",
                      path, number, file, file, path, number, file, file)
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
