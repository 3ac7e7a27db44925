// RecordList<T>: the list type of every record kind in a State, a vector cut into chunks that
// copies of the list share, reached through a spine (the vector of chunk pointers) that they
// share too.
//
// A change works on a copy of its client while every reader keeps the snapshot: copying a list
// copies one pointer, whatever its length, and the first write into a chunk that another copy
// still reaches copies the spine and that chunk alone. Appending is cheaper still: the chunks a
// list holds are a prefix of its spine and the items it holds of its last chunk a prefix of that
// chunk, so a copy that appends puts its item in the next free slot of the shared chunk (and a
// new chunk in the next free slot of the shared spine), which no other list holds, instead of
// copying anything. A change thus costs the chunks it writes into and the items it appends,
// whatever the client's size, and two snapshots differ exactly in the chunks that are not the
// same object and in the items past the shorter one's end of a shared chunk, which is how the
// change log finds what a commit changed without comparing the whole client.
//
// Invariants: an item that a list reaches is never written while another list reaches it too
// (every write goes through `own_chunk`, which makes the spine and the chunk the list's own
// first). The storage of a chunk or a spine never moves while it is shared: a chunk is reserved
// whole when it is made, a shared spine that is full is copied rather than grown, and a slot past
// the end of every holder is taken with one atomic claim, so two copies appending at once never
// fill the same slot; the one that loses the claim copies its prefix. A list reads a chunk's or a
// spine's items only below its own end, never their own count, which another list may be
// raising. Chunk k of a list, spine slot first_ + k, holds the absolute positions
// [(k0 + k) * kChunk, (k0 + k + 1) * kChunk), where k0 = base_ / kChunk and base_ counts the
// items ever dropped from the front, so a list whose oldest items are dropped (the activity log)
// keeps its chunks in place. Every chunk but the last is full.
//
// Every read gives a const reference, whether the list is const or not (`list[i]`, `at`, `front`,
// `back`, iteration): reading a list never copies a chunk just because the State it belongs to
// may change. A write says so: `mut(i)` and `mut_back()` make the item's chunk the list's own
// first, copying it when a snapshot still shares it, and `edit()` is the one mutable range.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace record_list_detail {

// Slots shared by the holders of a prefix of them: the items of a chunk, or the chunk pointers of
// a spine. The storage is raw, allocated whole when the run is made and never moved, and
// `claimed` counts the slots taken, each filled by the holder that took it before that holder is
// seen by anyone else. A holder reads only slots below its own end, so a holder appending in place
// writes a slot no other holder reads, and the count, the one thing they share, is atomic: two
// copies appending at once race on nothing, by the rules of the language and not only of this
// library (a std::vector grown by one thread while another indexes it would be a race on the
// vector itself).
template <class U>
struct Run {
  std::atomic<size_t> claimed{0};

  explicit Run(size_t capacity) : cap_(capacity), slots_(std::allocator<U>().allocate(capacity)) {}
  // The first `n` items of `from`, in a run of the caller's own.
  Run(const Run& from, size_t n, size_t capacity) : Run(std::max(capacity, n)) {
    for (; built_ < n; ++built_) std::construct_at(slots_ + built_, from.slots_[built_]);
    claimed.store(n, std::memory_order_relaxed);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() {
    std::destroy(slots_, slots_ + built_);
    std::allocator<U>().deallocate(slots_, cap_);
  }

  U* data() { return slots_; }
  const U* data() const { return slots_; }
  U& operator[](size_t i) { return slots_[i]; }
  const U& operator[](size_t i) const { return slots_[i]; }
  size_t capacity() const { return cap_; }
  // The slots filled: only the run's sole holder may ask, the others read their own end.
  size_t size() const { return built_; }

  // Fills slot `at`, which the caller took and which is the first unfilled one.
  U& fill(size_t at, U&& v) {
    std::construct_at(slots_ + at, std::move(v));
    built_ = at + 1;
    return slots_[at];
  }

  // Drops what follows the first `n` items: left by a holder that appended and is gone, or
  // popped by the sole holder.
  void truncate(size_t n) {
    if (built_ > n) {
      std::destroy(slots_ + n, slots_ + built_);
      built_ = n;
    }
    claimed.store(n, std::memory_order_relaxed);
  }

  // Takes slot `at`, a holder's end, for that holder to fill. A run no other holder reaches
  // (`alone`) gives it whatever follows; a shared one only while no other holder has taken it and
  // it has room, since its items must not move.
  bool take(size_t at, bool alone) {
    if (at >= cap_) return false;
    if (alone) {
      truncate(at);
      claimed.store(at + 1, std::memory_order_relaxed);
      return true;
    }
    size_t free_slot = at;
    return claimed.compare_exchange_strong(free_slot, at + 1, std::memory_order_acq_rel);
  }

 private:
  size_t cap_;
  U* slots_;
  // Written only by the holder that filled or dropped the slots, and read only by a holder alone
  // with the run (after the fence of `sole`) or by the destructor, so it needs no atomic.
  size_t built_ = 0;
};

// Whether no other holder reaches `r`. The fence makes what the holder that let it go last wrote
// into it (an item appended in place) visible here before the caller truncates or writes it.
template <class U>
bool sole(const std::shared_ptr<Run<U>>& r) {
  if (r.use_count() > 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  return true;
}

}  // namespace record_list_detail

template <class T>
class RecordList {
 public:
  static constexpr size_t kChunk = 64;
  static_assert(std::is_nothrow_move_constructible_v<T>, "a taken slot must always be filled");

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

    reference operator*() const { return item(i_); }
    pointer operator->() const { return &item(i_); }
    reference operator[](difference_type n) const { return item(i_ + n); }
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
    reference item(size_t i) const {
      if constexpr (Const)
        return (*list_)[i];
      else
        return list_->mut(i);
    }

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
  // The items moved into chunks of the list's own, without the checks an append makes: what the
  // client file reader builds every list with.
  RecordList(std::vector<T>&& items) {  // NOLINT: a list assigned from a vector, as before
    if (items.empty()) return;
    const size_t n = (items.size() + kChunk - 1) / kChunk;
    spine_ = std::make_shared<Spine>(std::max<size_t>(4, 2 * n));
    for (size_t k = 0; k < n; ++k) {
      auto from = items.begin() + static_cast<std::ptrdiff_t>(k * kChunk);
      auto to = items.size() - k * kChunk > kChunk ? from + kChunk : items.end();
      auto c = std::make_shared<Chunk>(kChunk);
      for (size_t j = 0; from != to; ++from, ++j) c->fill(j, std::move(*from));
      c->claimed.store(c->size(), std::memory_order_relaxed);
      spine_->fill(k, std::move(c));
    }
    spine_->claimed.store(n, std::memory_order_relaxed);
    chunks_ = n;
    size_ = items.size();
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
    return chunk(a / kChunk - base_ / kChunk)[a % kChunk];
  }
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("RecordList::at");
    return (*this)[i];
  }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }

  // Item i to be written: its chunk is copied first when another list still reaches it, so call
  // it for the item a change writes, never to read one.
  T& mut(size_t i) {
    size_t a = base_ + i;
    return own_chunk(a / kChunk - base_ / kChunk)[a % kChunk];
  }
  T& mut_back() { return mut(size_ - 1); }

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
    // Made before a slot is taken, so that a taken slot is always filled.
    T item(std::forward<A>(args)...);
    const size_t at = (base_ + size_) % kChunk;
    Chunk* c = nullptr;
    if (at == 0) {
      c = append_chunk();
    } else if (slot(chunks_ - 1)->take(at, sole(spine_) && sole(slot(chunks_ - 1)))) {
      c = slot(chunks_ - 1).get();
    } else {
      // Another copy filled this slot of the shared chunk: this list takes its own copy.
      std::shared_ptr<Chunk>& last = own_spine()[first_ + chunks_ - 1];
      last = std::make_shared<Chunk>(*last, at, kChunk);
      last->claimed.store(at + 1, std::memory_order_relaxed);
      c = last.get();
    }
    ++size_;
    return c->fill(at, std::move(item));
  }
  void pop_back() {
    size_t a = base_ + size_ - 1;
    if (a % kChunk == 0 && chunks_ > 1) {
      --size_;
      --chunks_;
    } else if (size_ == 1) {
      clear();
    } else {
      Chunk& c = own_chunk(chunks_ - 1);
      --size_;
      c.truncate(c.size() - 1);
    }
  }
  void clear() {
    spine_.reset();
    first_ = chunks_ = size_ = 0;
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
    for (size_t i = to; i < size_; ++i) tail.push_back(std::move(mut(i)));
    resize(from);
    for (T& v : tail) push_back(std::move(v));
    return const_iterator(this, from);
  }
  const_iterator erase(const_iterator at) { return erase(at, at + 1); }
  const_iterator insert(const_iterator at, T v) {
    size_t pos = at.index();
    std::vector<T> tail;
    for (size_t i = pos; i < size_; ++i) tail.push_back(std::move(mut(i)));
    resize(pos);
    push_back(std::move(v));
    for (T& t : tail) push_back(std::move(t));
    return const_iterator(this, pos);
  }
  template <class It>
  void insert(const_iterator at, It first, It last) {
    size_t pos = at.index();
    std::vector<T> tail;
    for (size_t i = pos; i < size_; ++i) tail.push_back(std::move(mut(i)));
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
    first_ += gone;
    chunks_ -= gone;
    // The spine keeps the pointers of the chunks dropped; once they outnumber the live ones the
    // list takes a spine of its own without them, so that dropping costs nothing on average and
    // a list that drops from its front for ever does not keep what it dropped.
    if (first_ > 4 && first_ > chunks_) copy_spine();
  }

  // The index of the item `p` points to, which must be one of this list's.
  size_t index_of(const T* p) const {
    for (size_t k = 0; k < chunks_; ++k) {
      const T* items = chunk(k).data();
      if (p >= items && p < items + held(k))
        return (base_ / kChunk + k) * kChunk + static_cast<size_t>(p - items) - base_;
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
    return slot(k - base_ / kChunk) == other.slot(k - other.base_ / kChunk);
  }
  // The first index at or after `i` whose chunk is not shared with the same position of `other`
  // (which must have dropped no more than this list), or size() when there is none. Shared chunks
  // are skipped whole, so walking two snapshots of a long list costs its chunks, not its items.
  size_t next_unshared(const RecordList& other, size_t i) const {
    // One spine that holds each chunk at the same slot for both lists: every chunk both hold is
    // shared, and the walk goes straight to the end of the shorter list.
    const bool one_spine = spine_ && spine_ == other.spine_ &&
                           first_ + other.base_ / kChunk == other.first_ + base_ / kChunk;
    while (i < size_) {
      size_t a = base_ + i;
      size_t k = a / kChunk;
      // Where the walk goes on: the first index of the next chunk.
      size_t chunk_end = one_spine ? size_ : (k + 1) * kChunk - base_;
      bool in_other = a >= other.base_ && a < other.base_ + other.size_;
      if (!in_other) return i;
      if (!one_spine && slot(k - base_ / kChunk) != other.slot(k - other.base_ / kChunk)) return i;
      // The whole chunk is shared, but only the part within both lists counts as unchanged: what
      // one of them appended in place lies past the other's end.
      size_t other_end = other.base_ + other.size_ - base_;
      i = std::min(chunk_end, other_end);
    }
    return size_;
  }

 private:
  using Chunk = record_list_detail::Run<T>;
  using Spine = record_list_detail::Run<std::shared_ptr<Chunk>>;

  static bool sole(const std::shared_ptr<Chunk>& c) { return record_list_detail::sole(c); }
  static bool sole(const std::shared_ptr<Spine>& s) { return record_list_detail::sole(s); }

  const std::shared_ptr<Chunk>& slot(size_t k) const { return (*spine_)[first_ + k]; }
  const Chunk& chunk(size_t k) const { return *slot(k); }

  // The slots of chunk k that this list holds, dropped ones included: the chunk's own count may
  // be higher, raised by another list that appended in place.
  size_t held(size_t k) const {
    return k + 1 < chunks_ ? kChunk : (base_ + size_ - 1) % kChunk + 1;
  }

  // A spine of this list's own that holds its live chunks alone, with room to grow.
  void copy_spine() {
    auto fresh = std::make_shared<Spine>(std::max<size_t>(4, 2 * chunks_));
    for (size_t k = 0; k < chunks_; ++k) {
      std::shared_ptr<Chunk> c = (*spine_)[first_ + k];
      fresh->fill(k, std::move(c));
    }
    fresh->claimed.store(chunks_, std::memory_order_relaxed);
    spine_ = std::move(fresh);
    first_ = 0;
  }

  // The spine, this list's alone and holding exactly the chunks this list holds.
  Spine& own_spine() {
    if (!sole(spine_))
      copy_spine();
    else
      spine_->truncate(first_ + chunks_);
    return *spine_;
  }

  // Chunk k, this list's alone and holding exactly the items this list holds.
  Chunk& own_chunk(size_t k) {
    std::shared_ptr<Chunk>& c = own_spine()[first_ + k];
    const size_t n = held(k);
    if (!sole(c))
      c = std::make_shared<Chunk>(*c, n, kChunk);
    else
      c->truncate(n);
    return *c;
  }

  // A new empty chunk after the last one, in the shared spine's next slot when that is free, with
  // its first slot taken.
  Chunk* append_chunk() {
    auto fresh = std::make_shared<Chunk>(kChunk);
    fresh->claimed.store(1, std::memory_order_relaxed);
    if (!spine_) {
      spine_ = std::make_shared<Spine>(4);
      first_ = chunks_ = 0;
    }
    if (!spine_->take(first_ + chunks_, sole(spine_))) {
      copy_spine();
      spine_->claimed.store(chunks_ + 1, std::memory_order_relaxed);
    }
    Chunk* made = fresh.get();
    spine_->fill(first_ + chunks_, std::move(fresh));
    ++chunks_;
    return made;
  }

  std::shared_ptr<Spine> spine_;  // null until the list holds an item, and after a clear
  size_t first_ = 0;              // the spine slot of the list's first chunk
  size_t chunks_ = 0;             // the chunks the list holds, from that slot
  size_t size_ = 0;
  uint64_t base_ = 0;
};

// Removes the items that `pred` holds true for, keeping the order of the others.
template <class T, class Pred>
size_t erase_if(RecordList<T>& list, Pred pred) {
  size_t kept = 0, n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (pred(list[i])) continue;
    if (kept != i) list.mut(kept) = std::move(list.mut(i));
    ++kept;
  }
  list.resize(kept);
  return n - kept;
}
