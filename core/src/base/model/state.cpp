// The State holds only values, so its copy constructor already is the deep copy.
#include "model/state.h"

#include <type_traits>
#include <vector>

State::State() = default;
State::State(const State&) = default;
State::State(State&&) noexcept = default;
State& State::operator=(const State&) = default;
State& State::operator=(State&&) noexcept = default;
State::~State() = default;
bool State::operator==(const State&) const = default;

State clone_state(const State& s) { return s; }

namespace {

// Only the items of `after` outside the chunks it shares with `before` are compared: a handler
// may take a chunk for writing (mut) and leave its items as they were.
template <class T>
bool same_items(const RecordList<T>& before, const RecordList<T>& after) {
  if (before.size() != after.size() || before.dropped() != after.dropped()) return false;
  size_t i = after.next_unshared(before, 0);
  while (i < after.size()) {
    if (!(after[i] == before[i])) return false;
    ++i;
    if ((after.dropped() + i) % RecordList<T>::kChunk == 0) i = after.next_unshared(before, i);
  }
  return true;
}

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

bool same_data(const State& before, const State& after) {
  std::vector<const void*> old_fields;
  State::fields(before, [&](std::string_view, const auto& field) { old_fields.push_back(&field); });
  size_t k = 0;
  bool same = true;
  State::fields(after, [&](std::string_view, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    const F& old = *static_cast<const F*>(old_fields[k++]);
    if (!same) return;
    if constexpr (is_record_list<F>::value) {
      same = same_items(old, field);
    } else {
      same = old == field;
    }
  });
  return same;
}

// State is no aggregate (its copies are made here), so its members cannot be counted as a
// record's are (model/fields.h): its size is that of its fields and of the members derived from
// them, and a member written beside both makes it larger.
static_assert(sizeof(State) == laid_out(followed_by(
                                   State::FieldTypes{},
                                   FieldTypeList<void, FundsActuals, JournalIndex, ClearingIndex, OpenSums,
                                                 SalesIndex, DocumentIndexes>{})),
              "a member of State is neither in its ZELBO_FIELDS list nor one of those derived "
              "from them, and would never be saved");
