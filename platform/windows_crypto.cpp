// The hashes on Windows, from the system's own provider (CNG): nothing to ship beside the program.
// The algorithm handles are opened once and shared; CNG allows that across threads.
#include "platform/crypto.h"
#include "platform/win32.h"
// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace platform {

namespace {

BCRYPT_ALG_HANDLE algorithm(bool hmac) {
  static BCRYPT_ALG_HANDLE plain = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
               ? h
               : nullptr;
  }();
  static BCRYPT_ALG_HANDLE keyed = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                      BCRYPT_ALG_HANDLE_HMAC_FLAG))
               ? h
               : nullptr;
  }();
  return hmac ? keyed : plain;
}

// CNG takes no null pointer, even for no bytes.
PUCHAR bytes(std::string_view s) {
  static char none = 0;
  return reinterpret_cast<PUCHAR>(s.empty() ? &none : const_cast<char*>(s.data()));
}

bool digest(bool hmac, std::string_view key, std::string_view data,
            unsigned char out[kSha256Bytes]) {
  BCRYPT_ALG_HANDLE alg = algorithm(hmac);
  if (!alg) return false;
  BCRYPT_HASH_HANDLE h = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(alg, &h, nullptr, 0, hmac ? bytes(key) : nullptr,
                                       hmac ? static_cast<ULONG>(key.size()) : 0, 0)))
    return false;
  bool ok = true;
  // BCryptHashData takes at most 4 GiB a call.
  while (ok && !data.empty()) {
    size_t n = data.size() > (1u << 30) ? (1u << 30) : data.size();
    ok = BCRYPT_SUCCESS(BCryptHashData(h, bytes(data.substr(0, n)), static_cast<ULONG>(n), 0));
    data.remove_prefix(n);
  }
  ok = ok && BCRYPT_SUCCESS(BCryptFinishHash(h, out, kSha256Bytes, 0));
  BCryptDestroyHash(h);
  return ok;
}

}  // namespace

bool sha256(std::string_view data, unsigned char out[kSha256Bytes]) {
  return digest(false, {}, data, out);
}

bool hmac_sha256(std::string_view key, std::string_view data, unsigned char out[kSha256Bytes]) {
  return digest(true, key, data, out);
}

bool pbkdf2_sha256(std::string_view password, std::string_view salt, unsigned iterations,
                   unsigned char* out, size_t out_len) {
  BCRYPT_ALG_HANDLE alg = algorithm(true);
  return alg &&
         BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(
             alg, bytes(password), static_cast<ULONG>(password.size()), bytes(salt),
             static_cast<ULONG>(salt.size()), iterations, out, static_cast<ULONG>(out_len), 0));
}

}  // namespace platform
