// The record readers. One template reads every record type: its key table is the record's own
// `fields` list, and a key's position in that list is the position of its value in the array
// form, so the object form and the array form share one field dispatch. Each value is read
// straight into its field; the C++ type of the field decides which JSON values it takes.
//
// The first failure ends the reading: every reader returns false at once and the message waits
// in the cursor. Only read_state and the named list readers turn it into a Result.
#include "model/reader.h"

#include <atomic>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "model/fields.h"
#include "model/format.h"
#include "util/dates.h"
#include "util/lang.h"

namespace {

using Pair = std::pair<std::string, double>;
// Counters as the file holds them, read before they become the State's.
using CounterMap = Counters::Map;

// Where a value stands, for the messages: the record and its key, or only the record.
struct Where {
  std::string_view record;
  std::string_view key;
};

std::string place(const Where& w) {
  return fill(lang_text("`{}` di struct {}", "`{}` of struct {}"), w.key, w.record);
}

// What a value of type T must be, in the thread's language.
template <class T>
std::string expected_of() {
  if constexpr (std::is_same_v<T, std::string>) {
    return lang_text("un testo", "a string");
  } else if constexpr (std::is_same_v<T, double>) {
    return lang_text("un numero", "a number");
  } else if constexpr (std::is_same_v<T, bool>) {
    return lang_text("true o false", "true or false");
  } else if constexpr (std::is_integral_v<T>) {
    std::string bits = std::to_string(sizeof(T) * 8);
    return std::is_signed_v<T>
               ? fill(lang_text("un intero a {} bit", "a {}-bit integer"), bits)
               : fill(lang_text("un intero senza segno a {} bit", "a {}-bit unsigned integer"),
                      bits);
  } else if constexpr (std::is_same_v<T, Pair>) {
    return lang_text("una coppia [testo, numero]", "a pair [string, number]");
  } else if constexpr (std::is_same_v<T, Counters> || std::is_same_v<T, CounterMap>) {
    return lang_text("un oggetto", "an object");
  } else if constexpr (is_vector<T>::value || is_record_list<T>::value) {
    return lang_text("un array", "an array");
  } else {
    return "struct " + std::string(T::kName);
  }
}

template <class T>
bool fail_type(JsonCursor& c, const Where& w) {
  int b = peek(c);
  std::string found;
  if (b == '"') {
    found = lang_text("un testo", "a string");
  } else if (b == '-' || (b >= '0' && b <= '9')) {
    found = lang_text("un numero", "a number");
  } else if (b == 't' || b == 'f') {
    found = lang_text("un flag", "a flag");
  } else if (b == 'n') {
    found = "null";
  } else if (b == '[') {
    found = lang_text("un array", "an array");
  } else if (b == '{') {
    found = lang_text("un oggetto", "an object");
  } else if (b < 0) {
    return fail_syntax(c, "fine del testo inattesa", "unexpected end of text");
  } else {
    return fail_syntax(c, "atteso un valore", "expected a value");
  }
  if (w.key.empty()) {
    return fail(c, fill(lang_text("tipo non valido: trovato {}, atteso {}",
                                  "invalid type: found {}, expected {}"),
                        found, expected_of<T>()));
  }
  return fail(c, fill(lang_text("tipo non valido in {}: trovato {}, atteso {}",
                                "invalid type in {}: found {}, expected {}"),
                      place(w), found, expected_of<T>()));
}

template <class T>
bool read_value(JsonCursor& c, T& v, const Where& w);

// The fields that hold a date. Earlier versions kept a date as it was typed, so a file may hold
// "2026-3-5": it is read as that day, in the one form every comparison of dates relies on.
bool is_date_field(std::string_view key) {
  return key == "pdate" || key == "ddate" || key == "due" || key == "clr_date" ||
         key == "rev_date" || key == "cap_date" || key == "ret_date" || key == "date" ||
         key == "start";
}

// The keys of R in declaration order: the key table of both forms.
template <class R>
const std::vector<std::string_view>& record_keys() {
  static_assert(fields_cover_members<R>(),
                "a member of this record is missing from its ZELBO_FIELDS list, and would never "
                "be saved");
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> k;
    R r{};
    R::fields(r, [&](std::string_view key, auto&) { k.push_back(key); });
    return k;
  }();
  return keys;
}

// Files usually hold a record's keys in declaration order, so the search starts at the key after
// the last one found.
size_t find_key(const std::vector<std::string_view>& keys, std::string_view key, size_t hint) {
  size_t n = keys.size();
  for (size_t j = 0; j < n; ++j) {
    size_t i = hint + j < n ? hint + j : hint + j - n;
    if (keys[i] == key) return i;
  }
  return n;
}

template <class R>
bool read_field(JsonCursor& c, R& r, size_t index) {
  bool ok = false;
  size_t k = 0;
  R::fields(r, [&](std::string_view key, auto& field) {
    if (k++ == index) ok = read_value(c, field, Where{R::kName, key});
  });
  return ok;
}

template <class R>
bool read_record(JsonCursor& c, R& r, const Where& w) {
  const auto& keys = record_keys<R>();
  int b = peek(c);
  if (b == '{') {
    if (!open_bracket(c)) return false;
    uint64_t seen = 0;  // no record has more than 64 keys
    size_t hint = 0;
    for (bool first = true;; first = false) {
      Next next = next_item(c, '}', first);
      if (next == Next::failed) return false;
      if (next == Next::end) return true;
      std::string_view key;
      if (!read_key(c, key)) return false;
      size_t i = find_key(keys, key, hint);
      if (i == keys.size()) {
        if (!skip_value(c)) return false;
        continue;
      }
      if (seen >> i & 1) return fail_plain(c, fill(same_text("duplicate field `{}`"), key));
      seen |= uint64_t{1} << i;
      hint = i + 1;
      if (!read_field(c, r, i)) return false;
    }
  }
  if (b == '[') {
    if (!open_bracket(c)) return false;
    for (size_t i = 0;; ++i) {
      Next next = next_item(c, ']', i == 0);
      if (next == Next::failed) return false;
      if (next == Next::end) return true;
      if (i == keys.size()) {
        return fail(c, fill(lang_text("troppi valori per struct {}: al massimo {}",
                                      "too many values for struct {}: at most {}"),
                            R::kName, std::to_string(keys.size())));
      }
      if (!read_field(c, r, i)) return false;
    }
  }
  return fail_type<R>(c, w);
}

template <class T>
bool read_integer(JsonCursor& c, T& v, const Where& w) {
  JsonNumber n;
  if (!read_number(c, n)) return false;
  switch (number_to_int(n, v)) {
    case IntRead::ok:
      return true;
    case IntRead::not_integer:
      return fail(c, fill(lang_text("numero con decimali o esponente in {}: atteso {}",
                                    "number with a fraction or an exponent in {}: expected {}"),
                          place(w), expected_of<T>()));
    case IntRead::out_of_range:
      break;
  }
  return fail(c, fill(lang_text("numero fuori intervallo in {}: atteso {}",
                                "number out of range in {}: expected {}"),
                      place(w), expected_of<T>()));
}

bool read_pair(JsonCursor& c, Pair& v, const Where& w) {
  if (!open_bracket(c)) return false;
  Next next = next_item(c, ']', true);
  if (next == Next::item) {
    if (!read_value(c, v.first, w)) return false;
    next = next_item(c, ']', false);
  }
  if (next == Next::item) {
    if (!read_value(c, v.second, w)) return false;
    next = next_item(c, ']', false);
    if (next == Next::end) return true;
  }
  if (next == Next::failed) return false;
  return fail(c, fill(lang_text("una coppia in {} vuole esattamente due valori",
                                "a pair in {} takes exactly two values"),
                      place(w)));
}

bool read_counters(JsonCursor& c, CounterMap& v, const Where& w) {
  if (!open_bracket(c)) return false;
  v.clear();
  for (bool first = true;; first = false) {
    Next next = next_item(c, '}', first);
    if (next == Next::failed) return false;
    if (next == Next::end) return true;
    std::string_view key;
    if (!read_key(c, key)) return false;
    // A key given again replaces the earlier value.
    if (!read_value(c, v[std::string(key)], w)) return false;
  }
}

size_t next_spare_slot() {
  static std::atomic<size_t> slots{0};
  return slots++;
}

// The cursor's buffer for lists of T, made at its first use.
template <class T>
std::vector<T>& spare_of(JsonCursor& c) {
  static const size_t slot = next_spare_slot();
  if (c.spares.size() <= slot) c.spares.resize(slot + 1);
  std::shared_ptr<void>& spare = c.spares[slot];
  if (!spare) spare = std::make_shared<std::vector<T>>();
  return *static_cast<std::vector<T>*>(spare.get());
}

// A list's items are read into a buffer the cursor keeps for the next list of their kind, then
// moved into a vector of exactly their number: a list grown item by item would keep up to twice
// its items' room for as long as the client stays loaded, and a client holds hundreds of
// thousands of such lists (a document's lines). A buffer a long list made large is let go.
template <class T>
bool read_list(JsonCursor& c, std::vector<T>& v, const Where& w) {
  constexpr size_t kKeptItems = 256;
  if (!open_bracket(c)) return false;
  std::vector<T>& spare = spare_of<T>(c);
  // Taken out while in use: a list of the same kind within an item has a buffer of its own.
  std::vector<T> items = std::move(spare);
  items.clear();
  bool ok = true;
  for (bool first = true;; first = false) {
    Next next = next_item(c, ']', first);
    if (next == Next::end) break;
    if (next == Next::failed || !read_value(c, items.emplace_back(), w)) {
      ok = false;
      break;
    }
  }
  if (ok)
    v = std::vector<T>(std::make_move_iterator(items.begin()),
                       std::make_move_iterator(items.end()));
  items.clear();
  if (items.capacity() <= kKeptItems) spare = std::move(items);
  return ok;
}

// A list of records is read straight into its chunks: the largest lists of a client (the journal,
// the material documents) are never held twice, as a vector and as the list it becomes.
template <class T>
bool read_record_list(JsonCursor& c, RecordList<T>& v, const Where& w) {
  if (!open_bracket(c)) return false;
  v.clear();
  for (bool first = true;; first = false) {
    Next next = next_item(c, ']', first);
    if (next == Next::failed) return false;
    if (next == Next::end) return true;
    T item{};
    if (!read_value(c, item, w)) return false;
    v.push_back(std::move(item));
  }
}

template <class T>
bool read_value(JsonCursor& c, T& v, const Where& w) {
  skip_ws(c);
  int b = peek(c);
  if constexpr (std::is_same_v<T, std::string>) {
    if (b != '"') return fail_type<T>(c, w);
    std::string_view s;
    if (!read_string(c, s)) return false;
    // Only a date shorter than its full form needs a look.
    if (s.size() < 10 && s.size() >= 5 && is_date_field(w.key)) {
      v = normalized_date(s);
    } else {
      v.assign(s);
    }
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (b != 't' && b != 'f') return fail_type<T>(c, w);
    return read_bool(c, v);
  } else if constexpr (std::is_same_v<T, double>) {
    if (b != '-' && (b < '0' || b > '9')) return fail_type<T>(c, w);
    JsonNumber n;
    if (!read_number(c, n)) return false;
    if (number_to_double(n.token, v)) return true;
    return fail(c, fill(lang_text("numero troppo grande per un float in {}",
                                  "number too large for a float in {}"),
                        place(w)));
  } else if constexpr (std::is_integral_v<T>) {
    if (b != '-' && (b < '0' || b > '9')) return fail_type<T>(c, w);
    return read_integer(c, v, w);
  } else if constexpr (std::is_same_v<T, Pair>) {
    if (b != '[') return fail_type<T>(c, w);
    return read_pair(c, v, w);
  } else if constexpr (std::is_same_v<T, Counters>) {
    if (b != '{') return fail_type<T>(c, w);
    CounterMap read;
    if (!read_counters(c, read, w)) return false;
    v = Counters(std::move(read));
    return true;
  } else if constexpr (std::is_same_v<T, CounterMap>) {
    if (b != '{') return fail_type<T>(c, w);
    return read_counters(c, v, w);
  } else if constexpr (is_vector<T>::value) {
    if (b != '[') return fail_type<T>(c, w);
    return read_list(c, v, w);
  } else if constexpr (is_record_list<T>::value) {
    if (b != '[') return fail_type<T>(c, w);
    return read_record_list(c, v, w);
  } else {
    return read_record(c, v, w);
  }
}

template <class T>
Result<T> finish(JsonCursor& c, T& v, const Where& w) {
  if (!read_value(c, v, w)) return Err(c.error);
  return std::move(v);
}

template <class R, class Holder>
Result<std::vector<R>> list_of(JsonCursor& c, std::string_view key) {
  std::vector<R> v;
  return finish(c, v, Where{Holder::kName, key});
}

template <class R, class Holder>
Result<R> one(JsonCursor& c, std::string_view key) {
  R r;
  return finish(c, r, Where{Holder::kName, key});
}

}  // namespace

uint64_t stated_format(std::string_view text) {
  JsonCursor c;
  c.text = text;
  skip_ws(c);
  std::string_view key;
  JsonNumber n;
  uint64_t v = 0;
  if (peek(c) != '{' || !open_bracket(c) || next_item(c, '}', true) != Next::item ||
      !read_key(c, key) || key != "version")
    return 0;
  skip_ws(c);
  if (!read_number(c, n) || number_to_int(n, v) != IntRead::ok) return 0;
  return v;
}

std::string newer_format_reason(uint64_t found) {
  const std::string theirs = std::to_string(found), ours = std::to_string(kFileFormat);
  return fill(lang_text("scritto nel formato {} da una versione più recente di Zelbo, questo "
                        "programma legge fino al formato {}: usa la versione più recente",
                        "written in format {} by a newer version of Zelbo, this program reads "
                        "up to format {}: use the newer version"),
              theirs, ours);
}

Result<State> read_state(std::string_view text) {
  if (const uint64_t format = stated_format(text); format > kFileFormat)
    return Err(newer_format_reason(format));
  JsonCursor c;
  c.text = text;
  skip_ws(c);
  if (c.pos == text.size()) {
    fail(c, lang_text("il file e' vuoto", "the file is empty"));
    return Err(c.error);
  }
  if (text.substr(c.pos, 3) == "\xEF\xBB\xBF") {
    fail(c, lang_text("il file inizia con un byte-order mark",
                      "the file starts with a byte-order mark"));
    return Err(c.error);
  }
  State s;
  if (!read_value(c, s, Where{State::kName, {}})) return Err(c.error);
  skip_ws(c);
  if (c.pos != text.size()) {
    fail(c, lang_text("testo dopo la fine del documento", "text after the end of the document"));
    return Err(c.error);
  }
  if (s.version > kFileFormat) return Err(newer_format_reason(s.version));
  return s;
}

Result<std::vector<Company>> read_company_list(JsonCursor& c) {
  return list_of<Company, State>(c, "companies");
}
Result<Bp> read_bp(JsonCursor& c) { return one<Bp, State>(c, "bps"); }
Result<std::vector<Line>> read_line_list(JsonCursor& c) { return list_of<Line, JDoc>(c, "lines"); }
Result<Line> read_line(JsonCursor& c) { return one<Line, JDoc>(c, "lines"); }

Result<std::vector<Order>> read_order_list(JsonCursor& c) {
  return list_of<Order, State>(c, "orders");
}

namespace {

template <class T>
bool apply_list_change(JsonCursor& c, RecordList<T>& list, const Where& w) {
  if (!open_bracket(c)) return false;
  uint64_t head[2] = {0, 0};
  for (uint64_t& v : head) {
    Next next = next_item(c, ']', &v == head);
    if (next != Next::item) return next == Next::failed ? false : fail(c, "short list change");
    if (!read_value(c, v, w)) return false;
  }
  list.drop_front(head[0]);
  if (list.size() > head[1]) list.resize(head[1]);
  for (;;) {
    Next next = next_item(c, ']', false);
    if (next == Next::failed) return false;
    if (next == Next::end) break;
    uint64_t index = 0;
    if (!read_value(c, index, w)) return false;
    if (next_item(c, ']', false) != Next::item) return fail(c, "list change without its item");
    T item{};
    if (!read_value(c, item, w)) return false;
    if (index < list.size()) {
      list.mut(index) = std::move(item);
    } else if (index == list.size()) {
      list.push_back(std::move(item));
    } else {
      return fail(c, "list change past the end of the list");
    }
  }
  if (list.size() != head[1]) return fail(c, "list change of the wrong size");
  return true;
}

// [{key: value, ...}]: the counters that are new or moved, the others staying as they are.
bool apply_counters_change(JsonCursor& c, Counters& counters, const Where& w) {
  if (!open_bracket(c)) return false;
  if (next_item(c, ']', true) != Next::item) return fail(c, "counters change without counters");
  CounterMap moved;
  if (!read_value(c, moved, w)) return false;
  if (next_item(c, ']', false) != Next::end) return fail(c, "counters change of more than one map");
  for (auto& [key, value] : moved) counters[key] = value;
  return true;
}

}  // namespace

Result<void> apply_change_json(State& s, std::string_view text) {
  JsonCursor c;
  c.text = text;
  skip_ws(c);
  if (peek(c) != '{' || !open_bracket(c)) {
    fail(c, "a change is an object");
    return Err(c.error);
  }
  const auto& keys = record_keys<State>();
  for (bool first = true;; first = false) {
    Next next = next_item(c, '}', first);
    if (next == Next::failed) return Err(c.error);
    if (next == Next::end) break;
    std::string_view key;
    if (!read_key(c, key)) return Err(c.error);
    size_t index = find_key(keys, key, 0);
    if (index == keys.size()) {
      fail(c, "unknown member in a change");
      return Err(c.error);
    }
    bool ok = false;
    size_t k = 0;
    State::fields(s, [&](std::string_view name, auto& field) {
      if (k++ != index) return;
      using F = std::decay_t<decltype(field)>;
      skip_ws(c);
      if constexpr (is_record_list<F>::value) {
        ok = peek(c) == '[' ? apply_list_change(c, field, Where{State::kName, name})
                            : fail_type<F>(c, Where{State::kName, name});
      } else if constexpr (std::is_same_v<F, Counters>) {
        ok = peek(c) == '[' ? apply_counters_change(c, field, Where{State::kName, name})
                            : read_value(c, field, Where{State::kName, name});
      } else {
        ok = read_value(c, field, Where{State::kName, name});
      }
    });
    if (!ok) return Err(c.error);
  }
  skip_ws(c);
  if (c.pos != text.size()) {
    fail(c, lang_text("testo dopo la fine del documento", "text after the end of the document"));
    return Err(c.error);
  }
  return {};
}
