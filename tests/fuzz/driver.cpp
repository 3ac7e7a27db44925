// libFuzzer's two entry points for the program of all targets: the chosen target's entry takes
// every input. ZELBO_FUZZ_TARGET=list prints the names, one a line; without a known name the
// program says which there are and stops before fuzzing anything.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "target.h"

namespace {

std::map<std::string, FuzzEntry>& targets() {
  static std::map<std::string, FuzzEntry> all;
  return all;
}

FuzzEntry chosen = nullptr;

}  // namespace

bool add_fuzz_target(const char* name, FuzzEntry entry) {
  targets()[name] = entry;
  return true;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("ZELBO_FUZZ_TARGET");
  const std::string wanted = name ? name : "";
  if (wanted == "list") {
    for (const auto& [n, entry] : targets()) std::printf("%s\n", n.c_str());
    std::exit(0);
  }
  auto it = targets().find(wanted);
  if (it == targets().end()) {
    std::fprintf(stderr, "fuzz: ZELBO_FUZZ_TARGET must name one of:");
    for (const auto& [n, entry] : targets()) std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
    std::exit(2);
  }
  chosen = it->second;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return chosen(data, size);
}
