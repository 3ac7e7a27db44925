// The client file reader: the text of a client file back into a State.
#pragma once

#include <string_view>

#include "model/state.h"
#include "util/result.h"

// The whole text of a client file (object form or array form). Missing keys read as their zero
// values and unknown keys are skipped; anything else that does not fit the data model refuses the
// whole file with a message.
Result<State> read_state(std::string_view text);
