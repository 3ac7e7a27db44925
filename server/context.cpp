// The server's clock is UTC plus one hour without daylight saving, whatever the machine's zone,
// so every installation dates its documents alike; the calendar arithmetic is util/dates.
#include "server/context.h"

#include "platform/platform.h"
#include "server/store.h"
#include "server/update.h"
#include "util/dates.h"

std::shared_ptr<AppCtx> make_app_ctx(std::string data_dir, std::string update_url) {
  auto ctx = std::make_shared<AppCtx>();
  ctx->data_dir = std::move(data_dir);
  ctx->update_url = std::move(update_url);
  ctx->update_status = initial_update_status();
  ctx->store = std::make_shared<Store>(ctx->data_dir);
  return ctx;
}

Stamp stamp_of(int64_t unix_seconds) {
  // The server's clock is UTC plus one hour, without daylight saving.
  std::string now = timestamp_text((unix_seconds < 0 ? 0 : unix_seconds) + 3600);
  return {now.substr(0, now.find('T')), now};
}

Stamp now_stamp() { return stamp_of(platform::now_unix_seconds()); }

std::string exe_dir() { return platform::executable_dir(); }

std::string data_dir_of(const std::string& dir) {
  if (dir.empty()) return "data";
  return dir.back() == '/' ? dir + "data" : dir + "/data";
}
