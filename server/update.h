// The update check and the self-update, as the rest of the server calls them.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "server/context.h"

// {"available": false, "checked": false, "current": APP_VERSION}: the status before any check.
nlohmann::json initial_update_status();

// Body of the update thread: checks the update address once and stores the outcome in
// `ctx.update_status`.
void check_for_update(AppCtx& ctx);

// The self-update, run after the apply reply has gone out. Returns only when it failed (the
// failure is printed and recorded as "error" in the status); on success the process restarts.
void apply_update(AppCtx& ctx, uint16_t port);
