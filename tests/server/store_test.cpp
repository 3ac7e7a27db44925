// The client store against a real data folder: snapshots, loading, saving and sealing, and saves
// that fail at each step, through the fault-injecting operating-system layer.
#include "server/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "model/reader.h"
#include "model/writer.h"
#include "platform/faults.h"
#include "server/context.h"
#include "server/temp_dir.h"
#include "util/password.h"

namespace {

State small_client(const std::string& number) {
  State s;
  s.version = 1;
  s.client = number;
  s.client_name = "Client " + number;
  s.users.push_back({"ADMIN", "Admin", "secret", {"SAP_ALL"}, "admin"});
  s.users.push_back({"STUDENT", "Student", "shared", {"SAP_BR_CFO"}, ""});
  s.users.push_back({"GL_ACC", "Gl", "shared", {"SAP_BR_GL_ACCOUNTANT"}, ""});
  return s;
}

struct StoreTest : ::testing::Test {
  TempDir dir;
  std::shared_ptr<AppCtx> ctx = make_app_ctx(dir.str(), "");
  const std::string today = "2025-03-01";
};

TEST_F(StoreTest, ClientNumbersAreThreeDigitsAndNothingElseTouchesTheDisk) {
  for (const char* bad : {"", "20", "2000", "ab1", "../1", "1/0", "..", " 10", "１００"}) {
    EXPECT_FALSE(client_path(dir.str(), bad)) << bad;
    EXPECT_FALSE(get_client(*ctx, bad, today, "it")) << bad;
  }
  EXPECT_EQ(*client_path("/d", "007"), "/d/client-007.json");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(StoreTest, MissingClientOtherThan100IsNoneAndCreatesNothing) {
  EXPECT_FALSE(get_client(*ctx, "200", today, "it"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(StoreTest, SaveWritesCompactFileWithSealedPasswordsAndNoTemporary) {
  auto saved = save_client(*ctx, small_client("200"));
  ASSERT_TRUE(saved) << saved.error();
  const State& s = **saved;
  EXPECT_TRUE(is_sealed_password(s.users[0].pwd));
  EXPECT_EQ(slurp(dir.file("client-200.json")), write_state_json(s));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-200.tmp")));
  std::string file = slurp(dir.file("client-200.json"));
  EXPECT_EQ(file.find("secret"), std::string::npos);
  EXPECT_EQ(file.find("\"shared\""), std::string::npos);

  // Every reader shares the one snapshot; a later save swaps in another and leaves the one a
  // reader still holds as it was.
  auto a = get_client(*ctx, "200", today, "it");
  EXPECT_EQ(a, *saved);
  EXPECT_EQ(get_client(*ctx, "200", today, "it"), a);
  State changed = *a;
  changed.client_name = "changed";
  ASSERT_TRUE(save_client(*ctx, changed));
  EXPECT_EQ(a->client_name, "Client 200");
  EXPECT_EQ(get_client(*ctx, "200", today, "it")->client_name, "changed");
}

TEST_F(StoreTest, UsersWithOneClearPasswordShareOneSealing) {
  State s = small_client("200");
  s.users[0].pwd = seal_password("kept");
  std::string kept = s.users[0].pwd;
  seal_passwords(s);
  EXPECT_EQ(s.users[0].pwd, kept);
  EXPECT_EQ(s.users[1].pwd, s.users[2].pwd);
  EXPECT_TRUE(verify_password(s.users[1].pwd, "shared"));
  // A password set later gets a salt of its own.
  s.users.push_back({"NEW", "", "shared", {}, ""});
  seal_passwords(s);
  EXPECT_NE(s.users[3].pwd, s.users[1].pwd);
  EXPECT_TRUE(verify_password(s.users[3].pwd, "shared"));
}

TEST_F(StoreTest, FileWithClearPasswordsIsSealedInMemoryAndOnTheNextSave) {
  State s = small_client("300");
  spill(dir.file("client-300.json"), write_state_json(s));
  auto loaded = get_client(*ctx, "300", today, "it");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(verify_password(loaded->users[0].pwd, "secret"));
  EXPECT_TRUE(is_sealed_password(loaded->users[0].pwd));
  // The file itself waits for the next save.
  EXPECT_NE(slurp(dir.file("client-300.json")).find("secret"), std::string::npos);
  ASSERT_TRUE(save_client(*ctx, *loaded));
  EXPECT_EQ(slurp(dir.file("client-300.json")).find("secret"), std::string::npos);
}

TEST_F(StoreTest, CopyUnderAnotherNameBelongsToItsNewName) {
  State original = small_client("100");
  std::string bytes = write_state_json(original);
  spill(dir.file("client-100.json"), bytes);
  spill(dir.file("client-400.json"), bytes);
  auto loaded = get_client(*ctx, "400", today, "it");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->client, "400");
  State copy = *loaded;
  copy.client_name = "the copy";
  ASSERT_TRUE(save_client(*ctx, copy));
  EXPECT_EQ(slurp(dir.file("client-100.json")), bytes);
  EXPECT_NE(slurp(dir.file("client-400.json")).find("the copy"), std::string::npos);
}

TEST_F(StoreTest, UnusableFilesGiveNoneAndKeepTheirBytes) {
  for (std::string bytes : {std::string(), std::string("{\"version\":"), std::string("not json"),
                            std::string("\xEF\xBB\xBF{}"), std::string("{} {}")}) {
    spill(dir.file("client-100.json"), bytes);
    EXPECT_FALSE(get_client(*ctx, "100", today, "it")) << bytes;
    EXPECT_EQ(slurp(dir.file("client-100.json")), bytes);
  }
  // A folder where the file should be.
  std::filesystem::create_directory(dir.file("client-500.json"));
  EXPECT_FALSE(get_client(*ctx, "500", today, "it"));
}

TEST_F(StoreTest, UnusableFileIsLookedAtAgainOnTheNextRequest) {
  spill(dir.file("client-600.json"), "garbage");
  EXPECT_FALSE(get_client(*ctx, "600", today, "it"));
  spill(dir.file("client-600.json"), write_state_json(small_client("600")));
  auto s = get_client(*ctx, "600", today, "it");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->client_name, "Client 600");
}

// A save that fails at any step before the rename is not made: the previous file stays readable,
// no temporary file is left, the cache holds what the file holds, and both the console and the
// caller are told, the caller in both languages.
TEST_F(StoreTest, FailedSaveKeepsThePreviousFileAndSnapshot) {
  ASSERT_TRUE(save_client(*ctx, small_client("700")));
  const std::string file = dir.file("client-700.json");
  const std::string before = slurp(file);

  auto failing = [](platform::FileStep step) {
    platform::FaultPlan p;
    p.fail = step;
    return p;
  };
  struct Case {
    const char* name;
    platform::FaultPlan plan;
  } cases[] = {
      {"open", failing(platform::FileStep::open)},
      {"write", failing(platform::FileStep::write)},
      {"flush", failing(platform::FileStep::sync)},
      {"close", failing(platform::FileStep::close)},
      {"rename", failing(platform::FileStep::rename)},
      {"full disk",
       [] {
         platform::FaultPlan p;
         p.disk_space = 100;
         return p;
       }()},
      {"read-only folder",
       [] {
         platform::FaultPlan p;
         p.read_only = true;
         return p;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State changed = *get_client(*ctx, "700", today, "it");
    changed.client_name = "changed";
    Result<std::shared_ptr<const State>> saved = Err("not run");
    testing::internal::CaptureStderr();
    {
      platform::FaultyOs faults(c.plan);
      saved = save_client(*ctx, changed);
    }
    std::string console = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find("Salvataggio del client 700 non riuscito"), std::string::npos);
    EXPECT_NE(saved.error().find("Client 700 could not be saved"), std::string::npos);
    EXPECT_NE(console.find("700"), std::string::npos);
    EXPECT_EQ(slurp(file), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("client-700.tmp")));
    EXPECT_EQ(write_state_json(*get_client(*ctx, "700", today, "it")), before);
  }

  // A folder that cannot be flushed after the rename still holds the new file: the save is made,
  // and only the console warns that a power cut could bring the old one back.
  State changed = *get_client(*ctx, "700", today, "it");
  changed.client_name = "changed";
  testing::internal::CaptureStderr();
  Result<std::shared_ptr<const State>> saved = Err("not run");
  {
    platform::FaultyOs faults(failing(platform::FileStep::sync_dir));
    saved = save_client(*ctx, changed);
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("700"), std::string::npos);
  ASSERT_TRUE(saved);
  EXPECT_EQ(slurp(file), write_state_json(**saved));
  EXPECT_EQ(get_client(*ctx, "700", today, "it"), *saved);
}

// Requests that arrive while client 100 is being created wait for it and share what was created.
TEST_F(StoreTest, FirstStartCreatesClient100OnceAndWritesItsFile) {
  testing::internal::CaptureStdout();
  std::shared_ptr<const State> first, second;
  std::thread other([&] { second = get_client(*ctx, "100", today, "it"); });
  first = get_client(*ctx, "100", today, "it");
  other.join();
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(out, "  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  EXPECT_EQ(first->client, "100");
  EXPECT_EQ(first->client_name, "Zelbo DEMO");
  EXPECT_EQ(first, second);
  // The demo client comes with its months of business, not only the base seed.
  EXPECT_GT(first->journal.size(), 100u);
  EXPECT_FALSE(first->orders.empty());
  for (const auto& u : first->users) EXPECT_TRUE(is_sealed_password(u.pwd)) << u.id;
  EXPECT_EQ(slurp(dir.file("client-100.json")), write_state_json(*first));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-100.tmp")));
}

}  // namespace
