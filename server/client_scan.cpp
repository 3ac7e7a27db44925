#include "server/client_scan.h"

#include <cstdio>
#include <vector>

#include "model/reader.h"
#include "platform/platform.h"
#include "server/change_log.h"
#include "server/store.h"

void warn_unreadable_clients(const std::string& data_dir) {
  std::vector<std::string> names;
  if (!platform::list_dir(data_dir, &names, nullptr)) return;
  for (const std::string& name : names) {
    // Only the names a client number can be asked by: "client-NNN.json".
    if (name.size() != 15 || name.rfind("client-", 0) != 0 ||
        name.compare(name.size() - 5, 5, ".json") != 0)
      continue;
    const std::string number = name.substr(7, 3);
    if (number == "100") continue;
    auto path = client_path(data_dir, number);
    if (!path) continue;
    std::string content, why;
    auto status = platform::read_file(*path, &content, &why);
    if (status == platform::ReadStatus::not_found) continue;  // removed since the listing
    std::string refused = *path;
    if (status == platform::ReadStatus::ok) {
      Result<State> read = read_state(content);
      if (read) {
        // A damaged log refuses its client as an unreadable file does, so it is said as early.
        refused = path->substr(0, path->size() - 4) + "log";
        std::string log;
        if (platform::read_file(refused, &log, nullptr) != platform::ReadStatus::ok) continue;
        LogReplay replay = replay_log(log, content, *read);
        if (replay.shape != LogShape::damaged) continue;
        why = damaged_log_reason(replay);
      } else {
        why = read.error();
      }
    }
    std::fputs(unreadable_client_warning(refused, why).c_str(), stderr);
    std::fflush(stderr);
  }
}
