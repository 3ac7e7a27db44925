// Hard kills of the real program at random moments (support/kill_rounds.h).
#include <gtest/gtest.h>

#include "support/kill_rounds.h"
#include "support/temp_dir.h"

namespace {

TEST(CrashSafety, HardKillsLoseNoAcknowledgedPostingAndGiveNoNumberTwice) {
  TempDir dir;
  kill_rounds::run(dir.path, {});
}

}  // namespace
