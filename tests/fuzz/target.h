// Every fuzz target lives in one program, which the build compiles as one unit, rather than one
// program each: each file registers its entry under the name of its file, and the environment
// variable ZELBO_FUZZ_TARGET picks the target a run drives (scripts/fuzz.sh runs them all).
#pragma once

#include <cstddef>
#include <cstdint>

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

// Registers `entry` as the target `name`; true, for the static initializer that calls it.
bool add_fuzz_target(const char* name, FuzzEntry entry);

// Defines the entry of the target `name`, whose body follows as a function body over `data` and
// `size`, and registers it when the program starts.
#define ZELBO_FUZZ_TARGET(name)                                 \
  static int fuzz_##name(const uint8_t* data, size_t size);     \
  [[maybe_unused]] static const bool fuzz_##name##_registered = \
      add_fuzz_target(#name, fuzz_##name);                      \
  static int fuzz_##name(const uint8_t* data, size_t size)
