// The real program checking the stand-in update address and replacing itself with the program it
// publishes. The program runs in a process group of its own, so the restarted program, which
// is not our child, ends with the test; its console goes to files, which both programs share.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/download.h"
#include "support/data_folder.h"
#include "support/harness.h"
#include "support/update_server.h"

namespace {

using namespace std::chrono_literals;
using update_test::UpdateServer;

class Program {
 public:
  Program(const TempDir& dir, std::vector<std::string> args) : dir_(dir) {
    std::string exe = dir.file("Zelbo");
    std::filesystem::copy_file(ZELBO_BINARY, exe);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, dir.file("out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, dir.file("err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv{exe.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &fa, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Program() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    if (!exited_) waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  std::string out() const { return slurp(dir_.file("out.txt")); }
  std::string err() const { return slurp(dir_.file("err.txt")); }
  // Waits until standard output holds `text` `times` times.
  bool wait_out(const std::string& text, int times = 1) {
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
      std::string o = out();
      int seen = 0;
      for (size_t at = o.find(text); at != std::string::npos; at = o.find(text, at + 1)) ++seen;
      if (seen >= times) return true;
    }
    return false;
  }
  uint16_t port() {
    if (!wait_out("/app/\n")) return 0;
    std::string o = out();
    return static_cast<uint16_t>(std::stoi(o.substr(o.find("http://localhost:") + 17)));
  }
  // The exit code once the first program has ended, -1 if it is still running after 30 s.
  int wait_exit() {
    for (int i = 0; i < 1500; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

 private:
  const TempDir& dir_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

nlohmann::json update_status(uint16_t port) {
  harness::Reply r = harness::request(port, "GET", "/api/update");
  return nlohmann::json::parse(r.body, nullptr, false);
}

// Polls the status until `done` holds for it; the last status seen.
template <class F>
nlohmann::json wait_status(uint16_t port, F done) {
  nlohmann::json s;
  for (int i = 0; i < 500; ++i, std::this_thread::sleep_for(20ms))
    if (done(s = update_status(port))) break;
  return s;
}

TEST(UpdateApply, NewProgramAnswersOnTheSamePortAndRemovesTheOldOne) {
  TempDir dir;
  data_folder::place_client(dir.path);
  // The published program is this build with a mark behind its last byte, so the file in place
  // afterwards shows which of the two it is.
  std::string program = slurp(ZELBO_BINARY) + "published-by-the-test";
  spill(dir.file("published"), program);
  std::string hash = *file_sha256(dir.file("published"));
  UpdateServer origin;
  origin.put("/dl/Zelbo-1.2.0", {200, program, ""});
  origin.put(
      "/dl/latest.json",
      {200, nlohmann::json{{"version", "1.2.0"}, {"url", "Zelbo-1.2.0"}, {"sha256", hash}}.dump(),
       ""});

  Program first(
      dir, {"--no-browser", "--port", "0", "--tab", "--update-url", origin.url("/dl/latest.json")});
  uint16_t port = first.port();
  ASSERT_NE(port, 0) << first.out() << first.err();
  ASSERT_TRUE(first.wait_out("  Nuova versione disponibile: \"1.2.0\" (attuale 1.0.0)\n"))
      << first.out();
  nlohmann::json status = wait_status(
      port, [](const nlohmann::json& s) { return s.is_object() && s.value("checked", false); });
  EXPECT_EQ(status["available"], true) << status;

  harness::Reply apply = harness::request(port, "POST", "/api/update/apply");
  EXPECT_EQ(apply.status, 202);
  EXPECT_EQ(apply.body, R"({"ok":true})");
  EXPECT_EQ(first.wait_exit(), 0) << first.out() << first.err();
  std::string address = origin.url("/dl/Zelbo-1.2.0");
  EXPECT_NE(first.out().find("  Scarico " + address + " ...\n  Aggiornato. Riavvio...\n"),
            std::string::npos)
      << first.out();

  // The second banner, on the same port.
  ASSERT_TRUE(
      first.wait_out("  Indirizzo:   http://localhost:" + std::to_string(port) + "/app/\n", 2))
      << first.out() << first.err();
  EXPECT_EQ(harness::request(port, "GET", "/api/clients").status, 200);
  EXPECT_EQ(slurp(dir.file("Zelbo")), program);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.old")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("Zelbo.new")));
  // The restarted program kept the update address it was given and checks it again.
  status = wait_status(
      port, [](const nlohmann::json& s) { return s.is_object() && s.value("checked", false); });
  EXPECT_EQ(status["latest"], "1.2.0") << status;
}

TEST(UpdateApply, WithoutAnUpdateTheProgramGoesOnAndSaysWhy) {
  TempDir dir;
  data_folder::place_client(dir.path);
  Program p(dir, harness::kQuietStart);
  uint16_t port = p.port();
  ASSERT_NE(port, 0) << p.out() << p.err();
  harness::Reply apply = harness::request(port, "POST", "/api/update/apply");
  EXPECT_EQ(apply.status, 202);
  nlohmann::json status = wait_status(
      port, [](const nlohmann::json& s) { return s.is_object() && s.contains("error"); });
  EXPECT_EQ(status,
            nlohmann::json({{"available", false},
                            {"checked", false},
                            {"current", "1.0.0"},
                            {"error", "nessun aggiornamento disponibile / no update available"}}));
  EXPECT_NE(p.err().find("  Aggiornamento fallito: nessun aggiornamento disponibile / no update "
                         "available\n"),
            std::string::npos)
      << p.err();
  EXPECT_EQ(harness::request(port, "GET", "/api/clients").status, 200);
}

}  // namespace
