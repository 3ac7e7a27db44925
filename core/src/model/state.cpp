// The State holds only values, so its copy constructor already is the deep copy.
#include "model/state.h"

State clone_state(const State& s) { return s; }
