// One program per data folder, through the real program: a second one started on a folder that
// a running program holds sends the user to that one and ends, having touched nothing of the
// folder; a program that has ended, even killed, holds nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "http/api_server.h"
#include "platform/platform.h"
#include "server/instance.h"

namespace {

using harness::Server;
using namespace std::chrono_literals;

using harness::kQuietStart;

// The first program, holding the data folder in `dir` with a client 100 in it.
std::unique_ptr<Server> first_program(const TempDir& dir) {
  data_folder::place_client(dir.path);
  return std::make_unique<Server>(dir.path, kQuietStart);
}

TEST(OneProgramPerFolder, ASecondProgramNamesTheFirstsAddressAndLeavesTheFolderAlone) {
  TempDir dir;
  auto first = first_program(dir);
  const uint16_t port = first->port();
  ASSERT_NE(port, 0) << first->output();
  // What a start clears away: a save its crash interrupted and the program an update replaced.
  spill(dir.file("data/client-100.tmp"), "half a save");
  spill(dir.file("Zelbo.old"), "the last version");
  const std::string client = slurp(dir.file("data/client-100.json"));

  {
    Server second(dir.path, kQuietStart);
    EXPECT_EQ(second.wait_exit(), 0) << second.output() << second.errors();
    const std::string address = "http://localhost:" + std::to_string(port) + "/app/";
    // What it printed may still be on its way through the pipe after it has ended.
    second.wait_for("Zelbo is already running: " + address + "\n");
    EXPECT_EQ(second.output(), "\n  Zelbo è già in esecuzione: " + address +
                                   "\n  Zelbo is already running: " + address + "\n");
  }
  EXPECT_EQ(slurp(dir.file("data/client-100.tmp")), "half a save");
  EXPECT_EQ(slurp(dir.file("Zelbo.old")), "the last version");
  EXPECT_EQ(slurp(dir.file("data/client-100.json")), client);
  EXPECT_EQ(harness::request(port, "GET", "/api/ping").status, 200);

  first->stop();  // killed: the system lets go of the folder for it
  Server third(dir.path, kQuietStart);
  ASSERT_NE(third.port(), 0) << third.output();
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/client-100.tmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.old")));
  EXPECT_EQ(harness::request(third.port(), "GET", "/api/ping").status, 200);
}

// A second double-click, without --no-browser, shows the user the program that already runs.
TEST(OneProgramPerFolder, ASecondProgramOpensTheBrowserAtTheFirstsAddress) {
  TempDir dir;
  auto first = first_program(dir);
  const uint16_t port = first->port();
  ASSERT_NE(port, 0) << first->output();
  // The browser the program starts, in its place: it notes the address it was given.
  std::filesystem::create_directories(dir.path / "bin");
  const std::string opener = dir.file("bin/xdg-open");
  spill(opener,
        "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/opened.tmp\"\n"
        "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  harness::Launch with_opener;
  with_opener.launcher = {"env", "PATH=" + dir.file("bin") + ":" + (path ? path : "")};

  Server second(dir.path, {"--no-update", "--port", "0"}, with_opener);
  EXPECT_EQ(second.wait_exit(), 0) << second.output() << second.errors();
  // The browser runs on after the program that started it has ended.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       !std::filesystem::exists(dir.file("bin/opened")) &&
       std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(slurp(dir.file("bin/opened")), "http://localhost:" + std::to_string(port) + "/app/\n");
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

// The lock holds whatever becomes of its file: with the file deleted while the first program runs,
// a second one is still sent away, and the first goes on alone.
TEST(OneProgramPerFolder, ADeletedLockFileStillHoldsTheFolder) {
  TempDir dir;
  auto first = first_program(dir);
  const uint16_t port = first->port();
  ASSERT_NE(port, 0) << first->output();
  std::filesystem::remove(dir.file("data/zelbo.lock"));
  Server second(dir.path, kQuietStart);
  EXPECT_EQ(second.wait_exit(), 0) << second.output() << second.errors();
  second.wait_for("Zelbo is already running with the data in: ");
  EXPECT_NE(second.output().find("Zelbo is already running with the data in: "), std::string::npos)
      << second.output();
  EXPECT_EQ(second.output().find("Indirizzo:"), std::string::npos) << second.output();
  EXPECT_EQ(harness::request(port, "GET", "/api/ping").status, 200);
}

// Another program holding the lock file (a backup or sync tool keeps it open), with the address of
// a Zelbo that ran before still in it: nothing answers there, so the start says that another
// program holds the file, not that Zelbo runs, and ends as a failure with the folder untouched.
TEST(OneProgramPerFolder, ALockHeldByAnotherProgramIsToldFromARunningZelbo) {
  TempDir dir;
  data_folder::place_client(dir.path);
  const std::string client = slurp(dir.file("data/client-100.json"));
  const uint16_t port = harness::unused_port();
  ASSERT_NE(port, 0);
  const std::string lock = dir.file("data/zelbo.lock");
  platform::File held;
  ASSERT_EQ(platform::hold_file(lock, &held, nullptr), platform::Hold::taken);
  ASSERT_TRUE(platform::write_all(held, lock_file_text(port), nullptr));
  Server refused(dir.path, kQuietStart);
  EXPECT_EQ(refused.wait_exit(), 1) << refused.output() << refused.errors();
  for (const std::string& said : {"Zelbo non parte: " + lock + " è tenuto da un altro programma",
                                  "Zelbo does not start: " + lock +
                                      " is held by another program (a backup or sync tool?), "
                                      "and no Zelbo answers at http://localhost:" +
                                      std::to_string(port) + "/app/"})
    EXPECT_TRUE(refused.wait_for_error(said)) << refused.errors();
  EXPECT_EQ(refused.output().find("already running"), std::string::npos) << refused.output();
  EXPECT_EQ(slurp(dir.file("data/client-100.json")), client);
  platform::close_file(held, nullptr);
}

// A lock that cannot be taken at all (a folder of its name) refuses the start with a message in
// both languages, rather than running without it: a second program would not see the first.
TEST(OneProgramPerFolder, ALockThatCannotBeTakenRefusesTheStart) {
  TempDir dir;
  data_folder::place_client(dir.path);
  std::filesystem::create_directories(dir.path / "data" / "zelbo.lock");
  const std::string client = slurp(dir.file("data/client-100.json"));
  Server refused(dir.path, kQuietStart);
  EXPECT_EQ(refused.wait_exit(), 1) << refused.output() << refused.errors();
  const std::string lock = dir.file("data/zelbo.lock");
  for (const std::string& said : {"Zelbo non parte: non può bloccare " + lock,
                                  "Zelbo does not start: it cannot lock " + lock})
    EXPECT_TRUE(refused.wait_for_error(said)) << refused.errors();
  EXPECT_EQ(refused.output().find("Indirizzo:"), std::string::npos) << refused.output();
  EXPECT_EQ(slurp(dir.file("data/client-100.json")), client);
  EXPECT_FALSE(std::filesystem::exists(dir.file("data/client-100.log")));
}

}  // namespace
