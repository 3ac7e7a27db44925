// The text forms of JSON strings and numbers, shared by the client file and every free-form JSON
// reply, so that both write a value the same way.
//
// Strings: byte for byte between quotes; only the quote, the backslash and bytes below 0x20 are
// escaped (\b \t \n \f \r, else \u00xx in lower case). Numbers: the shortest digits that read
// back exactly, plain for a decimal exponent from -5 to 15 (always with a fraction, 100.0) and
// scientific otherwise (1e+16, 1.5e-7); null for NaN and the infinities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

void append_json_string(std::string& out, std::string_view s);
void append_json_number(std::string& out, double v);
void append_json_int(std::string& out, int64_t v);
void append_json_uint(std::string& out, uint64_t v);

std::string json_number_text(double v);

// The same forms written at `p`, for a writer that makes room once for many values: each returns
// the end of what it wrote, which is never more than the room named beside it.
inline constexpr size_t kJsonNumberRoom = 32;  // numbers and integers alike
char* put_json_number(char* p, double v);
char* put_json_int(char* p, int64_t v);
char* put_json_uint(char* p, uint64_t v);
// Every byte escaped in the longest form, \u00xx, and the two quotes.
inline size_t json_string_room(std::string_view s) { return 6 * s.size() + 2; }
inline char* put_json_string(char* p, std::string_view s);
// The general form, which escapes byte by byte.
char* put_escaped_json_string(char* p, std::string_view s);

// The form of a text that needs no escape, which most texts are; false leaves `p` untouched.
// Inline, as the client file writes one per field: a short text is tested and copied in a few
// overlapping word-sized moves.
inline bool put_plain_json_string(char*& p, std::string_view s);

namespace json_out_detail {

// Whether any of the eight bytes of `x` is escaped: below 0x20, a quote or a backslash. Each test
// is exact for every byte, UTF-8's high bytes included (their top bit keeps them out).
[[gnu::always_inline]] inline bool any_escaped(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t quote = x ^ (kOnes * '"'), backslash = x ^ (kOnes * '\\');
  uint64_t below = (x - kOnes * 0x20) & ~x;
  uint64_t hits = below | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash);
  return (hits & kHigh) != 0;
}

inline uint64_t load8(const char* q) {
  uint64_t x;
  std::memcpy(&x, q, 8);
  return x;
}

inline uint32_t load4(const char* q) {
  uint32_t x;
  std::memcpy(&x, q, 4);
  return x;
}

}  // namespace json_out_detail

[[gnu::always_inline]] inline bool put_plain_json_string(char*& p, std::string_view s) {
  using namespace json_out_detail;
  const char* q = s.data();
  size_t n = s.size();
  char* d = p + 1;
  if (n >= 8) {
    // Blocks of eight, the last one overlapping the one before it.
    for (size_t i = 0; i + 8 < n; i += 8)
      if (any_escaped(load8(q + i))) return false;
    if (any_escaped(load8(q + n - 8))) return false;
    if (n <= 16) {
      uint64_t head = load8(q), tail = load8(q + n - 8);
      std::memcpy(d, &head, 8);
      std::memcpy(d + n - 8, &tail, 8);
    } else {
      std::memcpy(d, q, n);
    }
  } else if (n >= 4) {
    uint32_t head = load4(q), tail = load4(q + n - 4);
    if (any_escaped(head | uint64_t{tail} << 32)) return false;
    std::memcpy(d, &head, 4);
    std::memcpy(d + n - 4, &tail, 4);
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last cover them all.
    char a = q[0], b = q[n / 2], c = q[n - 1];
    uint64_t x = 0x4141414141414141ull;  // padded with a byte that needs no escape
    x = (x & ~uint64_t{0xffffff}) | uint64_t{static_cast<unsigned char>(a)} |
        uint64_t{static_cast<unsigned char>(b)} << 8 |
        uint64_t{static_cast<unsigned char>(c)} << 16;
    if (any_escaped(x)) return false;
    d[0] = a;
    d[n / 2] = b;
    d[n - 1] = c;
  }
  p[0] = '"';
  d[n] = '"';
  p = d + n + 1;
  return true;
}

[[gnu::always_inline]] inline char* put_json_string(char* p, std::string_view s) {
  if (put_plain_json_string(p, s)) return p;
  return put_escaped_json_string(p, s);
}
