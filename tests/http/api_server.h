// The real program started on a data folder whose client 100 was made by client creation
// without simulated history, so that a test need not wait for the first-start simulation, with
// the requests a web client sends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "http/folded_file.h"
#include "http/harness.h"
#include "model/writer.h"
#include "seed/client.h"
#include "support/credentials.h"
#include "util/lang.h"
#include "util/password.h"

namespace api_server {

inline void place_client(const TempDir& dir, const std::string& number) {
  std::filesystem::create_directories(dir.path / "data");
  set_lang(Lang::it);
  auto s = create_client({{"client", number}, {"client_name", "Zelbo DEMO"}, {"mode", "empty"}},
                         "2025-03-01");
  ASSERT_TRUE(s) << s.error();
  spill((dir.path / "data" / ("client-" + number + ".json")).string(), write_state_json(*s));
}

// An "Authorization" header line.
inline std::string login(std::string_view user, std::string_view password = kInitialPassword) {
  return "Authorization: " + credentials::basic(user, password) + "\r\n";
}

struct Running : ::testing::Test {
  TempDir dir;
  std::unique_ptr<harness::Server> server;
  uint16_t port = 0;

  void SetUp() override {
    place_client(dir, "100");
    start();
  }
  // Options a test adds to the command line before it calls start().
  std::vector<std::string> extra_args;

  void start() {
    std::vector<std::string> args{"--no-browser", "--no-update", "--port", "0"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    server = std::make_unique<harness::Server>(dir.path, args);
    port = server->port();
    ASSERT_NE(port, 0) << server->output();
  }
  void restart() {
    server.reset();
    start();
  }
  harness::Reply get(const std::string& target, const std::string& headers = "") {
    return harness::request(port, "GET", target, "", headers);
  }
  harness::Reply post(const std::string& target, const std::string& body,
                      const std::string& headers = "") {
    return harness::request(port, "POST", target, body, headers);
  }
  // The reply of a transaction as JSON (null when it is not one).
  nlohmann::json tx(const std::string& code, const nlohmann::json& params,
                    const std::string& headers) {
    harness::Reply r = post("/api/tx/" + code, params.dump(), headers);
    EXPECT_EQ(r.status, 200) << r.raw;
    auto v = nlohmann::json::parse(r.body, nullptr, false);
    return v.is_discarded() ? nlohmann::json() : v;
  }
  // The client file once the program has folded its change log into it, which it does within a
  // second of the client's last change.
  std::string client_file(const std::string& number = "100") {
    return folded_client_file(server->data_dir(), number);
  }
};

}  // namespace api_server
