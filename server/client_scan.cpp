#include "server/client_scan.h"

#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "server/context.h"
#include "server/store.h"

namespace {

// The sizes and times of the files a client is read from, in one text: it changes whenever what
// a load would read does.
std::string files_stamp(const std::string& data_dir, const std::string& number) {
  const std::string base = data_dir + "/client-" + number;
  std::string stamp;
  for (const std::string& path : {base + ".json", base + ".log", base + ".next",
                                  data_dir + "/recover-client-" + number + ".log"}) {
    uint64_t size = 0;
    int64_t changed = 0;
    if (platform::file_info(path, &size, &changed))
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
  if (!check) return std::nullopt;
  std::lock_guard<std::mutex> lock(ctx.listed_mu);
  ctx.listed[number] = AppCtx::Listed{stamp, *check};
  return check;
}

void warn_unreadable_clients(AppCtx& ctx) {
  std::vector<std::string> names;
  if (!platform::list_dir(ctx.data_dir, &names, nullptr)) return;
  for (const std::string& name : names) {
    // Only the names a client number can be asked by: "client-NNN.json".
    if (name.size() != 15 || name.rfind("client-", 0) != 0 ||
        name.compare(name.size() - 5, 5, ".json") != 0)
      continue;
    const std::string number = name.substr(7, 3);
    if (number == "100" || !is_client_number(number)) continue;
    std::optional<ClientCheck> check = listed_client(ctx, number);
    if (!check || !check->problem) continue;
    std::fputs(unreadable_client_warning(number, *check->problem).c_str(), stderr);
    std::fflush(stderr);
  }
}
