#include "model/state.h"

State clone_state(const State& s) { return s; }
