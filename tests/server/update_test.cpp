// The update check and the self-update in-process, against a stand-in update address on the
// loopback. The self-update works on a stand-in executable in a temporary folder; the real
// program replacing itself is driven in tests/http.
#include "server/update.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/faults.h"
#include "server/download.h"
#include "support/temp_dir.h"
#include "support/update_server.h"
#include "util/json_write.h"

// Fault plans are written with designated initializers: the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using update_test::Reply;
using update_test::UpdateServer;

constexpr const char* kBom = "\xEF\xBB\xBF";
// SHA-256 of "abc" and of nothing.
constexpr const char* kAbcHash = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kEmptyHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(ParseVersion, PiecesReadAsNumbersOrZero) {
  struct Case {
    const char* text;
    std::vector<uint64_t> want;
  } cases[] = {
      {"1.0.0", {1, 0, 0}},
      {"vv1.2.3", {1, 2, 3}},
      {"V1.2", {0, 2}},  // only a lower-case v is dropped
      {"+4.+5", {4, 5}},
      {"1..2.", {1, 0, 2, 0}},
      {"", {0}},
      {"1.0.0-beta", {1, 0, 0}},
      {"1. 2", {1, 0}},
      {"18446744073709551615", {UINT64_MAX}},
      {"18446744073709551616.7", {0, 7}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.want) << c.text;
}

TEST(ParseVersion, NewerThanCurrent) {
  struct Case {
    const char* published;
    bool newer;
  } cases[] =
      {
          {"1.0.0", false},      {"1.0.0.0", true}, {"1.0", false},   {"v1.0.1", true},
          {"1.0.0-beta", false}, {"0.9.9", false},  {"1.0.10", true}, {"2", true},
          {"1.0.0.", true},  // the trailing dot is a fourth piece, 0
      };
  for (const auto& c : cases)
    EXPECT_EQ(version_newer(parse_version(c.published), parse_version("1.0.0")), c.newer)
        << c.published;
}

TEST(DownloadAddress, BesideTheManifestUnlessAbsolute) {
  struct Case {
    const char* update_url;
    nlohmann::json url;
    const char* want;
  } cases[] = {
      {"https://h.example/download/latest.json", "Zelbo-1.2",
       "https://h.example/download/Zelbo-1.2"},
      {"https://h.example/download/latest.json", "https://cdn.example/z", "https://cdn.example/z"},
      {"https://h.example/download/latest.json", "http://127.0.0.1/z", "http://127.0.0.1/z"},
      {"https://h.example/download/latest.json", "/z", "https://h.example/download//z"},
      {"https://h.example/download/latest.json", "HTTPS://x/z",
       "https://h.example/download/HTTPS://x/z"},
      {"https://h.example/download/latest.json", nullptr, "https://h.example/download/Zelbo"},
      {"https://h.example/download/latest.json", 7, "https://h.example/download/Zelbo"},
      {"latest.json", nullptr, "/Zelbo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_address(c.update_url, c.url), c.want) << c.update_url << " " << c.url;
}

TEST(RestartArgs, NextStartReadsThePortAndTheUsersOptions) {
  Options plain;
  Options all;
  all.port = 4500;
  all.tab = true;
  all.no_update = true;
  all.has_update_url = true;
  all.update_url = "--port";  // an address that looks like an option must not take its place
  Options empty_url;
  empty_url.has_update_url = true;
  for (const Options& given : {plain, all, empty_url}) {
    Options next = parse_options(restart_args(given, 4501));
    EXPECT_EQ(next.port, 4501);
    EXPECT_TRUE(next.wait_port);
    EXPECT_TRUE(next.no_browser);
    EXPECT_EQ(next.tab, given.tab);
    EXPECT_EQ(next.no_update, given.no_update);
    EXPECT_EQ(next.has_update_url, given.has_update_url);
    EXPECT_EQ(next.update_url, given.update_url);
  }
  EXPECT_EQ(restart_args(plain, 4300),
            (std::vector<std::string>{"--no-browser", "--port", "4300", "--wait-port"}));
}

TEST(FileSha256, LowerCaseHexOfTheBytes) {
  TempDir dir;
  spill(dir.file("abc"), "abc");
  spill(dir.file("empty"), "");
  EXPECT_EQ(*file_sha256(dir.file("abc")), kAbcHash);
  EXPECT_EQ(*file_sha256(dir.file("empty")), kEmptyHash);
  EXPECT_FALSE(file_sha256(dir.file("missing")));
}

TEST(RefusedAddress, HttpsOrTheLoopbackOnly) {
  for (const char* ok :
       {"https://h.example/latest.json", "http://127.0.0.1:9/x", "http://127.8.9.10/x",
        "http://localhost:9/x", "http://LocalHost/x", "http://[::1]:9/x", "http://2130706433/x"})
    EXPECT_EQ(refused_address(ok), "") << ok;
  for (const char* bad : {"http://192.0.2.1/x", "http://example.com/x", "http://127.0.0.1.nip.io/x",
                          "ftp://127.0.0.1/x", "file:///etc/passwd", "latest.json", ""})
    EXPECT_NE(refused_address(bad), "") << bad;
}

struct UpdateCheck : ::testing::Test {
  UpdateServer origin;
  std::shared_ptr<AppCtx> ctx = make_app_ctx("", origin.url("/dl/latest.json"));

  nlohmann::json check() {
    check_for_update(*ctx);
    std::lock_guard<std::mutex> lock(ctx->update_mu);
    return ctx->update_status;
  }
};

TEST_F(UpdateCheck, ManifestGivesTheStatus) {
  struct Case {
    std::string manifest;
    const char* want;  // as GET /api/update writes it
  } cases[] = {
      {std::string(kBom) + kBom +
           R"( {"version":"1.2.0","url":"Zelbo-1.2.0","sha256":"AB12","extra":1} )",
       R"({"available":true,"checked":true,"current":"1.0.0","date":null,"latest":"1.2.0",)"
       R"("notes":null,"sha256":"AB12","url":"Zelbo-1.2.0"})"},
      {R"({"version":"1.0.0","notes":["a","b"],"date":"2025-05-01"})",
       R"({"available":false,"checked":true,"current":"1.0.0","date":"2025-05-01",)"
       R"("latest":"1.0.0","notes":["a","b"],"sha256":null,"url":null})"},
      {R"({"version":2,"url":{"x":1}})",
       R"({"available":false,"checked":true,"current":"1.0.0","date":null,"latest":"0",)"
       R"("notes":null,"sha256":null,"url":{"x":1}})"},
      {"[1,2]", R"({"available":false,"checked":true,"current":"1.0.0","date":null,"latest":"0",)"
                R"("notes":null,"sha256":null,"url":null})"},
  };
  for (const auto& c : cases) {
    origin.put("/dl/latest.json", {200, c.manifest, ""});
    EXPECT_EQ(json_write(check()), c.want) << c.manifest;
  }
  ASSERT_FALSE(origin.asked().empty());
  EXPECT_EQ(origin.asked().back().user_agent, "Zelbo/1.0.0");
}

TEST_F(UpdateCheck, RedirectOnTheLoopbackIsFollowed) {
  origin.put("/dl/latest.json", {302, "moved", origin.url("/dl/other/latest.json")});
  origin.put("/dl/other/latest.json", {200, R"({"version":"3.0"})", ""});
  nlohmann::json status = check();
  EXPECT_EQ(status["latest"], "3.0");
  EXPECT_EQ(status["available"], true);
}

// A folder of the update server named as people name folders: the address is fetched with its
// blank and its letter percent-encoded (as UTF-8), as the system's client does on Windows, and a
// redirect to such a folder the same way.
TEST_F(UpdateCheck, AnAddressWithABlankOrALetterBeyondAsciiIsFetchedEncoded) {
  origin.put("/dl/Corso%20%C3%A8/latest.json", {200, R"({"version":"3.1"})", ""});
  for (std::string url : {origin.url("/dl/Corso \xC3\xA8/latest.json"),
                          origin.url("/dl/Corso%20%C3%A8/latest.json")}) {
    ctx->update_url = url;
    nlohmann::json status = check();
    EXPECT_EQ(status["latest"], "3.1") << url << ": " << status;
  }
  origin.put("/dl/latest.json", {302, "moved", origin.url("/dl/Corso \xC3\xA8/latest.json")});
  ctx->update_url = origin.url("/dl/latest.json");
  EXPECT_EQ(check()["latest"], "3.1");
}

TEST_F(UpdateCheck, FailureLeavesItUncheckedWithTheReason) {
  struct Case {
    const char* name;
    Reply reply;
    std::string update_url;  // empty: the stand-in's manifest
    std::string error_has;
  } cases[] = {
      {"not JSON", {200, "{\"version\": \"1.2\"", ""}, "", "parse error at line 1, column"},
      {"BOM only", {200, kBom, ""}, "", "parse error"},
      {"HTTP error", {404, "gone", ""}, "", "download failed ("},
      {"nobody listening", {}, "http://127.0.0.1:1/latest.json", "download failed ("},
      {"plain HTTP elsewhere", {}, "http://192.0.2.1/latest.json", "address not allowed"},
      {"redirect elsewhere", {301, "", "http://192.0.2.1/latest.json"}, "", "address not allowed"},
      {"redirect to a file", {301, "", "file:///etc/hostname"}, "", "address not allowed"},
  };
  for (const auto& c : cases) {
    origin.put("/dl/latest.json", c.reply);
    ctx->update_url = c.update_url.empty() ? origin.url("/dl/latest.json") : c.update_url;
    nlohmann::json status = check();
    EXPECT_EQ(status["available"], false) << c.name;
    EXPECT_EQ(status["checked"], false) << c.name;
    EXPECT_EQ(status["current"], "1.0.0") << c.name;
    EXPECT_FALSE(status.contains("latest")) << c.name;
    ASSERT_TRUE(status["error"].is_string()) << c.name;
    EXPECT_NE(status["error"].get<std::string>().find(c.error_has), std::string::npos)
        << c.name << ": " << status["error"];
  }
}

// A stand-in executable in a folder of its own, and a published update for it.
struct SelfUpdate : ::testing::Test {
  TempDir dir;
  std::string exe = dir.file("Zelbo");
  UpdateServer origin;
  std::shared_ptr<AppCtx> ctx = make_app_ctx(dir.file("data"), origin.url("/dl/latest.json"));

  void SetUp() override { spill(exe, "the running program"); }

  // Publishes `program` and runs the check, so the status is what a real start would hold.
  void publish(const std::string& program, nlohmann::json manifest) {
    origin.put("/dl/Zelbo-2", {200, program, ""});
    manifest["version"] = "2.0";
    if (!manifest.contains("url")) manifest["url"] = "Zelbo-2";
    origin.put("/dl/latest.json", {200, manifest.dump(), ""});
    check_for_update(*ctx);
  }
  std::string hash_of(const std::string& bytes) {
    spill(dir.file("hashed"), bytes);
    std::string h = *file_sha256(dir.file("hashed"));
    std::filesystem::remove(dir.file("hashed"));
    return h;
  }
  bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }
  std::string status_error() {
    std::lock_guard<std::mutex> lock(ctx->update_mu);
    return ctx->update_status.value("error", "");
  }
};

TEST_F(SelfUpdate, WithoutAnAvailableUpdateFailsInTheStatus) {
  apply_update(*ctx, 4300);
  EXPECT_EQ(status_error(), "nessun aggiornamento disponibile / no update available");
  origin.put("/dl/latest.json", {200, R"({"version":"1.0.0"})", ""});
  check_for_update(*ctx);
  apply_update(*ctx, 4300);
  EXPECT_EQ(status_error(), "nessun aggiornamento disponibile / no update available");
  EXPECT_EQ(origin.asked().size(), 1u);  // only the manifest: nothing was downloaded
}

// The page that started an update reports the status's error as soon as there is one, so an
// attempt drops the error of the attempt before it when it starts, not when it fails in turn.
TEST_F(SelfUpdate, AnAttemptDropsTheErrorOfTheOneBeforeWhileItRuns) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  // The download address takes the connection and holds it without an answer until the test has
  // read the status.
  platform::Socket silent = 0;
  uint16_t port = 0;
  std::string error;
  ASSERT_TRUE(platform::listen_loopback(0, 4, &silent, &port, &error)) << error;
  publish(program, {{"sha256", hash_of(program)},
                    {"url", "http://127.0.0.1:" + std::to_string(port) + "/Zelbo"}});
  {
    std::lock_guard<std::mutex> lock(ctx->update_mu);
    ctx->update_status["error"] = "an earlier attempt failed";
  }
  Result<void> attempt;
  std::thread running([&] {
    attempt = replace_and_restart(*ctx, exe, {});
    // Should the attempt end before it downloads, the test's accept is not left waiting.
    if (int fd = harness::connect_to(port); fd >= 0) close(fd);
  });
  platform::Socket download = 0;
  EXPECT_TRUE(platform::accept_connection(silent, &download));
  EXPECT_EQ(status_error(), "") << "while the download runs";
  platform::close_socket(download);
  platform::close_socket(silent);
  running.join();
  ASSERT_FALSE(attempt);
  EXPECT_NE(attempt.error().find("download failed ("), std::string::npos) << attempt.error();
  EXPECT_EQ(slurp(exe), "the running program");
}

TEST_F(SelfUpdate, RefusedDownloadLeavesTheProgramAlone) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  const std::string good = hash_of(program);
  struct Case {
    const char* name;
    nlohmann::json manifest;
    std::string error_has;
  } cases[] = {
      {"no sha256", nlohmann::json::object(), "sha256"},
      {"empty sha256", {{"sha256", ""}}, "sha256"},
      {"sha256 with a blank", {{"sha256", " " + good}}, "sha256"},
      {"sha256 not a text", {{"sha256", 5}}, "sha256"},
      {"other hash",
       {{"sha256", kAbcHash}},
       "hash non valido (atteso " + std::string(kAbcHash) + ", ottenuto " + good +
           ") / the download's hash does not match (expected " + std::string(kAbcHash) + ", got " +
           good + ")"},
      {"download fails", {{"sha256", good}, {"url", "missing"}}, "download failed ("},
      {"plain HTTP elsewhere",
       {{"sha256", good}, {"url", "http://192.0.2.1/Zelbo"}},
       "address not allowed"},
  };
  for (const auto& c : cases) {
    publish(program, c.manifest);
    Result<void> r = replace_and_restart(*ctx, exe, {});
    ASSERT_FALSE(r) << c.name;
    EXPECT_NE(r.error().find(c.error_has), std::string::npos) << c.name << ": " << r.error();
    EXPECT_EQ(slurp(exe), "the running program") << c.name;
    EXPECT_FALSE(exists("Zelbo.new")) << c.name;
    EXPECT_FALSE(exists("Zelbo.old")) << c.name;
  }
}

TEST_F(SelfUpdate, VerifiedProgramTakesThePlaceAndIsStarted) {
  // The program leaves a mark, so the test sees that it ran with the restart's arguments.
  const std::string program = "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/started\"\n";
  std::string upper = hash_of(program);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  publish(program, {{"sha256", upper}});
  spill(dir.file("Zelbo.new"), "left by an earlier attempt");
  spill(dir.file("Zelbo.old"), "kept by an earlier update");

  Result<void> r = replace_and_restart(*ctx, exe, restart_args(Options{}, 4321));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(slurp(exe), program);
  EXPECT_EQ(std::filesystem::status(exe).permissions() & std::filesystem::perms::all,
            static_cast<std::filesystem::perms>(0755));
  EXPECT_EQ(slurp(dir.file("Zelbo.old")), "the running program");
  EXPECT_FALSE(exists("Zelbo.new"));
  // The restarted program is not waited for; on a busy machine it may take a while to run.
  for (int i = 0; i < 6000 && slurp(dir.file("started")).empty(); ++i) platform::sleep_ms(10);
  EXPECT_EQ(slurp(dir.file("started")), "--no-browser --port 4321 --wait-port\n");
}

// An antivirus that scans the fresh download keeps the system from renaming it for a moment; a
// rename refused for longer than a few seconds fails the update, the running program in its place.
TEST_F(SelfUpdate, ARenameRefusedForAMomentIsTriedAgain) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  publish(program, {{"sha256", hash_of(program)}});
  {
    // Each refusal waits on the fake clock, not the test's.
    platform::FaultyOs faults({.fail = platform::FileStep::rename,
                               .fail_times = 8,
                               .error_text = "Access is denied",
                               .steady_ms = 0});
    Result<void> r = replace_and_restart(*ctx, exe, {});
    ASSERT_TRUE(r) << r.error();
  }
  EXPECT_EQ(slurp(exe), program);
  EXPECT_EQ(slurp(dir.file("Zelbo.old")), "the running program");

  spill(exe, "the running program");
  platform::FaultyOs faults(
      {.fail = platform::FileStep::rename, .error_text = "Access is denied", .steady_ms = 0});
  Result<void> r = replace_and_restart(*ctx, exe, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "rename: Access is denied");
  EXPECT_EQ(*faults.plan().steady_ms, 5000) << "tried again for five seconds";
  EXPECT_EQ(slurp(exe), "the running program");
}

TEST_F(SelfUpdate, ProgramThatCannotStartIsRolledBack) {
  const std::string program = "neither a script nor a program the system can run";
  publish(program, {{"sha256", hash_of(program)}});
  Result<void> r = replace_and_restart(*ctx, exe, {});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("does not start"), std::string::npos) << r.error();
  EXPECT_EQ(slurp(exe), "the running program");
  EXPECT_FALSE(exists("Zelbo.old"));
  EXPECT_EQ(slurp(dir.file("Zelbo.new")), program);
}

TEST_F(SelfUpdate, ExecutableWithoutAFolderFails) {
  publish("x", {{"sha256", hash_of("x")}});
  Result<void> r = replace_and_restart(*ctx, "Zelbo", {});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("no folder"), std::string::npos) << r.error();
  EXPECT_FALSE(replace_and_restart(*ctx, "", {}));
}

}  // namespace
