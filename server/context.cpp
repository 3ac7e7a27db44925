#include "server/context.h"

#include <cstdio>

#include "platform/platform.h"
#include "server/update.h"

std::shared_ptr<AppCtx> make_app_ctx(std::string data_dir, std::string update_url) {
  auto ctx = std::make_shared<AppCtx>();
  ctx->data_dir = std::move(data_dir);
  ctx->update_url = std::move(update_url);
  ctx->update_status = initial_update_status();
  return ctx;
}

std::shared_ptr<ClientLocks> client_locks(AppCtx& ctx, const std::string& client) {
  std::lock_guard<std::mutex> lock(ctx.locks_mu);
  auto& slot = ctx.client_locks[client];
  if (!slot) slot = std::make_shared<ClientLocks>();
  return slot;
}

Stamp stamp_of(int64_t unix_seconds) {
  int64_t t = (unix_seconds < 0 ? 0 : unix_seconds) + 3600;
  int64_t days = t / 86400, secs = t % 86400;
  // Days to proleptic Gregorian civil date, in 400-year eras counted from 0000-03-01.
  int64_t z = days + 719468;
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char today[48], now[96];
  std::snprintf(today, sizeof today, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d));
  std::snprintf(now, sizeof now, "%sT%02lld:%02lld:%02lld", today,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60));
  return {today, now};
}

Stamp now_stamp() { return stamp_of(platform::now_unix_seconds()); }

std::string exe_dir() { return platform::executable_dir(); }

std::string data_dir_of(const std::string& dir) {
  if (dir.empty()) return "data";
  return dir.back() == '/' ? dir + "data" : dir + "/data";
}
