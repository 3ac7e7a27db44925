// SHA-256 and what is built on it, from the system's own provider where it has one: CNG on
// Windows; libcrypto on Linux, which has none. Pure functions, so not in the replaceable table:
// a test has no fault to inject into a hash. Each is false only when the provider fails.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr size_t kSha256Bytes = 32;

bool sha256(std::string_view data, unsigned char out[kSha256Bytes]);
bool hmac_sha256(std::string_view key, std::string_view data, unsigned char out[kSha256Bytes]);
// PBKDF2 with HMAC-SHA-256, `out_len` bytes of key from `password` and `salt`.
bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                   unsigned char* out, size_t out_len);

}  // namespace platform
