// Builds records in which every field holds a non-zero value and every list one element, so a
// test can see each field travel through the writer, the reader or a copy. Each call to `next`
// gives a different value, so two fields swapped by mistake do not compare equal.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/state.h"

namespace filled {

struct Gen {
  int n = 0;
  std::string text() { return "v" + std::to_string(++n) + "\xc3\xa8\"\\\n"; }
  double number() { return ++n + 0.25; }
};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_vector<RecordList<T>> : std::true_type {};

template <class T>
void fill(T& v, Gen& g) {
  if constexpr (std::is_same_v<T, std::string>) {
    v = g.text();
  } else if constexpr (std::is_same_v<T, bool>) {
    v = true;
  } else if constexpr (std::is_same_v<T, double>) {
    v = g.number();
  } else if constexpr (std::is_integral_v<T>) {
    v = static_cast<T>(++g.n);
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    v = {g.text(), g.number()};
  } else if constexpr (std::is_same_v<T, Counters>) {
    v = {{"PO", 4500000007ull}, {"JE/1010/2025/SA", 100000003ull}, {"MD/2025", 5000000001ull}};
  } else if constexpr (is_vector<T>::value) {
    v.resize(1);
    if constexpr (is_record_list<T>::value)
      fill(v.mut(0), g);
    else
      fill(v[0], g);
  } else {
    T::fields(v, [&](const char*, auto& field) { fill(field, g); });
  }
}

inline State state() {
  State s;
  Gen g;
  fill(s, g);
  return s;
}

}  // namespace filled
