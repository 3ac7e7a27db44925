// One recursive visit over the records' `fields` lists appends straight into one buffer; no JSON
// tree is built, since the journal makes the file large.
//
// The file is written at memory speed, which a std::string grown by push_back is far from: every
// byte pays a bounds check, and every doubling copies what was written and touches new pages. So
// the buffer is reserved once, from an estimate that writes a sample of each long list, and each
// value makes room once for the most it can take and then writes through a plain pointer. A key
// goes out with its punctuation as one literal (`,"key":`), the comma before a record's or a
// list's first element being overwritten by its opening bracket afterwards.
#include "model/writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "model/fields.h"
#include "util/json_out.h"

namespace {

// The text under construction. The string's size runs ahead of what is written (`n`), so that a
// write checks for room once and then goes through a pointer; `finish` cuts the string to what
// was written. Nothing else may touch the string until then.
struct Out {
  std::string& s;
  size_t n;

  explicit Out(std::string& text) : s(text), n(text.size()) {}
  [[gnu::always_inline]] inline char* room(size_t k) {
    if (s.size() - n < k) [[unlikely]]
      widen(k);
    return s.data() + n;
  }
  void done(char* p) { n = static_cast<size_t>(p - s.data()); }
  void put(char c) {
    *room(1) = c;
    ++n;
  }
  void finish() { s.resize(n); }

  [[gnu::noinline]] void widen(size_t k) {
    size_t want = n + k;
    if (want > s.capacity()) s.reserve(std::max(want, 2 * s.capacity()));
    // The string's own zero fill comes a step at a time, just ahead of the writes that overwrite
    // it, rather than over the whole reservation at once.
    constexpr size_t kStep = 64 * 1024;
    s.resize(std::min(s.capacity(), std::max(want, s.size() + kStep)));
  }
};

template <class T>
constexpr bool kScalar = std::is_same_v<T, std::string> || std::is_arithmetic_v<T>;

template <class T>
size_t scalar_room(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return json_string_room(v);
  } else {
    return kJsonNumberRoom;
  }
}

// Null is the JSON form of a number that is not finite, and the reader refuses it where a number
// belongs, which would cost the whole client. Every change is refused before it commits such a
// number, so none should get here; if one ever does, the file keeps its form and loses that one
// value, not the client.
template <class T>
[[gnu::always_inline]] inline char* put_scalar(char* p, const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return put_json_string(p, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v) {
      std::memcpy(p, "true", 4);
      return p + 4;
    }
    std::memcpy(p, "false", 5);
    return p + 5;
  } else if constexpr (std::is_same_v<T, double>) {
    return put_json_number(p, std::isfinite(v) ? v : 0.0);
  } else if constexpr (std::is_signed_v<T>) {
    return put_json_int(p, v);
  } else {
    return put_json_uint(p, v);
  }
}

// `"key":`, room for N + 2 bytes, and `,"key":`, room for N + 3. Keys are plain identifiers:
// nothing to escape.
template <size_t N>
[[gnu::always_inline]] inline char* put_name(char* p, const char (&key)[N]) {
  p[0] = '"';
  std::memcpy(p + 1, key, N - 1);
  p[N] = '"';
  p[N + 1] = ':';
  return p + N + 2;
}

template <size_t N>
[[gnu::always_inline]] inline char* put_key(char* p, const char (&key)[N]) {
  *p = ',';
  return put_name(p + 1, key);
}

// Turns the comma written at `open` into the bracket that opens the value, or writes the bracket
// when nothing was written since.
void open_at(Out& w, size_t open, char bracket) {
  if (w.n == open)
    w.put(bracket);
  else
    w.s[open] = bracket;
}

// One counter of an object of counters, after a comma that `open_at` turns into its opening.
void put_counter(Out& w, const std::string& key, uint64_t value) {
  char* p = w.room(2 + json_string_room(key) + kJsonNumberRoom);
  *p = ',';
  p = put_json_string(p + 1, key);
  *p = ':';
  w.done(put_json_uint(p + 1, value));
}

template <class T>
void put(Out& w, const T& v);

template <class R>
void put_record(Out& w, const R& r) {
  size_t open = w.n;
  [[maybe_unused]] int index = 0;
  R::fields(
      r, [&]<size_t N>(const char(&key)[N], const auto& field) __attribute__((always_inline)) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (CompactRecord<R>) {
          if (compact_field_omitted<R>(index++, field)) return;
        }
        if constexpr (kScalar<F>) {
          char* p = w.room(N + 3 + scalar_room(field));
          w.done(put_scalar(put_key(p, key), field));
        } else {
          w.done(put_key(w.room(N + 3), key));
          put(w, field);
        }
      });
  open_at(w, open, '{');
  w.put('}');
}

// A record's nested lists (a journal entry's lines, a document's items) live apart from it, so
// the hardware does not fetch them ahead as it does the records of a list: they are asked for
// while the record before is written.
template <class R>
void prefetch_nested(const R& r) {
  R::fields(r, [](const char*, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    if constexpr (is_vector<F>::value) {
      const char* p = reinterpret_cast<const char*>(field.data());
      const char* end = p + field.size() * sizeof(typename F::value_type);
      for (; p < end; p += 64) __builtin_prefetch(p);
    }
  });
}

template <class L>
void put_list(Out& w, const L& list) {
  size_t open = w.n;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    using E = std::decay_t<decltype(e)>;
    if constexpr (requires { E::kName; }) {
      if (i + 1 < list.size()) prefetch_nested(list[i + 1]);
    }
    if constexpr (kScalar<E>) {
      char* p = w.room(1 + scalar_room(e));
      *p = ',';
      w.done(put_scalar(p + 1, e));
    } else {
      w.put(',');
      put(w, e);
    }
  }
  open_at(w, open, '[');
  w.put(']');
}

template <class T>
void put(Out& w, const T& v) {
  if constexpr (kScalar<T>) {
    w.done(put_scalar(w.room(scalar_room(v)), v));
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    char* p = w.room(3 + json_string_room(v.first) + kJsonNumberRoom);
    *p = '[';
    p = put_json_string(p + 1, v.first);
    *p = ',';
    p = put_scalar(p + 1, v.second);
    *p = ']';
    w.done(p + 1);
  } else if constexpr (is_vector<T>::value || is_record_list<T>::value) {
    put_list(w, v);
  } else if constexpr (std::is_same_v<T, Counters>) {
    size_t open = w.n;
    v.for_each([&](const std::string& key, uint64_t value) { put_counter(w, key, value); });
    open_at(w, open, '{');
    w.put('}');
  } else {
    put_record(w, v);
  }
}

// What the text of `s` will take: each member whole, except the long lists, whose length is
// taken from an evenly spread sample of their records. An underestimate costs one more
// reservation, so a small margin is added; an overestimate costs address space, not pages.
size_t estimate_length(const State& s) {
  constexpr size_t kSample = 64;
  std::string scratch;
  Out w(scratch);
  double total = 2;
  State::fields(s, [&]<size_t N>(const char(&)[N], const auto& field) {
    using F = std::decay_t<decltype(field)>;
    total += N + 3;
    w.n = 0;
    if constexpr (is_record_list<F>::value) {
      size_t size = field.size();
      size_t k = std::min(size, kSample);
      for (size_t i = 0; i < k; ++i) {
        w.put(',');
        put(w, field[i * size / k]);
      }
      total += 2 + (k == 0 ? 0.0 : static_cast<double>(w.n) * static_cast<double>(size) / k);
    } else {
      put(w, field);
      total += static_cast<double>(w.n);
    }
  });
  return static_cast<size_t>(total * 1.0625) + 4096;
}

}  // namespace

void write_journal_json(std::string& out, const RecordList<JDoc>& journal) {
  Out w(out);
  put_list(w, journal);
  w.finish();
}

std::string write_state_json(const State& s) {
  std::string out;
  out.reserve(estimate_length(s));
  Out w(out);
  put_record(w, s);
  w.finish();
  return out;
}

namespace {

// One list's change: [dropped, size, index, item, index, item, ...], the items that the list
// after the change holds at an index where the list before held something else or nothing.
template <class T>
bool put_list_change(Out& w, const RecordList<T>& before, const RecordList<T>& after) {
  uint64_t drop = 0;
  if (after.dropped() >= before.dropped()) drop = after.dropped() - before.dropped();
  // A list rebuilt from nothing, or dropped past its end, compares item by item from its start.
  bool aligned = drop <= before.size() && after.dropped() >= before.dropped();
  if (!aligned) drop = before.size();
  size_t mark = w.n;
  char* p = w.room(2 + 2 * kJsonNumberRoom);
  *p = '[';
  p = put_json_uint(p + 1, drop);
  *p = ',';
  w.done(put_json_uint(p + 1, after.size()));
  bool changed = drop != 0 || after.size() != before.size();
  size_t kept = before.size() - drop;  // items of `before` that index 0.. of `after` stand for
  size_t i = aligned ? after.next_unshared(before, 0) : 0;
  while (i < after.size()) {
    if (i >= kept || !(after[i] == before[i + drop])) {
      p = w.room(2 + kJsonNumberRoom);
      *p = ',';
      p = put_json_uint(p + 1, i);
      *p = ',';
      w.done(p + 1);
      put(w, after[i]);
      changed = true;
    }
    ++i;
    // Past the end of the chunk the walk is in, shared chunks are skipped whole.
    if (aligned && (after.dropped() + i) % RecordList<T>::kChunk == 0)
      i = after.next_unshared(before, i);
  }
  w.put(']');
  if (!changed) w.n = mark;
  return changed;
}

// The counters' change, when none of `before` is gone: [{key: value, ...}] with the counters that
// are new or moved, so that a posting's entry holds its own counter, not every one. False, with
// nothing written, when a counter is gone, and the map is then written whole.
bool put_counters_change(Out& w, const Counters& before, const Counters& after) {
  // Counters that share their base differ only in what each wrote since: the change is read from
  // those few, not from the whole map.
  Counters::Map changed;
  bool gone = false;
  auto consider = [&](const std::string& key) {
    const uint64_t* was = before.get(key);
    const uint64_t* is = after.get(key);
    if (is == nullptr) gone = true;
    if (is != nullptr && (was == nullptr || *was != *is)) changed[key] = *is;
  };
  if (before.same_base(after)) {
    for (const auto& [key, value] : before.recent()) consider(key);
    for (const auto& [key, value] : after.recent()) consider(key);
  } else {
    before.for_each([&](const std::string& key, uint64_t) { consider(key); });
    after.for_each([&](const std::string& key, uint64_t) { consider(key); });
  }
  if (gone) return false;
  w.put('[');
  size_t open = w.n;
  for (const auto& [key, value] : changed) put_counter(w, key, value);
  open_at(w, open, '{');
  w.put('}');
  w.put(']');
  return true;
}

}  // namespace

std::string write_change_json(const State& before, const State& after) {
  std::vector<const void*> old_fields;
  State::fields(before, [&](std::string_view, const auto& field) { old_fields.push_back(&field); });
  std::string out;
  Out w(out);
  w.put('{');
  size_t k = 0;
  State::fields(after, [&]<size_t N>(const char(&key)[N], const auto& field) {
    using F = std::decay_t<decltype(field)>;
    const F& old = *static_cast<const F*>(old_fields[k++]);
    size_t mark = w.n;
    char* p = w.room(N + 3);
    if (mark > 1) *p++ = ',';
    w.done(put_name(p, key));
    if constexpr (is_record_list<F>::value) {
      if (put_list_change(w, old, field)) return;
    } else {
      if (!(old == field)) {
        if constexpr (std::is_same_v<F, Counters>) {
          if (put_counters_change(w, old, field)) return;
        }
        put(w, field);
        return;
      }
    }
    w.n = mark;
  });
  w.put('}');
  w.finish();
  return out;
}
