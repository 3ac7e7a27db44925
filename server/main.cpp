#include <cstdio>

#include "server/version.h"

int main() {
  std::printf("Zelbo %s\n", APP_VERSION);
  return 0;
}
