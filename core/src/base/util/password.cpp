// The stored form carries its own iteration count, so a later stronger setting still verifies
// passwords sealed before; comparisons run in constant time.
#include "util/password.h"

#include <charconv>
#include <vector>

#include "platform/crypto.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Far above what the seal writes, so a hand-edited value cannot make one login take minutes.
constexpr unsigned kMaxIterations = 10000000;

std::string to_hex(const unsigned char* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

bool from_hex(std::string_view s, std::vector<unsigned char>& out) {
  if (s.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
    if (ec != std::errc() || p != s.data() + i + 2) return false;
    out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

struct Sealed {
  unsigned iterations = 0;
  std::vector<unsigned char> salt, hash;
};

bool parse_sealed(std::string_view s, Sealed& out) {
  if (s.substr(0, kScheme.size()) != kScheme) return false;
  s.remove_prefix(kScheme.size());
  size_t a = s.find('$');
  if (a == std::string_view::npos) return false;
  size_t b = s.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  std::string_view iter = s.substr(0, a);
  auto [p, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), out.iterations);
  if (ec != std::errc() || p != iter.data() + iter.size() || out.iterations == 0 ||
      out.iterations > kMaxIterations)
    return false;
  return from_hex(s.substr(a + 1, b - a - 1), out.salt) && !out.salt.empty() &&
         from_hex(s.substr(b + 1), out.hash) && out.hash.size() == kHashBytes;
}

bool derive(std::string_view pwd, const unsigned char* salt, size_t salt_len, unsigned iterations,
            unsigned char* out) {
  return platform::pbkdf2_sha256(pwd,
                                 std::string_view(reinterpret_cast<const char*>(salt), salt_len),
                                 iterations, out, kHashBytes);
}

// Every byte is looked at whatever the earlier ones were; the volatile keeps the compiler from
// ending the loop at the first difference.
bool same_bytes(const void* a, const void* b, size_t n) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  volatile unsigned char diff = 0;
  for (size_t i = 0; i < n; ++i) diff = static_cast<unsigned char>(diff | (p[i] ^ q[i]));
  return diff == 0;
}

}  // namespace

bool is_sealed_password(std::string_view stored) {
  Sealed s;
  return parse_sealed(stored, s);
}

std::string seal_password(std::string_view clear) {
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  if (!platform::secure_random(salt, sizeof salt)) return {};
  if (!derive(clear, salt, sizeof salt, kPasswordIterations, hash)) return {};
  return std::string(kScheme) + std::to_string(kPasswordIterations) + "$" +
         to_hex(salt, sizeof salt) + "$" + to_hex(hash, sizeof hash);
}

bool verify_password(std::string_view stored, std::string_view given) {
  // HMAC pads a key shorter than its block with zero bytes, so a password followed by NUL bytes
  // derives the very hash of the password without them. No password may hold a NUL byte, and a
  // given one that does never verifies, whatever form the stored one has.
  if (given.find('\0') != std::string_view::npos) return false;
  Sealed s;
  if (parse_sealed(stored, s)) {
    unsigned char hash[kHashBytes];
    if (!derive(given, s.salt.data(), s.salt.size(), s.iterations, hash)) return false;
    return same_bytes(hash, s.hash.data(), kHashBytes);
  }
  return secrets_equal(stored, given);
}

bool secrets_equal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && same_bytes(a.data(), b.data(), a.size());
}
