// The hashes on Linux, from libcrypto: the kernel offers random bytes but no hashing of its own.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/crypto.h"

namespace platform {

// Each hash is one self-contained libcrypto call that writes into the caller's buffer; true means
// the call succeeded and, for the two fixed-size digests, that it reported exactly kSha256Bytes
// written.
bool sha256(std::string_view data, unsigned char out[kSha256Bytes]) {
  unsigned len = 0;
  return EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr) == 1 &&
         len == kSha256Bytes;
}

bool hmac_sha256(std::string_view key, std::string_view data, unsigned char out[kSha256Bytes]) {
  unsigned len = 0;
  // HMAC returns a pointer to the digest, not a status, so null is its failure.
  return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out,
              &len) != nullptr &&
         len == kSha256Bytes;
}

bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                   unsigned char* out, size_t out_len) {
  // The caller picks out_len, so no written length comes back to compare. Each started 32-byte
  // block costs a full run of the iterations: 40 bytes take two.
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>(salt.data()),
                           static_cast<int>(salt.size()), static_cast<int>(iterations),
                           EVP_sha256(), static_cast<int>(out_len), out) == 1;
}

}  // namespace platform
