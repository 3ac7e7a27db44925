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
  } else if constexpr (std::is_same_v<T, std::vector<JDoc>>) {
    write_journal_json(out, v);
  } else if constexpr (std::is_same_v<T, std::pair<std::string, double>>) {
    out.push_back('[');
    append_json_string(out, v.first);
    out.push_back(',');
    put_number(out, v.second);
    out.push_back(']');
  } else if constexpr (is_vector<T>::value) {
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

void write_journal_json(std::string& out, const std::vector<JDoc>& journal) {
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
