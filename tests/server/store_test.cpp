// The client store against a real data folder: copies, loading, saving and sealing.
#include "server/store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/writer.h"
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
  State s = small_client("200");
  save_client(*ctx, s);
  EXPECT_TRUE(is_sealed_password(s.users[0].pwd));  // the caller's value is sealed too
  EXPECT_EQ(slurp(dir.file("client-200.json")), write_state_json(s));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-200.tmp")));
  std::string file = slurp(dir.file("client-200.json"));
  EXPECT_EQ(file.find("secret"), std::string::npos);
  EXPECT_EQ(file.find("\"shared\""), std::string::npos);

  // The cache serves it back; the copies are independent of each other and of the cache.
  auto a = get_client(*ctx, "200", today, "it");
  auto b = get_client(*ctx, "200", today, "it");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, s);
  a->client_name = "changed";
  a->users.clear();
  EXPECT_EQ(*b, s);
  EXPECT_EQ(*get_client(*ctx, "200", today, "it"), s);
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
  save_client(*ctx, *loaded);
  EXPECT_EQ(slurp(dir.file("client-300.json")).find("secret"), std::string::npos);
}

TEST_F(StoreTest, CopyUnderAnotherNameBelongsToItsNewName) {
  State original = small_client("100");
  std::string bytes = write_state_json(original);
  spill(dir.file("client-100.json"), bytes);
  spill(dir.file("client-400.json"), bytes);
  auto copy = get_client(*ctx, "400", today, "it");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->client, "400");
  copy->client_name = "the copy";
  save_client(*ctx, *copy);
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

TEST_F(StoreTest, FailedSaveKeepsTheChangeInTheCache) {
  // A data folder that is a plain file: no write can succeed, whoever runs the test.
  spill(dir.file("blocked"), "");
  auto blocked = make_app_ctx(dir.file("blocked"), "");
  State s = small_client("700");
  testing::internal::CaptureStderr();
  save_client(*blocked, s);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("700"), std::string::npos);
  auto back = get_client(*blocked, "700", today, "it");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);
}

TEST_F(StoreTest, FirstStartCreatesClient100OnceAndWritesItsFile) {
  testing::internal::CaptureStdout();
  auto first = get_client(*ctx, "100", today, "it");
  auto second = get_client(*ctx, "100", today, "it");
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(out, "  Creo il client 100 con dati simulati (solo al primo avvio)...\n");
  EXPECT_EQ(first->client, "100");
  EXPECT_EQ(first->client_name, "Zelbo DEMO");
  EXPECT_EQ(*first, *second);
  for (const auto& u : first->users) EXPECT_TRUE(is_sealed_password(u.pwd)) << u.id;
  EXPECT_EQ(slurp(dir.file("client-100.json")), write_state_json(*first));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-100.tmp")));
}

}  // namespace
