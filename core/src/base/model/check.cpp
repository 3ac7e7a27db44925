#include "model/check.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/fields.h"
#include "util/lang.h"

namespace {

template <class T>
concept Record = requires {
  T::kName;
};

// Walks every number of a record, its lists and its nested records, and remembers the path of the
// first one that is not finite.
struct FiniteCheck {
  std::string where;

  void visit(std::string_view path, double v) {
    if (where.empty() && !std::isfinite(v)) where = std::string(path);
  }
  template <class T>
  void visit(std::string_view path, const std::vector<T>& list) {
    for (size_t i = 0; i < list.size() && where.empty(); ++i)
      visit(std::string(path) + "[" + std::to_string(i) + "]", list[i]);
  }
  template <class T>
  void visit(std::string_view path, const RecordList<T>& list) {
    for (size_t i = 0; i < list.size() && where.empty(); ++i)
      visit(std::string(path) + "[" + std::to_string(i) + "]", list[i]);
  }
  template <class A, class B>
  void visit(std::string_view path, const std::pair<A, B>& p) {
    visit(path, p.first);
    visit(path, p.second);
  }
  template <Record R>
  void visit(std::string_view path, const R& r) {
    R::fields(r, [&]<size_t N>(const char(&key)[N], const auto& field) {
      if (!where.empty()) return;
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double> ||
                    is_vector<std::decay_t<decltype(field)>>::value ||
                    is_record_list<std::decay_t<decltype(field)>>::value ||
                    Record<std::decay_t<decltype(field)>>) {
        visit(std::string(path) + "." + key, field);
      }
    });
  }
  template <class T>
  void visit(std::string_view, const T&) {}
};

}  // namespace

Result<void> check_state(const State& s) {
  FiniteCheck finite;
  finite.visit("state", s);
  if (!finite.where.empty()) return Err(fill("{} is not a finite number", finite.where));

  std::set<std::string> seen;
  for (const JDoc& e : s.journal) {
    std::string year = std::to_string(e.year);
    std::string ref = fill("journal entry {}/{} of {}", e.company, e.doc, year);
    double sum = 0.0;
    for (const Line& l : e.lines) sum += l.amt;
    if (std::fabs(sum) >= 0.005)
      return Err(fill("{} does not balance: {}", ref, std::to_string(sum)));
    // Hand-made data sets may hold entries without a number; only numbers can collide.
    if (e.doc.empty()) continue;
    if (!seen.insert(fill("{}/{}/{}", e.company, year, e.doc)).second)
      return Err(fill("{} is there twice", ref));
    uint64_t number = 0;
    auto [end, ec] = std::from_chars(e.doc.data(), e.doc.data() + e.doc.size(), number);
    if (ec != std::errc() || end != e.doc.data() + e.doc.size()) continue;
    auto range = s.numbers.find(fill("JE/{}/{}/{}", e.company, year, e.typ));
    if (range == s.numbers.end() || number > range->second)
      return Err(fill("{} lies above the counter of its range", ref));
  }
  return {};
}
