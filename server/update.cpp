// This build has no update check and no self-update: the check leaves the status in its start
// form, and an apply request fails the way a real one fails, on the console and in the status,
// so nobody is told that an update happened.
#include "server/update.h"

#include <cstdio>
#include <string>

#include "server/version.h"

nlohmann::json initial_update_status() {
  return {{"available", false}, {"checked", false}, {"current", APP_VERSION}};
}

void check_for_update(AppCtx&) {}

namespace {

void fail_update(AppCtx& ctx, const std::string& text) {
  std::fprintf(stderr, "  Aggiornamento fallito: %s\n", text.c_str());
  std::lock_guard<std::mutex> lock(ctx.update_mu);
  ctx.update_status["error"] = text;
}

}  // namespace

void apply_update(AppCtx& ctx, uint16_t) {
  nlohmann::json status;
  {
    std::lock_guard<std::mutex> lock(ctx.update_mu);
    status = ctx.update_status;
  }
  auto it = status.find("available");
  if (it == status.end() || *it != true) return fail_update(ctx, "no update");
  fail_update(ctx, "self-update not available in this build");
}
