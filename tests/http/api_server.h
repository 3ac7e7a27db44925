// The real program started on a data folder whose client 100 was made by client creation
// without simulated history, so that a test need not wait for the first-start simulation, with
// the requests a web client sends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "http/folded_file.h"
#include "support/credentials.h"
#include "support/data_folder.h"
#include "support/harness.h"

namespace api_server {

using credentials::login;

struct Running : ::testing::Test {
  TempDir dir;
  std::unique_ptr<harness::Server> server;
  uint16_t port = 0;

  void SetUp() override {
    data_folder::place_client(dir.path);
    start();
  }
  // Options a test adds to the command line before it calls start().
  std::vector<std::string> extra_args;

  void start() {
    std::vector<std::string> args = harness::kQuietStart;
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
    return harness::tx(port, code, params, headers);
  }
  // The client file once the program has folded its change log into it, which it does within a
  // second of the client's last change.
  std::string client_file(const std::string& number = "100") {
    return folded_client_file(server->data_dir(), number);
  }
};

}  // namespace api_server
