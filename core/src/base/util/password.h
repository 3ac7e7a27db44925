// Stored passwords: PBKDF2-HMAC-SHA256 with a random salt, kept in the one text field of a user as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". A value not in that form is a password in
// the clear, as client creation and SU01 set it and older files hold it.
#pragma once

#include <string>
#include <string_view>

inline constexpr unsigned kPasswordIterations = 100000;

// The initial password of the seeded users and of a user that SU01 creates without one; the one
// place the setting stands. The console banner and the service directory show it to the user;
// nothing else may write it in the clear.
inline constexpr std::string_view kInitialPassword = "Quartio6";

bool is_sealed_password(std::string_view stored);

// The stored form of `clear` with a fresh 16-byte salt; empty only when no random bytes or no
// derivation could be had.
std::string seal_password(std::string_view clear);

// Whether `given` is the password that `stored` holds, sealed or clear, byte for byte; compares in
// constant time. A password holding a NUL byte is never one: SU01 sets none.
bool verify_password(std::string_view stored, std::string_view given);

// Equal texts, compared without an early exit so the time taken tells nothing of where a guess
// went wrong (the length is no secret worth hiding). For passwords and tokens.
bool secrets_equal(std::string_view a, std::string_view b);
