// The routes that the connection answers itself, driven in-process on a real data folder.
#include "server/routes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "http/auth.h"
#include "model/writer.h"
#include "platform/faults.h"
#include "server/assets.h"
#include "server/change_log.h"
#include "server/connection_thread.h"
#include "server/store.h"
#include "soap/xml.h"
#include "support/credentials.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "util/lang.h"
#include "util/password.h"

namespace {

// Nothing listens on this port: it is only the number that the host and origin checks compare
// with. The "localhost:4300" literals in the requests below have to agree with it.
constexpr uint16_t kPort = 4300;

// `user_pass` is "user:password", as the table cases hold it.
std::string basic(const std::string& user_pass) {
  return "Basic " + credentials::base64(user_pass);
}

// Both users have the same password and only ADMIN holds SAP_ALL, so a refusal of CLERK:pw can
// come only from the role and one of ADMIN:wrong only from the password. The state is just built
// here; a test puts it on disk with put_client or through the store with save_client.
State client_with_users(const std::string& number) {
  State s;
  s.client = number;
  s.client_name = "Client " + number;
  s.users.push_back({"ADMIN", "Admin", "pw", {"SAP_ALL"}, ""});
  s.users.push_back({"CLERK", "Clerk", "pw", {"SAP_BR_PURCHASER"}, ""});
  return s;
}

// Each test gets a folder and a context of its own. `dir` has to stay declared before `ctx`: the
// context is made from its path, and members are destroyed in reverse order, so the context goes
// before the folder does.
struct RoutesTest : ::testing::Test {
  TempDir dir;
  std::shared_ptr<AppCtx> ctx = make_app_ctx(dir.str(), "");

  // Builds the request by hand, without a socket, and passes it to route_request. The day is fixed
  // at 2025-03-01, so what depends on it, such as the year in a document's number, is the same on
  // every run.
  Routed call(const std::string& method, const std::string& target, const std::string& body = "",
              HeaderList headers = {}) {
    Request r;
    r.method = method;
    // The target is split at its first '?': the path is decoded and the query kept raw. Without a
    // '?' `q` is npos, and substr(0, npos) is the whole target.
    size_t q = target.find('?');
    r.path = path_decode(target.substr(0, q));
    if (q != std::string::npos) r.query = target.substr(q + 1);
    // The host check needs a loopback host, so one is put in front of the test's own headers.
    // `headers` is a copy, and the caller's list stays as it was.
    headers.insert(headers.begin(), {"host", "localhost:4300"});
    r.headers = headers;
    r.body = body;
    r.today = "2025-03-01";
    r.now = "2025-03-01T10:00:00";
    r.base_url = "http://localhost:4300";
    return route_request(*ctx, r, kPort);
  }
  // Writes the file past the store, as if an earlier run had left it, so a client already cached
  // does not notice. Tests that need the store to know the client call save_client instead.
  void put_client(const State& s) {
    spill(dir.file("client-" + s.client + ".json"), write_state_json(s));
  }
};

// A host may leave its port out, but a port that is given has to be the program's own: with 4300
// served, localhost:4301 is refused. Letter case does not matter, and a missing header is refused
// as an empty one is.
TEST_F(RoutesTest, OnlyLoopbackHostsAreAnswered) {
  struct Case {
    const char* host;
    bool allowed;
  } cases[] = {
      {"localhost", true},
      {"localhost:4300", true},
      {"LOCALHOST:4300", true},
      {"127.0.0.1", true},
      {"127.0.0.1:4300", true},
      {"[::1]:4300", true},
      {"localhost:4301", false},
      {"evil.example", false},
      {"evil.example:4300", false},
      {"127.0.0.1.evil", false},
      {"", false},
  };
  for (const auto& c : cases) {
    Request r;
    r.headers = {{"host", c.host}};
    EXPECT_EQ(host_allowed(r, kPort), c.allowed) << c.host;
  }
  Request none;
  EXPECT_FALSE(host_allowed(none, kPort));
  // Built without call(), which would put the loopback host first. The path is one that answers
  // 200 to a loopback host, so the 403 comes from the host alone.
  Request evil;
  evil.method = "GET";
  evil.path = "/api/clients";
  evil.headers = {{"host", "rebound.example"}};
  EXPECT_EQ(route_request(*ctx, evil, kPort).response.status, 403);
}

TEST_F(RoutesTest, ClientListOfAnEmptyFolderHoldsTheDemoClient) {
  Routed r = call("GET", "/api/clients");
  EXPECT_EQ(r.response.status, 200);
  // The reply names the program's version, as every reply of the API does.
  EXPECT_EQ(r.response.headers,
            (HeaderList{{"content-type", "application/json"}, {"x-zb-program-version", "1.0.0"}}));
  EXPECT_EQ(r.response.body,
            "{\"clients\":[{\"client\":\"100\",\"name\":\"Zelbo DEMO\"}],\"mode\":\"local\","
            "\"version\":\"1.0.0\"}");
}

TEST_F(RoutesTest, ClientListSortsAndNamesEveryClientFile) {
  put_client(client_with_users("200"));
  put_client(client_with_users("100"));
  spill(dir.file("client-300.json"), "{broken");
  // Only a name a client can be asked by is listed: every client listed opens.
  for (const char* near : {"client-.json", "client-30.json", "client-3011.json", "client-abc.json",
                           "client-301 (1).json", "Client-301.json", "client-301.json.txt"})
    spill(dir.file(near), "{\"client_name\":\"odd\"}");
  spill(dir.file("notes.json"), "{}");
  // A file too large for a request body's limits is named all the same.
  std::string big = "{\"version\":1,\"client\":\"500\",\"client_name\":\"Big\",\"modules\":[\"m\"";
  // Each round adds four bytes, so the file grows to about a megabyte with 250,001 module names.
  for (int i = 0; i < 250000; ++i) big += ",\"m\"";
  spill(dir.file("client-500.json"), big + "]}");
  // A cached client is named from the cache, not its file.
  State cached = client_with_users("400");
  put_client(cached);
  cached.client_name = "renamed";
  // Saving puts "renamed" in the cache. The next line then replaces the file past the store, so a
  // listing that read the file would show "stale".
  ASSERT_TRUE(save_client(*ctx, cached));
  spill(dir.file("client-400.json"), "{\"client_name\":\"stale\"}");
  // A client whose log is damaged, with a whole change after the damage, is listed as one that
  // cannot be opened, as one whose file cannot be read is, each with why.
  const State damaged = client_with_users("600");
  State changed = damaged;
  changed.client_name = "changed";
  put_client(damaged);
  // The log starts from the state that the client's file holds, followed by one change that
  // renames the client.
  std::string log = base_entry(write_state_json(damaged)) + change_entry(damaged, changed);
  // The search skips any zero bytes at the end, so the flipped bit lands among the entry's own
  // bytes. XOR with 1 alters the byte whatever its value is.
  log[log.find_last_not_of('\0') - 5] ^= 1;
  spill(dir.file("client-600.log"), log + change_entry(changed, damaged));
  // "%63" is the letter c: the route is matched on the decoded path.
  nlohmann::json listed = nlohmann::json::parse(call("GET", "/api/%63lients").response.body);
  // The list is sorted by number, 100 to 600, so index 2 is client 300 and index 5 is client 600.
  // The reasons are taken from the reply itself, since only their start, the path of the file at
  // fault, is fixed here.
  const std::string problem300 = listed["clients"][2].value("reason", "");
  const std::string problem600 = listed["clients"][5].value("reason", "");
  EXPECT_EQ(problem300.rfind(dir.file("client-300.json") + ": ", 0), 0u) << problem300;
  EXPECT_EQ(problem600.rfind(dir.file("client-600.log") + ": ", 0), 0u) << problem600;
  EXPECT_NE(problem600.find("recover-client-600.log"), std::string::npos) << problem600;
  // Parsed values are compared, so the order of keys does not count but the order of clients does.
  // The two reasons are spliced into the expected text as they are, which needs them to hold
  // nothing that JSON would escape.
  EXPECT_EQ(listed,
            nlohmann::json::parse(
                "{\"clients\":[{\"client\":\"100\",\"name\":\"Client 100\"},"
                "{\"client\":\"200\",\"name\":\"Client 200\"},{\"client\":\"300\",\"name\":\"\","
                "\"problem\":\"unreadable_file\",\"reason\":\"" +
                problem300 +
                "\"},"
                "{\"client\":\"400\",\"name\":\"renamed\"},{\"client\":\"500\",\"name\":\"Big\"},"
                "{\"client\":\"600\",\"name\":\"Client 600\",\"problem\":\"damaged_log\","
                "\"reason\":\"" +
                problem600 +
                "\"}],"
                "\"mode\":\"local\",\"version\":\"1.0.0\"}"));
}

TEST_F(RoutesTest, WizardRefusesAnExistingClientUnlessOverwriteIsTrue) {
  put_client(client_with_users("200"));
  // Only the JSON value true overwrites: the string "true" and the number 1 are refused like a
  // missing field. The language is English for en in any letter case, with or without a region,
  // and Italian for the others here. These refusals answer 200 with an error in the body, unlike
  // the 403 further down.
  struct Case {
    const char* target;
    const char* body;
    const char* error;
  } cases[] = {
      {"/api/wizard", "{\"client\":\"200\"}", "Il client 200 esiste già"},
      {"/api/wizard?sap-language=en", "{\"client\":\"200\"}", "Client 200 already exists"},
      {"/api/wizard?sap-language=en-US", "{\"client\":\"200\"}", "Client 200 already exists"},
      {"/api/wizard?sap-language=EN", "{\"client\":\"200\"}", "Client 200 already exists"},
      {"/api/wizard?sap-language=de", "{\"client\":\"200\"}", "Il client 200 esiste già"},
      {"/api/wizard", "{\"client\":\"200\",\"overwrite\":\"true\"}", "Il client 200 esiste già"},
      {"/api/wizard", "{\"client\":\"200\",\"overwrite\":1}", "Il client 200 esiste già"},
  };
  for (const auto& c : cases) {
    Routed r = call("POST", c.target, c.body);
    EXPECT_EQ(r.response.status, 200);
    EXPECT_EQ(r.response.body, std::string("{\"error\":\"") + c.error + "\"}") << c.body;
  }
  // Overwriting removes the client's data as deleting it does, and needs the same: a user of that
  // client holding SAP_ALL. A refusal leaves the client as it was.
  const std::string overwrite = "{\"client\":\"200\",\"overwrite\":true,\"mode\":\"empty\"}";
  // No credentials, the right password without the role, and the right user with a wrong password
  // all get the same reply, so it does not tell which part failed.
  for (HeaderList refused : std::vector<HeaderList>{
           {},
           {{"authorization", basic("CLERK:pw")}},
           {{"authorization", basic("ADMIN:wrong")}},
       }) {
    Routed r = call("POST", "/api/wizard?sap-language=en", overwrite, refused);
    EXPECT_EQ(r.response.status, 403);
    EXPECT_EQ(r.response.body,
              "{\"error\":\"Client 200 exists: only a user of that client holding SAP_ALL may "
              "overwrite it\"}");
    // The file and the client in memory are looked at separately, since a refusal that came too
    // late could have changed just one of them.
    EXPECT_EQ(slurp(dir.file("client-200.json")), write_state_json(client_with_users("200")));
    EXPECT_EQ(get_client(*ctx, "200", "2025-03-01", "it")->client_name, "Client 200");
  }
  // The user's name is found whatever its letter case: "admin" logs on as ADMIN.
  Routed r = call("POST", "/api/wizard", overwrite, {{"authorization", basic("admin:pw")}});
  EXPECT_NE(r.response.body.find("\"ok\":true"), std::string::npos) << r.response.body;
  EXPECT_NE(slurp(dir.file("client-200.json")), write_state_json(client_with_users("200")));
}

TEST_F(RoutesTest, WizardCreatesSavesAndAnswers) {
  Routed r = call("POST", "/api/wizard",
                  "{\"client\":\"250\",\"client_name\":\"Corso\",\"mode\":\"empty\"}");
  EXPECT_EQ(r.response.status, 200);
  auto saved = get_client(*ctx, "250", "2025-03-01", "it");
  ASSERT_TRUE(saved);
  // The reply's "log" is the last message in the client's own log, or null when that log is empty.
  // Taking it from the saved client keeps the message's wording out of the test.
  nlohmann::json log =
      saved->log.empty() ? nlohmann::json(nullptr) : nlohmann::json(saved->log.back().msg);
  EXPECT_EQ(r.response.body,
            "{\"client\":\"250\",\"log\":" + log.dump() + ",\"name\":\"Corso\",\"ok\":true}");
  EXPECT_TRUE(std::filesystem::exists(dir.file("client-250.json")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-250.tmp")));

  // A body without "client" means client 100, which now exists.
  put_client(client_with_users("100"));
  // A body that is not JSON is treated as one with no fields, so it falls to client 100 instead of
  // being refused as malformed.
  EXPECT_EQ(call("POST", "/api/wizard", "not json").response.body,
            "{\"error\":\"Il client 100 esiste già\"}");
  // create_client's own refusal comes back as a 200 with its message.
  r = call("POST", "/api/wizard?sap-language=en", "{\"client\":\"20\"}");
  EXPECT_EQ(r.response.status, 200);
  EXPECT_EQ(r.response.body, "{\"error\":\"Client must be 3 digits (e.g. 200)\"}");
  // The language is not part of the fixture, so it is put back to Italian for the tests that run
  // afterwards in this process.
  set_lang(Lang::it);
}

// A status of 403 is not enough here: the wizard must also have written no file, and the update
// must not have been asked for.
TEST_F(RoutesTest, ChangingRoutesRefuseAForeignOrigin) {
  HeaderList foreign = {{"origin", "https://evil.example"}};
  EXPECT_EQ(call("POST", "/api/wizard", "{\"client\":\"260\"}", foreign).response.status, 403);
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-260.json")));
  Routed apply = call("POST", "/api/update/apply", "", foreign);
  EXPECT_EQ(apply.response.status, 403);
  EXPECT_FALSE(apply.start_update);
  EXPECT_EQ(call("POST", "/api/client/delete", "", foreign).response.status, 403);

  Request r;
  for (const char* own : {"http://localhost:4300", "http://127.0.0.1:4300", "http://[::1]:4300"}) {
    r.headers = {{"origin", own}};
    EXPECT_TRUE(origin_allowed(r, kPort)) << own;
  }
  for (const char* other :
       {"null", "http://localhost:4301", "http://localhost", "https://localhost:4300"}) {
    r.headers = {{"origin", other}};
    EXPECT_FALSE(origin_allowed(r, kPort)) << other;
  }
}

TEST_F(RoutesTest, ChangingRequestsNeedALoopbackOrigin) {
  struct Case {
    const char* origin;
    bool loopback;
  } cases[] = {
      {"http://localhost:5173", true},
      {"https://LOCALHOST", true},
      {"http://127.0.0.1:8080", true},
      {"http://[::1]", true},
      {"http://[::1]:3000", true},
      {"null", false},
      {"", false},
      {"http://localhost.evil.example", false},
      {"http://evil.example:4300", false},
      {"http://user@localhost", false},
      {"http://localhost:80/x", false},
      {"http://localhost:", false},
      {"http://127.0.0.2", false},
      {"localhost", false},
  };
  Request r;
  EXPECT_TRUE(origin_is_loopback(r));  // curl and integration clients send none
  for (const auto& c : cases) {
    r.headers = {{"origin", c.origin}};
    EXPECT_EQ(origin_is_loopback(r), c.loopback) << c.origin;
  }
  put_client(client_with_users("100"));
  HeaderList foreign = {{"origin", "https://evil.example"}};
  // The lower-case "post" is in the list because a change of letter case must not get a method
  // past the check.
  for (const char* method : {"POST", "PUT", "PATCH", "MERGE", "DELETE", "post"}) {
    Routed refused = call(method, "/api/ping", "", foreign);
    EXPECT_EQ(refused.response.status, 403) << method;
    EXPECT_EQ(refused.response.body, "{\"error\":\"Origine non consentita / Origin not allowed\"}");
  }
  // A GET changes nothing, so a foreign origin does not stop it.
  EXPECT_EQ(call("GET", "/api/ping", "", foreign).response.status, 200);
  EXPECT_EQ(call("POST", "/api/ping", "", {{"origin", "http://localhost:5173"}}).response.status,
            200);
}

// The writer below occupies client 100 while other requests arrive. Each request runs in a thread
// of its own, so that one which wrongly waits shows as a timeout and not as a test that hangs.
TEST_F(RoutesTest, WrongCredentialsAreRefusedWithoutWaitingForTheClientsWriters) {
  put_client(client_with_users("100"));
  // A posting of client 100 under way: its change is being made until `writer` lets it go.
  struct Writer {
    // `held` tells the test that the change is under way, and `release` lets it end. `released`
    // takes its future from `release` and so has to be declared after it.
    std::promise<void> held, release;
    std::shared_future<void> released = release.get_future().share();
    std::future<Result<void>> done;
    bool going = false;
    void unlock() {
      // Runs its work once only: a second set_value would throw, and `done` can be read a single
      // time. The test unlocks explicitly, and the destructor calls this again.
      if (std::exchange(going, true)) return;
      release.set_value();
      (void)done.get();
    }
    // Needed when a failed check leaves the test early. A future from std::async waits for its
    // task when it is destroyed, and the task would wait for a release that never came.
    ~Writer() { unlock(); }
  } writer;
  writer.done = std::async(std::launch::async, [&] {
    return change_client(*ctx, "100", "2025-03-01", "it", [&](const std::shared_ptr<const State>&) {
      writer.held.set_value();
      writer.released.wait();
      // The callback hands back no new state: the test needs only the time for which it occupies
      // the client.
      return std::optional<State>();
    });
  });
  // Without this wait the requests could run before the writer has taken its place, and the test
  // would pass while proving nothing.
  writer.held.get_future().wait();
  for (const char* auth : {"ADMIN:wrong", "NOBODY:pw"}) {
    auto refused = std::async(std::launch::async, [&] {
      return call("POST", "/api/tx/FB50", "{}", {{"authorization", basic(auth)}});
    });
    if (refused.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // The writer has to go first: FAIL leaves the function, `refused` is destroyed before
      // `writer`, and its destructor would wait for a request that is itself waiting for the
      // writer.
      writer.unlock();
      FAIL() << auth << " waited for the writer";
    }
    EXPECT_EQ(refused.get().response.status, 401) << auth;
  }
  auto deletion = std::async(std::launch::async, [&] {
    return call("POST", "/api/client/delete", "", {{"authorization", basic("ADMIN:wrong")}});
  });
  if (deletion.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    writer.unlock();
    FAIL() << "the deletion waited for the writer";
  }
  // The deletion refuses wrong credentials with 403, where the posting above answers 401.
  EXPECT_EQ(deletion.get().response.status, 403);

  // A logged-on change still waits for the writer before it takes its copy.
  auto posting = std::async(std::launch::async, [&] {
    return call("POST", "/api/tx/SU01", "{\"id\":\"NEW\"}", {{"authorization", basic("ADMIN:pw")}});
  });
  // A slow machine cannot make this check fail: a request that starts late is still unfinished
  // after 200 ms.
  EXPECT_EQ(posting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // This has to come before posting.get(), which would otherwise wait for ever on a request that
  // waits for the writer.
  writer.unlock();
  Routed done = posting.get();
  EXPECT_NE(done.response.body.find("\"type\":\"S\""), std::string::npos) << done.response.body;
}

TEST_F(RoutesTest, DeletionNeedsSapAllAndSparesClient100) {
  // Client 200 goes through the store, so a deletion has both its file and its cached copy to
  // remove. Client 100 is only a file until a request reads it.
  ASSERT_TRUE(save_client(*ctx, client_with_users("200")));
  put_client(client_with_users("100"));
  struct Case {
    HeaderList headers;
    uint16_t status;
  } refused[] = {
      {{}, 403},
      {{{"authorization", basic("CLERK:pw")}}, 403},
      {{{"authorization", basic("ADMIN:wrong")}}, 403},
  };
  for (const auto& c : refused) {
    Routed r = call("POST", "/api/client/delete?sap-client=200", "", c.headers);
    EXPECT_EQ(r.response.status, c.status);
    // The body says no more than false, whichever of the three reasons applied.
    EXPECT_EQ(r.response.body, "{\"ok\":false}");
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("client-200.json")));

  HeaderList admin = {{"authorization", basic("admin:pw")}};
  Routed r = call("POST", "/api/client/delete?sap-client=100", "", admin);
  // The reply for client 100 is the same ok as for a real deletion; only the file still being
  // there shows that it was spared.
  EXPECT_EQ(r.response.body, "{\"ok\":true}");
  EXPECT_TRUE(std::filesystem::exists(dir.file("client-100.json")));

  // The client is named by the header here and by the query above. `admin[0]` is the authorization
  // header.
  r = call("POST", "/api/client/delete", "", {{"sap-client", "200"}, admin[0]});
  EXPECT_EQ(r.response.status, 200);
  EXPECT_EQ(r.response.body, "{\"ok\":true}");
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-200.json")));
  // The client must be gone from memory too, and asking for it must not make a new one under its
  // number.
  EXPECT_FALSE(get_client(*ctx, "200", "2025-03-01", "it"));
}

// A client file that cannot be read is answered as a client without data is, 404, naming the
// client in the request's language, for every request to it; it is never replaced by a new client
// of that number, and the listing still names it.
TEST_F(RoutesTest, AnUnreadableClientFileIsAnsweredAndKept) {
  spill(dir.file("client-280.json"), "{\"version\":1,");
  // Collects what is written to the console during all the requests below, up to the check that it
  // names the file.
  testing::internal::CaptureStderr();
  const std::string it = "Il file del client 280 non si può leggere",
                    en = "The file of client 280 cannot be read";
  struct Case {
    const char* target;
    // The two texts are references to `it` and `en` above, which have to outlive the table. Each
    // row looks for one language and for the absence of the other.
    const std::string& said;
    const std::string& not_said;
  } cases[] = {
      {"/api/ping?sap-client=280", it, en},
      {"/api/tables?sap-client=280&sap-language=en", en, it},
      {"/api/ping?sap-client=280&sap-language=en-GB", en, it},
  };
  for (const Case& c : cases) {
    Routed r = call("GET", c.target);
    EXPECT_EQ(r.response.status, 404) << c.target;
    EXPECT_NE(r.response.body.find(c.said), std::string::npos) << r.response.body;
    EXPECT_EQ(r.response.body.find(c.not_said), std::string::npos) << r.response.body;
  }
  // Even "overwrite" does not get past a file that cannot be read: the reply is the same 404, not
  // the 403 that a readable client gives when no credentials are sent.
  Routed made =
      call("POST", "/api/wizard", "{\"client\":\"280\",\"mode\":\"empty\",\"overwrite\":true}");
  EXPECT_EQ(made.response.status, 404) << made.response.body;
  EXPECT_NE(made.response.body.find(it), std::string::npos) << made.response.body;
  EXPECT_NE(testing::internal::GetCapturedStderr().find("client-280.json"), std::string::npos);
  EXPECT_EQ(slurp(dir.file("client-280.json")), "{\"version\":1,");
  // Moved away, the number is free again.
  std::filesystem::rename(dir.file("client-280.json"), dir.file("kept-280.json"));
  EXPECT_EQ(call("POST", "/api/wizard", "{\"client\":\"280\",\"mode\":\"empty\"}").response.status,
            200);
}

// A client whose file cannot be removed is not deleted, and the reply says so.
TEST_F(RoutesTest, DeletionThatCannotRemoveTheFileKeepsTheClient) {
  ASSERT_TRUE(save_client(*ctx, client_with_users("290")));
  HeaderList admin = {{"authorization", basic("ADMIN:pw")}, {"sap-client", "290"}};
  platform::FaultPlan read_only;
  read_only.read_only = true;
  Routed r;
  {
    // The folder refuses changes only while `faults` lives, so the block ends before the file is
    // looked at and the deletion is tried again.
    platform::FaultyOs faults(read_only);
    r = call("POST", "/api/client/delete", "", admin);
  }
  EXPECT_EQ(r.response.status, 500);
  EXPECT_NE(r.response.body.find("Client 290 was not deleted"), std::string::npos)
      << r.response.body;
  EXPECT_TRUE(std::filesystem::exists(dir.file("client-290.json")));
  // The client must still open after the failed deletion, and the same request must then succeed:
  // the failure may not leave it half removed.
  EXPECT_TRUE(get_client(*ctx, "290", "2025-03-01", "it"));
  EXPECT_EQ(call("POST", "/api/client/delete", "", admin).response.body, "{\"ok\":true}");
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-290.json")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-290.log")));
}

// A posting whose client cannot be saved is not made: the reply is a 500 in both languages, the
// cache keeps the client the file holds, and the number the posting drew is handed out again by
// the next posting that is saved, so no acknowledged document can vanish or share its number
// after a restart.
TEST_F(RoutesTest, PostingWhoseSaveFailsIsNotMade) {
  ASSERT_EQ(call("POST", "/api/wizard", "{\"client\":\"270\",\"mode\":\"empty\"}").response.status,
            200);
  const std::string file = dir.file("client-270.json");
  // A client made by the wizard has the user ADMIN with the initial password.
  HeaderList admin = {{"authorization", basic("ADMIN:" + std::string(kInitialPassword))},
                      {"sap-client", "270"}};
  // One S line and one H line of 10 each balance, so the posting is acceptable and only the save
  // can make it fail.
  const std::string fb50 =
      "{\"company\":\"1010\",\"lines\":[{\"gl\":\"11000000\",\"dc\":\"S\",\"amt\":\"10\"},"
      "{\"gl\":\"11001000\",\"dc\":\"H\",\"amt\":\"10\"}]}";
  // The id has the form company/number/year.
  auto doc_of = [](const Routed& r) {
    return nlohmann::json::parse(r.response.body)["docs"][0]["id"].get<std::string>();
  };
  Routed first = call("POST", "/api/tx/FB50", fb50, admin);
  ASSERT_EQ(first.response.status, 200) << first.response.body;
  // This has to come before the file is read: `saved` is compared further down with the whole
  // client in the cache, which includes the first posting.
  fold_client_files(*ctx);
  const std::string saved = slurp(file);

  auto failing = [](platform::FileStep step) {
    platform::FaultPlan p;
    p.fail = step;
    return p;
  };
  platform::FaultPlan full;
  full.disk_space = 64;
  // Three ways for a save to fail: the disk has too little room, the write fails, or the sync
  // fails. In each case the file must stay the same to the byte, with no temporary file left
  // beside it.
  for (const platform::FaultPlan& plan :
       {full, failing(platform::FileStep::write), failing(platform::FileStep::sync)}) {
    platform::FaultyOs faults(plan);
    testing::internal::CaptureStderr();
    Routed r = call("POST", "/api/tx/FB50", fb50, admin);
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.response.status, 500);
    EXPECT_NE(r.response.body.find("Client 270 could not be saved"), std::string::npos)
        << r.response.body;
    EXPECT_NE(r.response.body.find("Salvataggio del client 270 non riuscito"), std::string::npos);
    EXPECT_NE(console.find("270"), std::string::npos);
    EXPECT_EQ(slurp(file), saved);
    EXPECT_FALSE(std::filesystem::exists(dir.file("client-270.tmp")));
  }
  // The cache must not hold any of the three refused postings, or a later save would write them
  // out.
  EXPECT_EQ(write_state_json(*get_client(*ctx, "270", "2025-03-01", "it")), saved);

  Routed next = call("POST", "/api/tx/FB50", fb50, admin);
  ASSERT_EQ(next.response.status, 200) << next.response.body;
  // substr(5) drops "1010/" and stoull stops at the next slash: if the first id were 1010/7/2025,
  // this one would have to be 1010/8/2025. The three failed postings in between have used up no
  // number.
  EXPECT_EQ(doc_of(next),
            "1010/" + std::to_string(std::stoull(doc_of(first).substr(5)) + 1) + "/2025");
  // What a restart reads is what the cache holds.
  auto restarted = make_app_ctx(dir.str(), "");
  EXPECT_EQ(*get_client(*restarted, "270", "2025-03-01", "it"),
            *get_client(*ctx, "270", "2025-03-01", "it"));
}

// An OData client reads its errors from the gateway's error body only: a create whose client
// cannot be saved is answered in that body of its own version, never acknowledged, and leaves
// the file and the cache as they were.
TEST_F(RoutesTest, ODataWriteWhoseSaveFailsAnswersTheGatewayErrorBody) {
  ASSERT_EQ(call("POST", "/api/wizard", "{\"client\":\"271\",\"mode\":\"empty\"}").response.status,
            200);
  const std::string file = dir.file("client-271.json");
  const std::string saved = slurp(file);
  // The credentials and the client's own token are valid, so the error can come only from the
  // save.
  HeaderList admin = {{"authorization", basic("ADMIN:" + std::string(kInitialPassword))},
                      {"sap-client", "271"},
                      {"x-csrf-token", get_client(*ctx, "271", "2025-03-01", "it")->csrf}};
  // The same create goes to both versions of the service, because their error bodies and version
  // headers differ.
  struct Case {
    std::string path;
    bool v4;
  };
  const Case cases[] = {
      {"/sap/opu/odata/sap/API_BUSINESS_PARTNER/A_BusinessPartner", false},
      {"/sap/opu/odata4/sap/api_business_partner/srvd_a2x/sap/api_business_partner/0001/"
       "A_BusinessPartner",
       true},
  };
  platform::FaultPlan plan;
  plan.fail = platform::FileStep::sync;
  for (const Case& c : cases) {
    // Made afresh for each case, so both creates meet a failing sync.
    platform::FaultyOs faults(plan);
    testing::internal::CaptureStderr();
    Routed r = call("POST", c.path,
                    "{\"BusinessPartnerFullName\":\"Rossi Srl\",\"IsCustomer\":true}", admin);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.response.status, 500) << c.path;
    nlohmann::json error = nlohmann::json::parse(r.response.body)["error"];
    EXPECT_EQ(error["code"], "SAVE") << r.response.body;
    // Version 4 holds the message as a plain string, version 2 as an object with the text under
    // "value".
    std::string message = c.v4 ? error["message"] : error["message"]["value"];
    EXPECT_NE(message.find("Client 271 could not be saved"), std::string::npos) << message;
    // Stays empty when the reply has no such header, which then fails the comparison below.
    std::string version;
    for (const auto& [name, value] : r.response.headers)
      if (name == "dataserviceversion") version = value;
    EXPECT_EQ(version, c.v4 ? "4.0" : "2.0") << c.path;
    EXPECT_EQ(slurp(file), saved);
  }
  EXPECT_EQ(write_state_json(*get_client(*ctx, "271", "2025-03-01", "it")), saved);
}

// A SOAP client reads nothing but envelopes: a posting whose client cannot be saved (a full disk,
// a read-only folder) is answered on the connection with a fault that holds the store's reason in
// both languages, status 500, and the client stays as its file holds it.
TEST_F(RoutesTest, SoapPostingWhoseSaveFailsAnswersAFault) {
  ASSERT_EQ(call("POST", "/api/wizard", "{\"client\":\"272\",\"mode\":\"empty\"}").response.status,
            200);
  const std::string file = dir.file("client-272.json");
  const std::string saved = slurp(file);
  // This test needs a real connection, because the reply is checked as handle_connection sends it.
  // Port 0 lets the system choose a free port, which comes back in `port`.
  platform::Socket listener;
  uint16_t port = 0;
  std::string error;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &listener, &port, &error)) << error;
  // The two items of 42, one S and one H, balance, so the entry gives no reason of its own for a
  // refusal.
  const std::string entry =
      "<JournalEntry><CompanyCode>1010</CompanyCode><PostingDate>2025-03-01</PostingDate>"
      "<Item><GLAccount>63000000</GLAccount>"
      "<AmountInTransactionCurrency>42</AmountInTransactionCurrency><DebitCreditCode>S"
      "</DebitCreditCode><CostCenter>10101101</CostCenter></Item><Item><GLAccount>11001000"
      "</GLAccount><AmountInTransactionCurrency>42</AmountInTransactionCurrency><DebitCreditCode>H"
      "</DebitCreditCode></Item></JournalEntry>";
  platform::FaultPlan full;
  full.disk_space = 64;
  platform::FaultPlan read_only;
  read_only.read_only = true;
  for (const platform::FaultPlan& plan : {full, read_only}) {
    // Set before the serving thread starts, since that thread is the one that will try to save.
    platform::FaultyOs faults(plan);
    testing::internal::CaptureStderr();
    // Serves exactly one connection and ends. The request is made from the test's own thread,
    // which waits for the reply.
    std::thread serve([&] {
      platform::Socket conn;
      if (platform::accept_connection(listener, &conn)) handle_connection(ctx, conn, port);
    });
    harness::Reply r = harness::request(
        port, "POST",
        "/sap/bc/srt/scs_ext/sap/journalentrycreaterequestconfirmation?sap-client=272", entry,
        "Authorization: " + basic("ADMIN:" + std::string(kInitialPassword)) + "\r\n");
    // Joined before the checks: an ASSERT that fails returns at once, and destroying a thread that
    // is still joinable ends the whole process.
    serve.join();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 500) << r.raw;
    EXPECT_EQ(r.header("content-type"), "text/xml; charset=utf-8");
    Result<XmlNode> fault = read_xml(r.body);
    ASSERT_TRUE(fault) << r.body;
    // The fault is put down to the server, not to the sender, whose entry was in order.
    EXPECT_EQ(element_text(*fault, "faultcode"), "soap-env:Server");
    const std::string reason = element_text(*fault, "faultstring");
    EXPECT_NE(reason.find("Salvataggio del client 272 non riuscito"), std::string::npos) << reason;
    EXPECT_NE(reason.find("Client 272 could not be saved"), std::string::npos) << reason;
    EXPECT_EQ(slurp(file), saved);
  }
  // After both failures the cached client must still equal the file, or a later save could bring a
  // refused entry back.
  EXPECT_EQ(write_state_json(*get_client(*ctx, "272", "2025-03-01", "it")), saved);
  platform::close_socket(listener);
}

// A folder that refuses writes (read-only, or one the program's user may not write, which no
// permission bit shows when it runs as root) is said at start-up: the clients it holds are read,
// with their logs, and only what would be saved is refused, so the console says that changes
// cannot be saved and why. A request that needs a client it does not hold says why it gets none,
// instead of a demo client that only memory would hold.
TEST_F(RoutesTest, StartUpInAFolderThatCannotBeWrittenSaysSoOnTheConsoleAndInReplies) {
  const State held = client_with_users("260");
  // The client and its log have to be written before `faults` is made below, because from then on
  // the folder refuses writes.
  put_client(held);
  State renamed = held;
  renamed.client_name = "from the log";
  spill(dir.file("client-260.log"),
        base_entry(write_state_json(held)) + change_entry(held, renamed));
  platform::FaultPlan read_only;
  read_only.read_only = true;
  // Lives until the end of the test, so the start-up check and every request after it meet the
  // same folder.
  platform::FaultyOs faults(read_only);
  // The fixture made its context while the folder was still writable. The start-up check is
  // therefore run here, and its result stored where the replies take their reason from.
  ctx->data_problem = prepare_data_folder(dir.str());
  ASSERT_TRUE(ctx->data_problem);
  const std::string cause_it = "nella cartella dei dati " + dir.str() + " non si può scrivere";
  const std::string cause_en = "the data folder " + dir.str() + " cannot be written";
  std::string console = data_folder_warning(*ctx->data_problem);
  for (const std::string& said :
       {"ATTENZIONE: " + cause_it, "WARNING: " + cause_en,
        std::string("i client che contiene si leggono, ma nessuna modifica"),
        std::string("the clients it holds are read, but no change and no new client can be saved")})
    EXPECT_NE(console.find(said), std::string::npos) << console;
  // That sentence belongs to a folder whose clients cannot be read either, which is not the case
  // here.
  EXPECT_EQ(console.find("No client can be read"), std::string::npos) << console;
  // What the console says is so: the client is read with its log, and a change is refused.
  auto read = get_client(*ctx, "260", "2025-03-01", "it");
  ASSERT_TRUE(read);
  // The file alone would give "Client 260"; this name exists only in the log, so the log was read
  // too.
  EXPECT_EQ(read->client_name, "from the log");
  HeaderList admin = {{"authorization", basic("ADMIN:pw")}, {"sap-client", "260"}};
  // Client 260 is there and only its save fails, hence 500. The requests below need a client that
  // the folder does not hold and get 503.
  Routed change = call("POST", "/api/tx/BP", "{\"name\":\"Never\",\"cust\":true}", admin);
  EXPECT_EQ(change.response.status, 500) << change.response.body;
  // What start-up does next, and the first requests of the browser it opens.
  EXPECT_FALSE(get_client(*ctx, "100", "2025-03-01", "it"));
  for (const char* target : {"/api/ping", "/api/login"}) {
    Routed r = call("GET", target);
    EXPECT_EQ(r.response.status, 503) << target;
    std::string error = nlohmann::json::parse(r.response.body)["error"];
    // The Italian sentence has to open the message; the English one follows after a slash.
    EXPECT_EQ(error.rfind("Client 100 non disponibile: " + cause_it, 0), 0u) << error;
    EXPECT_NE(error.find("/ Client 100 not available: " + cause_en), std::string::npos) << error;
  }
  // The wizard must refuse before it announces a client, and with the folder's problem as the
  // reason.
  Routed wizard = call("POST", "/api/wizard", "{\"client\":\"200\",\"mode\":\"empty\"}");
  EXPECT_EQ(wizard.response.status, 503) << wizard.response.body;
  EXPECT_NE(wizard.response.body.find(cause_en), std::string::npos) << wizard.response.body;
  EXPECT_FALSE(std::filesystem::exists(dir.file("client-200.json")));
}

TEST_F(RoutesTest, ClientResolution) {
  put_client(client_with_users("200"));
  spill(dir.file("client-100.json"), "unreadable");  // so "100" resolves to no data
  auto missing = [](const std::string& n) {
    return "{\"error\":\"Client " + n + " non esiste / does not exist\"}";
  };
  // The query comes first, then the header, then 100. An empty query value falls through to the
  // header, but only the first sap-client header counts: when it is empty the answer is 100,
  // although a second one says 200. The number is not checked at this point, so "abc" comes back
  // unchanged.
  struct Case {
    const char* target;
    HeaderList headers;
    const char* resolved;
  } cases[] = {
      {"/api/ping?sap-client=999", {}, "999"},
      {"/api/ping?sap-client=200", {}, "200"},
      {"/api/ping?sap-client=", {{"sap-client", "200"}}, "200"},
      {"/api/ping", {{"sap-client", ""}, {"sap-client", "200"}}, "100"},
      {"/api/ping", {}, "100"},
      {"/sap/opu/odata/sap/X?sap-client=abc", {}, "abc"},
  };
  for (const auto& c : cases) {
    // The lambda builds the request on the spot. It needs no host header, because resolve_client
    // is called without the routing around it.
    EXPECT_EQ(resolve_client([&] {
                Request r;
                size_t q = std::string(c.target).find('?');
                if (q != std::string::npos) r.query = std::string(c.target).substr(q + 1);
                r.headers = c.headers;
                return r;
              }()),
              c.resolved)
        << c.target;
  }
  Routed r = call("GET", "/api/ping?sap-client=999");
  EXPECT_EQ(r.response.status, 404);
  EXPECT_EQ(r.response.body, missing("999"));
  // A client that does not exist is a different answer from a refused deletion, which would say
  // only ok false.
  EXPECT_EQ(call("POST", "/api/client/delete?sap-client=999").response.body, missing("999"));
  EXPECT_NE(call("GET", "/api/ping?sap-client=200").response.body, missing("200"));
  // Client 100's file is there and unreadable: that is what the reply says.
  Routed unreadable = call("GET", "/api/wizard?sap-language=en");
  EXPECT_EQ(unreadable.response.status, 404);
  EXPECT_NE(unreadable.response.body.find("The file of client 100 cannot be read"),
            std::string::npos);
}

TEST_F(RoutesTest, UpdateStatusAndStart) {
  Routed r = call("GET", "/api/update");
  EXPECT_EQ(r.response.status, 200);
  // No check for an update has been made in this context, so "checked" is false and nothing is
  // offered.
  EXPECT_EQ(r.response.body, "{\"available\":false,\"checked\":false,\"current\":\"1.0.0\"}");
  r = call("POST", "/api/update/apply");
  EXPECT_EQ(r.response.status, 202);
  EXPECT_EQ(r.response.body, "{\"ok\":true}");
  // The request to start the update travels beside the response, in this flag. A GET of the same
  // path must leave it unset.
  EXPECT_TRUE(r.start_update);
  EXPECT_FALSE(call("GET", "/api/update/apply").start_update);
}

TEST_F(RoutesTest, HeadOnlyOnApiPathsAndExactAssetHits) {
  put_client(client_with_users("200"));
  EXPECT_TRUE(call("HEAD", "/api/ping?sap-client=200").head_only);
  EXPECT_FALSE(call("GET", "/api/ping?sap-client=200").head_only);
  // For a path that matches no asset, HEAD is not treated as such: the flag stays down and the 404
  // keeps its text.
  Routed missing = call("HEAD", "/nothing");
  EXPECT_FALSE(missing.head_only);
  EXPECT_EQ(missing.response.status, 404);
  EXPECT_EQ(missing.response.body, "not found");
}

TEST(Assets, ContentTypeByExtension) {
  // The extension counts from the last dot of the last path segment and with its letter case, so
  // "/a.JS" and "/dir.js/file" have no known type. A name that only starts with a dot, like
  // "/.js", has no extension at all.
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/app/app.js", "application/javascript; charset=utf-8"},
      {"/x.md", "text/markdown; charset=utf-8"},
      {"/app/app.css", "text/css; charset=utf-8"},
      {"/icon.svg", "image/svg+xml"},
      {"/icon-192.png", "image/png"},
      {"/favicon.ico", "image/x-icon"},
      {"/t.csv", "text/csv; charset=utf-8"},
      {"/m.pdf", "application/pdf"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/site.json", "application/json"},
      {"/app/manifest.webmanifest", "application/octet-stream"},
      {"/a.JS", "application/octet-stream"},
      {"/.js", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
      {"/noext", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_of(c.path), c.type) << c.path;
}

TEST(Assets, EveryEmbeddedFileIsServedWithItsType) {
  // Left without a value on purpose of the checks: serve_asset has to set it on the calls that
  // follow.
  bool head_only;
  for (size_t i = 0; i < kEmbeddedAssetCount; ++i) {
    const EmbeddedAsset& a = kEmbeddedAssets[i];
    Response r = serve_asset(a.path, "HEAD", &head_only);
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(head_only);
    EXPECT_EQ(r.body, a.body);
    EXPECT_EQ(r.headers, (HeaderList{{"Content-Type", std::string(content_type_of(a.path))},
                                     {"Cache-Control", "no-cache"}}));
    // Strictly ascending paths also mean that no path occurs twice in the table.
    if (i > 0) {
      EXPECT_LT(kEmbeddedAssets[i - 1].path, a.path);
    }
  }
  // The page may be absent from the table, in which case the redirect and the folder's page are
  // not checked.
  if (const EmbeddedAsset* page = find_embedded_asset("/app/index.html")) {
    for (const char* method : {"GET", "HEAD"}) {
      Response r = serve_asset("/app", method, &head_only);
      // "/app" redirects to the form with the slash, against which a browser resolves the page's
      // relative links. It counts as an ordinary reply even for HEAD.
      EXPECT_EQ(r.status, 301);
      EXPECT_FALSE(head_only);
      EXPECT_EQ(r.headers, (HeaderList{{"Location", "/app/"}}));
      EXPECT_EQ(r.body, "");
    }
    // The folder's path is answered with its index.html.
    Response r = serve_asset("/app/", "GET", &head_only);
    EXPECT_EQ(r.body, page->body);
    EXPECT_EQ(r.headers.size(), 2u);
  }
  // Paths are matched as they stand: other letter case, a slash too many and a ".." all miss.
  for (const char* path : {"/App/app.js", "/app/app.js/", "/nothing", "/api", "/app/x/.."}) {
    Response r = serve_asset(path, "GET", &head_only);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.body, "not found");
    EXPECT_TRUE(r.headers.empty());
  }
}

// The service worker keeps offline every file of the application it is served with: its shell
// lists each file embedded under "/app/" but itself, in the table's order.
TEST(Assets, WorkerShellListsEveryOtherFileOfTheApplication) {
  const EmbeddedAsset* worker = find_embedded_asset("/app/sw.js");
  if (!worker) GTEST_SKIP() << "no service worker among the assets";
  std::vector<std::string> expected;
  for (size_t i = 0; i < kEmbeddedAssetCount; ++i) {
    std::string_view path = kEmbeddedAssets[i].path;
    if (path.substr(0, 5) == "/app/" && path != "/app/sw.js") {
      // Each expected entry is the source line as the worker writes it: "/app/app.js" loses its
      // first five characters and becomes two spaces, 'app.js' in single quotes and a comma. A
      // change in the layout of that list fails this test even when the files agree.
      expected.push_back("  '" + std::string(path.substr(5)) + "',");
    }
  }
  std::string_view body = worker->body;
  const std::string_view head = "const APP_FILES = [\n";
  // The text searched for includes the line break, so `list` below starts at the first entry.
  size_t from = body.find(head);
  ASSERT_NE(from, std::string_view::npos);
  size_t to = body.find("];", from);
  ASSERT_NE(to, std::string_view::npos);
  std::vector<std::string> listed;
  std::string_view list = body.substr(from + head.size(), to - from - head.size());
  // Takes the text up to each line break and then drops it together with the break. Every entry,
  // the last one included, therefore has to end its line before the closing bracket.
  for (size_t end; (end = list.find('\n')) != std::string_view::npos; list.remove_prefix(end + 1)) {
    listed.emplace_back(list.substr(0, end));
  }
  EXPECT_EQ(listed, expected);
  // Keeps the comparison from passing because both lists are empty.
  EXPECT_FALSE(expected.empty());
}

// The request's time limit is the context's, so a stalled peer is shown dropped in a second,
// while a connection beside it is answered.
TEST(Connection, StalledPeerIsDroppedAfterTheTimeLimitWhileOthersAreServed) {
  using namespace std::chrono_literals;
  TempDir dir;
  auto ctx = make_app_ctx(dir.str(), "");
  // Set before any connection is served, and short so that the test need not wait for the default
  // limit.
  ctx->request_seconds = 1;
  platform::Socket listener;
  uint16_t port = 0;
  std::string error;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &listener, &port, &error)) << error;
  // Each call takes one connection and serves it to its end, so the two connections need two
  // threads.
  auto serve_one = [&] {
    platform::Socket conn;
    if (platform::accept_connection(listener, &conn)) handle_connection(ctx, conn, port);
  };

  // Taken before the connection is served, so never later than its limit's start, however the
  // threads are scheduled.
  auto start = std::chrono::steady_clock::now();
  int stalled = harness::connect_to(port);
  // Checked before the first thread starts, so leaving here leaves no thread unjoined.
  ASSERT_GE(stalled, 0);
  std::thread first(serve_one);
  // The empty line that would end the headers is never sent, so the request stays unfinished while
  // the connection stays open.
  harness::send_text(stalled, "GET /api/clients HTTP/1.1\r\nHost: localhost\r\n");
  std::thread second(serve_one);
  harness::Reply other = harness::request(port, "GET", "/api/clients");
  // The stalled connection must not hold up this one, which is answered from another thread.
  EXPECT_EQ(other.status, 200) << other.raw;

  // The 60 seconds only bound the test's own wait; the server is expected to close long before.
  harness::Reply dropped = harness::parse_reply(harness::read_all(stalled, 60s));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(dropped.closed_without_reply) << dropped.raw;
  // A tenth of a second less than the limit, which leaves room for imprecise timers.
  EXPECT_GE(waited, 900ms);
  // Dropped at the request's limit, not at the limit of a connection that sends nothing.
  EXPECT_LT(waited, std::chrono::milliseconds(kIdleMs));
  // Both threads use the listener and the context by reference, so they are joined before the
  // listener is closed and the locals go.
  first.join();
  second.join();
  close(stalled);
  platform::close_socket(listener);
}

}  // namespace
