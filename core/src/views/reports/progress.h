// The learning progress of a client: which transactions its students have run and which
// transactions produced its journal.
#pragma once

#include <nlohmann/json.hpp>

#include "model/state.h"

// {"by_student": the distinct codes of the activity log, leaving out the users IMPORT and
// SIMULATOR, "in_system": the distinct sources of the journal documents}, both sorted by bytes.
nlohmann::json build_progress(const State& state);
