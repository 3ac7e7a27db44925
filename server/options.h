// The command line of the program and its port search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Options {
  uint16_t port = 4300;
  bool wait_port = false;
  bool no_browser = false;
  bool tab = false;
  bool no_update = false;
  bool has_update_url = false;
  std::string update_url;
};

// Every option is recognised at any position; other arguments are ignored.
Options parse_options(const std::vector<std::string>& args);

// An optional "+" and digits, 0 to 65535; anything else gives 4300.
uint16_t parse_port(const std::string& text);
