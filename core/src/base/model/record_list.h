// RecordList<T>: the list type of every record kind in a State, a vector cut into chunks that
// copies of the list share.
//
// A change works on a copy of its client while every reader keeps the snapshot: copying a list
// copies one pointer per chunk, and the first write into a chunk that another copy still holds
// copies that chunk alone. A change thus costs the chunks it touches, whatever the client's size,
// and two snapshots differ exactly in the chunks that are not the same object, which is how the
// change log finds what a commit changed without comparing the whole client.
//
// Invariants: a chunk reachable from more than one list is never written (every non-const access
// goes through `mut`, which copies a shared chunk first). Chunk k of a list holds the absolute
// positions [k0 + k) * kChunk, (k0 + k + 1) * kChunk), where k0 = base_ / kChunk and base_
// counts the items ever dropped from the front, so a list whose oldest items are dropped (the
// activity log) keeps its chunks in place. Every chunk but the last is full.
//
// Iterating a list that is not const gives const references: reading a list never copies a chunk
// just because the State it belongs to may change. A write names its item, by index
// (`list[i]`, `back()`) or through `edit()`, the one mutable range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class RecordList {
 public:
  static constexpr size_t kChunk = 64;

  struct Chunk {
    std::vector<T> items;  // absolute positions [index * kChunk, index * kChunk + items.size())
  };

  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using List = std::conditional_t<Const, const RecordList, RecordList>;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;

    Iter() = default;
    Iter(List* list, size_t i) : list_(list), i_(i) {}
    operator Iter<true>() const { return Iter<true>(list_, i_); }  // NOLINT: as std's iterators

    reference operator*() const { return (*list_)[i_]; }
    pointer operator->() const { return &(*list_)[i_]; }
    reference operator[](difference_type n) const { return (*list_)[i_ + n]; }
    Iter& operator++() { return ++i_, *this; }
    Iter operator++(int) { return Iter(list_, i_++); }
    Iter& operator--() { return --i_, *this; }
    Iter operator--(int) { return Iter(list_, i_--); }
    Iter& operator+=(difference_type n) { return i_ += n, *this; }
    Iter& operator-=(difference_type n) { return i_ -= n, *this; }
    friend Iter operator+(Iter a, difference_type n) { return a += n; }
    friend Iter operator+(difference_type n, Iter a) { return a += n; }
    friend Iter operator-(Iter a, difference_type n) { return a -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.i_ <=> b.i_; }
    size_t index() const { return i_; }

   private:
    List* list_ = nullptr;
    size_t i_ = 0;
  };

  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using const_iterator = Iter<true>;
  using mutable_iterator = Iter<false>;
  using iterator = const_iterator;

  // The range `for (T& x : list.edit())` walks, copying each shared chunk as it reaches it.
  struct Edit {
    RecordList* list;
    mutable_iterator begin() const { return mutable_iterator(list, 0); }
    mutable_iterator end() const { return mutable_iterator(list, list->size()); }
  };

  RecordList() = default;
  RecordList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
  RecordList(std::vector<T>&& items) {  // NOLINT: a list assigned from a vector, as before
    for (T& item : items) push_back(std::move(item));
  }
  RecordList(const std::vector<T>& items) {  // NOLINT
    assign(items.begin(), items.end());
  }
  template <class It>
  RecordList(It first, It last) {
    assign(first, last);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  const T& operator[](size_t i) const {
    size_t a = base_ + i;
    return chunks_[a / kChunk - base_ / kChunk]->items[a % kChunk];
  }
  T& operator[](size_t i) {
    size_t a = base_ + i;
    return mut(a / kChunk - base_ / kChunk).items[a % kChunk];
  }
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("RecordList::at");
    return (*this)[i];
  }
  T& at(size_t i) {
    if (i >= size_) throw std::out_of_range("RecordList::at");
    return (*this)[i];
  }
  const T& front() const { return (*this)[0]; }
  T& front() { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }
  T& back() { return (*this)[size_ - 1]; }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }
  const_iterator cbegin() const { return begin(); }
  std::reverse_iterator<const_iterator> rbegin() const {
    return std::reverse_iterator<const_iterator>(end());
  }
  std::reverse_iterator<const_iterator> rend() const {
    return std::reverse_iterator<const_iterator>(begin());
  }
  const_iterator cend() const { return end(); }
  Edit edit() { return Edit{this}; }

  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  template <class... A>
  T& emplace_back(A&&... args) {
    size_t a = base_ + size_;
    if (a % kChunk == 0) chunks_.push_back(std::make_shared<Chunk>());
    Chunk& c = mut(chunks_.size() - 1);
    c.items.emplace_back(std::forward<A>(args)...);
    ++size_;
    return c.items.back();
  }
  void pop_back() {
    size_t a = base_ + size_ - 1;
    --size_;
    if (a % kChunk == 0 && chunks_.size() > 1) {
      chunks_.pop_back();
    } else if (size_ == 0) {
      clear();
    } else {
      mut(chunks_.size() - 1).items.pop_back();
    }
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
    base_ = 0;
  }
  void reserve(size_t) {}
  void resize(size_t n) {
    while (size_ > n) pop_back();
    while (size_ < n) emplace_back();
  }

  // Erasing from the front drops items without moving the others; anywhere else the items
  // after the gap move up, as in a vector.
  const_iterator erase(const_iterator first, const_iterator last) {
    size_t from = first.index(), to = last.index();
    if (from == to) return const_iterator(this, from);
    if (from == 0) {
      drop_front(to);
      return begin();
    }
    std::vector<T> tail;
    for (size_t i = to; i < size_; ++i) tail.push_back(std::move((*this)[i]));
    resize(from);
    for (T& v : tail) push_back(std::move(v));
    return const_iterator(this, from);
  }
  const_iterator erase(const_iterator at) { return erase(at, at + 1); }
  const_iterator insert(const_iterator at, T v) {
    size_t pos = at.index();
    std::vector<T> tail;
    for (size_t i = pos; i < size_; ++i) tail.push_back(std::move((*this)[i]));
    resize(pos);
    push_back(std::move(v));
    for (T& t : tail) push_back(std::move(t));
    return const_iterator(this, pos);
  }
  template <class It>
  void insert(const_iterator at, It first, It last) {
    size_t pos = at.index();
    std::vector<T> tail;
    for (size_t i = pos; i < size_; ++i) tail.push_back(std::move((*this)[i]));
    resize(pos);
    for (; first != last; ++first) push_back(*first);
    for (T& t : tail) push_back(std::move(t));
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }

  void drop_front(size_t n) {
    n = std::min(n, size_);
    if (n == size_) {
      clear();
      return;
    }
    size_t first_chunk = base_ / kChunk;
    base_ += n;
    size_ -= n;
    size_t gone = base_ / kChunk - first_chunk;
    chunks_.erase(chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(gone));
  }

  // The index of the item `p` points to, which must be one of this list's.
  size_t index_of(const T* p) const {
    for (size_t k = 0; k < chunks_.size(); ++k) {
      const std::vector<T>& items = chunks_[k]->items;
      if (!items.empty() && p >= items.data() && p < items.data() + items.size())
        return (base_ / kChunk + k) * kChunk + static_cast<size_t>(p - items.data()) - base_;
    }
    return size_;
  }

  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const RecordList& a, const RecordList& b) {
    if (a.size_ != b.size_) return false;
    for (size_t i = 0; i < a.size_; ++i) {
      if (a.same_slot(b, i, i)) continue;
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

  // What the change log reads: the items ever dropped from the front, and whether item i of
  // this list and item j of `other` are one object, shared by both (then they are equal without
  // a look at their content).
  uint64_t dropped() const { return base_; }
  bool same_slot(const RecordList& other, size_t i, size_t j) const {
    size_t a = base_ + i, b = other.base_ + j;
    if (a != b) return false;
    size_t k = a / kChunk;
    return chunks_[k - base_ / kChunk] == other.chunks_[k - other.base_ / kChunk];
  }
  // The first index at or after `i` whose chunk is not shared with the same position of `other`
  // (which must have dropped no more than this list), or size() when there is none. Shared chunks
  // are skipped whole, so walking two snapshots of a long list costs its chunks, not its items.
  size_t next_unshared(const RecordList& other, size_t i) const {
    while (i < size_) {
      size_t a = base_ + i;
      size_t k = a / kChunk;
      size_t chunk_end = (k + 1) * kChunk - base_;  // first index of the next chunk
      bool in_other = a >= other.base_ && a < other.base_ + other.size_;
      if (!in_other) return i;
      if (chunks_[k - base_ / kChunk] != other.chunks_[k - other.base_ / kChunk]) return i;
      // The whole chunk is shared, but only the part within both lists counts as unchanged.
      size_t other_end = other.base_ + other.size_ - base_;
      i = std::min(chunk_end, other_end);
    }
    return size_;
  }

 private:
  Chunk& mut(size_t k) {
    std::shared_ptr<Chunk>& c = chunks_[k];
    if (c.use_count() > 1) c = std::make_shared<Chunk>(*c);
    return *c;
  }

  std::vector<std::shared_ptr<Chunk>> chunks_;
  size_t size_ = 0;
  uint64_t base_ = 0;
};

// Removes the items that `pred` holds true for, keeping the order of the others.
template <class T, class Pred>
size_t erase_if(RecordList<T>& list, Pred pred) {
  size_t kept = 0, n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (pred(std::as_const(list)[i])) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
  return n - kept;
}
