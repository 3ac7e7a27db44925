// A one-pass cursor over a JSON text, for readers that know the shape they expect and fill their
// own records straight from the bytes: no document tree is built.
//
// Every function that can fail returns false and leaves the first failure's message, with its
// line and column, in `error`; the caller stops at once and hands the message up. A string comes
// back as a view into the text when it holds no escape, else into `scratch`, so it is valid only
// until the next string is read. Numbers come back as their raw token, checked against the JSON
// grammar, so each reader converts them with std::from_chars to exactly the type it needs.
//
// Arrays and objects that a reader opens draw on a nesting allowance; a value that is skipped
// unread is walked without recursion, with its own stack of open brackets, and draws on nothing.
// Only space, tab, line feed and carriage return are whitespace; a byte-order mark is not.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

inline constexpr int kNestingAllowance = 128;

struct JsonCursor {
  std::string_view text;
  size_t pos = 0;
  int allowance = kNestingAllowance;
  std::string error;
  std::string scratch;     // a decoded string that held escapes
  std::string skip_stack;  // the brackets open inside a value being skipped
  // Buffers a reader keeps from one list to the next of the same kind, one slot per kind, owned by
  // the reading call that owns the cursor: never by the thread, whose storage the Windows runtime
  // frees wrongly at a thread's end when it holds objects with destructors.
  std::vector<std::shared_ptr<void>> spares;
};

struct JsonNumber {
  std::string_view token;
  bool integer = false;  // written without fraction and exponent
};

inline void skip_ws(JsonCursor& c) {
  while (c.pos < c.text.size()) {
    char b = c.text[c.pos];
    if (b != ' ' && b != '\n' && b != '\r' && b != '\t') return;
    ++c.pos;
  }
}

// The next byte, or -1 at the end of the text.
inline int peek(const JsonCursor& c) {
  return c.pos < c.text.size() ? static_cast<unsigned char>(c.text[c.pos]) : -1;
}

// Records `message` followed by the position, unless a failure is already recorded.
bool fail(JsonCursor& c, std::string_view message);
// Records `message` exactly as given.
bool fail_plain(JsonCursor& c, std::string message);
// A JSON syntax failure, in the thread's language.
bool fail_syntax(JsonCursor& c, std::string_view it, std::string_view en);

bool read_string(JsonCursor& c, std::string_view& out);
bool read_number(JsonCursor& c, JsonNumber& out);
bool read_bool(JsonCursor& c, bool& out);
bool skip_value(JsonCursor& c);

// Consumes the '[' or '{' under the cursor, drawing one unit of the allowance.
bool open_bracket(JsonCursor& c);

enum class Next { item, end, failed };
// Before each element of an array or member of an object that open_bracket opened: skips the
// comma that separates it from the one before (`first` false), or consumes `close`, gives the
// unit of allowance back and returns Next::end.
Next next_item(JsonCursor& c, char close, bool first);

// Reads an object member's key and the colon after it.
bool read_key(JsonCursor& c, std::string_view& key);

// A token that read_number gave, converted to double; false only when it is too large for one. A
// number too small for a double becomes the nearest one, a zero of its sign.
bool number_to_double(std::string_view token, double& out);

enum class IntRead { ok, not_integer, out_of_range };
template <class T>
IntRead number_to_int(const JsonNumber& n, T& out) {
  static_assert(std::is_integral_v<T>);
  if (!n.integer) return IntRead::not_integer;
  std::string_view t = n.token;
  if constexpr (std::is_unsigned_v<T>) {
    // The grammar allows no leading zeros, so "-0" is the one negative spelling of a valid value.
    if (t == "-0") {
      out = 0;
      return IntRead::ok;
    }
  }
  T v{};
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return IntRead::out_of_range;
  out = v;
  return IntRead::ok;
}
