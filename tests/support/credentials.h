// Basic credentials as a client sends them, encoded with OpenSSL so that the encoder is not the
// decoder under test.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

#include "util/password.h"

namespace credentials {

inline std::string base64(std::string_view plain) {
  std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// The value of an "authorization" header.
inline std::string basic(std::string_view user, std::string_view password) {
  return "Basic " + base64(std::string(user) + ":" + std::string(password));
}

// An "Authorization" line of a request's header section, by default with the password that client
// creation gives every user.
inline std::string login(std::string_view user, std::string_view password = kInitialPassword) {
  return "Authorization: " + basic(user, password) + "\r\n";
}

}  // namespace credentials
