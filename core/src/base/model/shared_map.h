// SharedMap<K, V>: a sorted map that a State copies in constant time, for the maps that grow with
// a client's history and that every change writes a few entries of (the number ranges' counters,
// one per range and year; the journal's actuals per funds center, commitment item and year).
//
// Its entries live in two maps: `base`, immutable and shared by every copy, and `recent`, the
// entries written since the last fold, which each copy holds on its own. A read looks in `recent`
// first; a write goes to `recent` alone, so copying costs the few entries written lately rather
// than the whole map. Once `recent` holds more than kFold entries they are folded into a new base,
// which costs the map's size once in every kFold keys written: a change writes the same few keys
// again and again, so a fold is rare. Two maps are equal when they hold the same entries, however
// these are split; two that share their base differ at most in `recent`, which is how the change
// log finds what a commit changed without a pass over the whole map.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

// With `kDropEmpty`, a fold leaves out the entries that hold V{}: for a map of sums whose keys come
// and go (what a partner has open on a day), so that its base holds what is there now rather than
// every key ever written.
template <class K, class V, class Less = std::less<>, bool kDropEmpty = false>
class SharedMap {
 public:
  using Map = std::map<K, V, Less>;
  static constexpr size_t kFold = 32;

  SharedMap() = default;
  SharedMap(Map entries)  // NOLINT: a map assigned from its entries, as before
      : base_(entries.empty() ? nullptr : std::make_shared<const Map>(std::move(entries))) {}
  SharedMap(std::initializer_list<std::pair<const K, V>> entries) : SharedMap(Map(entries)) {}

  // The value of `key`, or nullptr.
  template <class Key>
  const V* get(const Key& key) const {
    if (auto it = recent_.find(key); it != recent_.end()) return &it->second;
    if (base_) {
      if (auto it = base_->find(key); it != base_->end()) return &it->second;
    }
    return nullptr;
  }
  template <class Key>
  size_t count(const Key& key) const {
    return get(key) != nullptr ? 1 : 0;
  }
  template <class Key>
  const V& at(const Key& key) const {
    const V* v = get(key);
    if (v == nullptr) throw std::out_of_range("SharedMap::at");
    return *v;
  }

  // The value of `key` to be written, `initial` when the map does not hold it yet.
  V& slot(const K& key, V initial) {
    if (recent_.size() >= kFold && !recent_.contains(key)) fold();
    auto [it, fresh] = recent_.try_emplace(key, std::move(initial));
    if (fresh && base_) {
      if (auto b = base_->find(key); b != base_->end()) it->second = b->second;
    }
    return it->second;
  }
  V& operator[](const K& key) { return slot(key, V{}); }

  // Rare (a hand-made change): the map is made whole and its base the map's own.
  template <class Key>
  void erase(const Key& key) {
    Map all = entries();
    if (auto it = all.find(key); it != all.end()) all.erase(it);
    *this = SharedMap(std::move(all));
  }

  bool empty() const { return recent_.empty() && (!base_ || base_->empty()); }
  size_t size() const {
    size_t n = base_ ? base_->size() : 0;
    for (const auto& [key, value] : recent_) {
      if (!base_ || !base_->contains(key)) ++n;
    }
    return n;
  }

  // Calls fn(key, value) for every entry, in key order.
  template <class Fn>
  void for_each(Fn fn) const {
    auto r = recent_.begin();
    if (base_) {
      for (const auto& [key, value] : *base_) {
        for (; r != recent_.end() && Less()(r->first, key); ++r) fn(r->first, r->second);
        if (r != recent_.end() && !Less()(key, r->first)) {
          fn(r->first, r->second);
          ++r;
        } else {
          fn(key, value);
        }
      }
    }
    for (; r != recent_.end(); ++r) fn(r->first, r->second);
  }
  // Calls fn(key, value) for every entry from `from` on, in key order, while fn returns true.
  template <class Key, class Fn>
  void for_each_from(const Key& from, Fn fn) const {
    auto r = recent_.lower_bound(from);
    if (base_) {
      for (auto b = base_->lower_bound(from); b != base_->end(); ++b) {
        for (; r != recent_.end() && Less()(r->first, b->first); ++r)
          if (!fn(r->first, r->second)) return;
        if (r != recent_.end() && !Less()(b->first, r->first)) {
          if (!fn(r->first, r->second)) return;
          ++r;
        } else if (!fn(b->first, b->second)) {
          return;
        }
      }
    }
    for (; r != recent_.end(); ++r)
      if (!fn(r->first, r->second)) return;
  }
  Map entries() const {
    Map all;
    for_each([&](const K& key, const V& value) { all.emplace_hint(all.end(), key, value); });
    return all;
  }

  // Whether `other` shares this map's base: then the two differ only in their recent entries.
  bool same_base(const SharedMap& other) const { return base_ == other.base_; }
  const Map& recent() const { return recent_; }

  friend bool operator==(const SharedMap& a, const SharedMap& b) {
    if (!a.same_base(b)) return a.entries() == b.entries();
    const auto same_in = [](const SharedMap& x, const SharedMap& y) {
      for (const auto& [key, value] : x.recent_) {
        const V* other = y.get(key);
        if (other == nullptr || !(*other == value)) return false;
      }
      return true;
    };
    return same_in(a, b) && same_in(b, a);
  }

 private:
  void fold() {
    Map all = base_ ? *base_ : Map();
    for (auto& [key, value] : recent_) {
      if (kDropEmpty && value == V{})
        all.erase(key);
      else
        all.insert_or_assign(key, std::move(value));
    }
    base_ = std::make_shared<const Map>(std::move(all));
    recent_.clear();
  }

  std::shared_ptr<const Map> base_;
  Map recent_;
};
