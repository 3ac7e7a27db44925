// One program per data folder, through the real program: a second one started on a folder that
// a running program holds sends the user to that one and ends, having touched nothing of the
// folder; a program that has ended, even killed, holds nothing.
#include <gtest/gtest.h>

#include "http/api_server.h"

namespace {

using harness::Server;

using harness::kQuietStart;

TEST(OneProgramPerFolder, ASecondProgramNamesTheFirstsAddressAndLeavesTheFolderAlone) {
  TempDir dir;
  data_folder::place_client(dir.path);
  Server first(dir.path, kQuietStart);
  const uint16_t port = first.port();
  ASSERT_NE(port, 0) << first.output();
  // What a start clears away: a save its crash interrupted and the program an update replaced.
  spill(dir.file("data/client-100.tmp"), "half a save");
  spill(dir.file("Zelbo.old"), "the last version");
  const std::string client = slurp(dir.file("data/client-100.json"));

  {
    Server second(dir.path, kQuietStart);
    EXPECT_EQ(second.wait_exit(), 0) << second.output() << second.errors();
    EXPECT_EQ(second.output(),
              "\n  Zelbo è già in esecuzione / Zelbo is already running: "
              "http://localhost:" +
                  std::to_string(port) + "/app/\n");
  }
  EXPECT_EQ(slurp(dir.file("data/client-100.tmp")), "half a save");
  EXPECT_EQ(slurp(dir.file("Zelbo.old")), "the last version");
  EXPECT_EQ(slurp(dir.file("data/client-100.json")), client);
  EXPECT_EQ(harness::request(port, "GET", "/api/ping").status, 200);

  first.stop();  // killed: the system lets go of the folder for it
  Server third(dir.path, kQuietStart);
  ASSERT_NE(third.port(), 0) << third.output();
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/client-100.tmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.old")));
  EXPECT_EQ(harness::request(third.port(), "GET", "/api/ping").status, 200);
}

// A copy of the program elsewhere has a data folder of its own and runs beside the first.
TEST(OneProgramPerFolder, AProgramWithAFolderOfItsOwnRunsBesideTheFirst) {
  TempDir one, other;
  data_folder::place_client(one.path);
  data_folder::place_client(other.path);
  Server first(one.path, kQuietStart);
  Server second(other.path, kQuietStart);
  ASSERT_NE(first.port(), 0) << first.output();
  ASSERT_NE(second.port(), 0) << second.output();
  EXPECT_NE(first.port(), second.port());
  EXPECT_EQ(harness::request(second.port(), "GET", "/api/ping").status, 200);
  EXPECT_EQ(harness::request(first.port(), "GET", "/api/ping").status, 200);
}

}  // namespace
