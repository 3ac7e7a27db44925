// The command line of the program and its port search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The limits of the connection edge, each with the default a user never needs to change; tests
// and a crowded classroom machine set them from the command line.
struct EdgeLimits {
  // The bytes of request bodies the server holds at once ("--body-budget BYTES").
  std::optional<uint64_t> body_budget;
  // The seconds within which a request must arrive whole ("--request-seconds N").
  std::optional<uint64_t> request_seconds;
  // The most connections open at once ("--max-connections N").
  std::optional<uint64_t> max_connections;
};

struct Options {
  uint16_t port = 4300;
  bool wait_port = false;
  bool no_browser = false;
  bool tab = false;
  bool no_update = false;
  bool has_update_url = false;
  std::string update_url;
  EdgeLimits limits;  // a value that is not a number above 0 leaves the default
};

// Every option is recognised at any position; other arguments are ignored.
Options parse_options(const std::vector<std::string>& args);

// An optional "+" and digits, 0 to 65535; anything else gives 4300.
uint16_t parse_port(const std::string& text);
