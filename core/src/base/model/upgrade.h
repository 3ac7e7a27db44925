// What a client read from files of an older format (model/format.h) lacks, found once from what
// they hold, when they are read, so that every later step works on a client of this format.
#pragma once

#include <cstdint>

#include "model/state.h"

// Brings `s`, read from files of which the oldest is of `format`, to kFileFormat: the fields that
// format lacks are found from what `s` holds, and its `version` becomes kFileFormat. A link whose
// year cannot be found so keeps 0, and is not shown: never another year's namesake.
void upgrade_state(State& s, uint32_t format);
