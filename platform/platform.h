// The operating-system layer. Everything the system asks of the operating system goes through
// these few functions, so that nothing else includes an OS header and a second implementation
// (Windows) can sit beside the POSIX one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Whole seconds since 1970-01-01T00:00:00 UTC.
int64_t now_unix_seconds();

// Fills `buf` from the operating system's secure random source; false when it cannot.
bool secure_random(void* buf, size_t len);

// The folder holding the running executable, without a trailing separator.
std::string executable_dir();

}  // namespace platform
