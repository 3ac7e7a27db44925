// One recursive visit over the records' `fields` lists appends straight into one buffer; no JSON
// tree is built, since the journal makes the file large.
#include "model/writer.h"

#include <cmath>
#include <type_traits>

#include "model/fields.h"
#include "util/json_out.h"

namespace {

template <class T>
void put(std::string& out, const T& v);

// Null is the JSON form of a number that is not finite, and the reader refuses it where a number
// belongs, which would cost the whole client. Every change is refused before it commits such a
// number, so none should get here; if one ever does, the file keeps its form and loses that one
// value, not the client.
void put_number(std::string& out, double v) { append_json_number(out, std::isfinite(v) ? v : 0.0); }

template <class R>
void put_record(std::string& out, const R& r) {
  out.push_back('{');
  int index = 0;
  bool first = true;
  R::fields(r, [&]<size_t N>(const char(&key)[N], const auto& field) {
    if constexpr (CompactRecord<R>) {
      if (compact_field_omitted<R>(index++, field)) return;
    }
    if (!first) out.push_back(',');
    first = false;
    out.push_back('"');
    out.append(key, N - 1);  // keys are plain identifiers: nothing to escape
    out.append("\":", 2);
    put(out, field);
  });
  out.push_back('}');
}

template <class T>
void put(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    append_json_string(out, v);
  } else if constexpr (std::is_same_v<T, bool>) {
    out.append(v ? "true" : "false");
  } else if constexpr (std::is_same_v<T, double>) {
    put_number(out, v);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    append_json_int(out, v);
  } else if constexpr (std::is_integral_v<T>) {
    append_json_uint(out, v);
  } else if constexpr (std::is_same_v<T, RecordList<JDoc>>) {
    write_journal_json(out, v);
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    out.push_back('[');
    append_json_string(out, v.first);
    out.push_back(',');
    put_number(out, v.second);
    out.push_back(']');
  } else if constexpr (is_vector<T>::value || is_record_list<T>::value) {
    out.push_back('[');
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out.push_back(',');
      put(out, v[i]);
    }
    out.push_back(']');
  } else if constexpr (std::is_same_v<T, std::map<std::string, uint64_t>>) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : v) {
      if (!first) out.push_back(',');
      first = false;
      append_json_string(out, key);
      out.push_back(':');
      append_json_uint(out, value);
    }
    out.push_back('}');
  } else {
    put_record(out, v);
  }
}

}  // namespace

void write_journal_json(std::string& out, const RecordList<JDoc>& journal) {
  out.push_back('[');
  for (size_t i = 0; i < journal.size(); ++i) {
    if (i) out.push_back(',');
    put_record(out, journal[i]);
  }
  out.push_back(']');
}

std::string write_state_json(const State& s) {
  std::string out;
  out.reserve(128);
  put_record(out, s);
  return out;
}

namespace {

// One list's change: [dropped, size, index, item, index, item, ...], the items that the list
// after the change holds at an index where the list before held something else or nothing.
template <class T>
bool put_list_change(std::string& out, const RecordList<T>& before, const RecordList<T>& after) {
  uint64_t drop = 0;
  if (after.dropped() >= before.dropped()) drop = after.dropped() - before.dropped();
  // A list rebuilt from nothing, or dropped past its end, compares item by item from its start.
  bool aligned = drop <= before.size() && after.dropped() >= before.dropped();
  if (!aligned) drop = before.size();
  size_t mark = out.size();
  out.push_back('[');
  append_json_uint(out, drop);
  out.push_back(',');
  append_json_uint(out, after.size());
  bool changed = drop != 0 || after.size() != before.size();
  size_t kept = before.size() - drop;  // items of `before` that index 0.. of `after` stand for
  size_t i = aligned ? after.next_unshared(before, 0) : 0;
  while (i < after.size()) {
    if (i >= kept || !(after[i] == before[i + drop])) {
      out.push_back(',');
      append_json_uint(out, i);
      out.push_back(',');
      put(out, after[i]);
      changed = true;
    }
    ++i;
    // Past the end of the chunk the walk is in, shared chunks are skipped whole.
    if (aligned && (after.dropped() + i) % RecordList<T>::kChunk == 0)
      i = after.next_unshared(before, i);
  }
  out.push_back(']');
  if (!changed) out.resize(mark);
  return changed;
}

}  // namespace

std::string write_change_json(const State& before, const State& after) {
  std::vector<const void*> old_fields;
  State::fields(before, [&](std::string_view, const auto& field) { old_fields.push_back(&field); });
  std::string out = "{";
  size_t k = 0;
  State::fields(after, [&]<size_t N>(const char(&key)[N], const auto& field) {
    using F = std::decay_t<decltype(field)>;
    const F& old = *static_cast<const F*>(old_fields[k++]);
    size_t mark = out.size();
    if (out.size() > 1) out.push_back(',');
    out.push_back('"');
    out.append(key, N - 1);
    out.append("\":", 2);
    if constexpr (is_record_list<F>::value) {
      if (put_list_change(out, old, field)) return;
    } else {
      if (!(old == field)) {
        put(out, field);
        return;
      }
    }
    out.resize(mark);
  });
  out.push_back('}');
  return out;
}
