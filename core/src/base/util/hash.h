// The 64-bit FNV-1a hash of this system. Its offset basis is our own, not the published one, and
// it is fixed for good: the simulation's generator seed and the simulated partners' VAT numbers
// come from it, so changing it would change the contents of every simulated client. The clients'
// CSRF tokens and the message IDs of the SOAP confirmations use it too.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint64_t kFnvOffsetBasis = 0x5a31b0c4e9d27f63ULL;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

constexpr uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = kFnvOffsetBasis;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return h;
}
