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

namespace {

// The size of a struct of members of these types in this order.
template <class... T>
constexpr size_t laid_out(FieldTypeList<void, T...>) {
  size_t at = 0, align = 1;
  ((at = (at + alignof(T) - 1) / alignof(T) * alignof(T) + sizeof(T),
    align = alignof(T) > align ? alignof(T) : align),
   ...);
  return (at + align - 1) / align * align;
}

template <class... T, class... Derived>
constexpr FieldTypeList<void, T..., Derived...> followed_by(FieldTypeList<void, T...>,
                                                            FieldTypeList<void, Derived...>) {
  return {};
}

}  // namespace

// State is no aggregate (its copies are made here), so its members cannot be counted as a
// record's are (model/fields.h): its size is that of its fields and of the members derived from
// them, and a member written beside both makes it larger.
static_assert(sizeof(State) == laid_out(followed_by(
                                   State::FieldTypes{},
                                   FieldTypeList<void, FundsActuals, JournalIndex, SalesIndex>{})),
              "a member of State is neither in its ZELBO_FIELDS list nor one of those derived "
              "from them, and would never be saved");
