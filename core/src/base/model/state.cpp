// The State holds only values, so its copy constructor already is the deep copy.
#include "model/state.h"

State::State() = default;
State::State(const State&) = default;
State::State(State&&) noexcept = default;
State& State::operator=(const State&) = default;
State& State::operator=(State&&) noexcept = default;
State::~State() = default;
bool State::operator==(const State&) const = default;

State clone_state(const State& s) { return s; }
