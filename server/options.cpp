// Unknown arguments are ignored and a bad port falls back to the default, so the program always
// starts.
#include "server/options.h"

#include <algorithm>

#include "util/text.h"

// Searches the argument list afresh for each flag, so order does not matter and the first of
// repeated options supplies the value. An option that takes a value reads the next argument; in
// last place it has none and its field keeps its default.
uint16_t parse_port(const std::string& text) {
  std::string_view v = text;
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  // Five characters keep n at or below 99999, so it cannot overflow before the range check;
  // "004300" has six and is refused by length alone.
  if (v.empty() || v.size() > 5) return 4300;
  unsigned n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 4300;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n > 65535 ? 4300 : static_cast<uint16_t>(n);
}

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  auto has = [&](const char* flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
  };
  o.no_browser = has("--no-browser");
  o.wait_port = has("--wait-port");
  o.no_update = has("--no-update");
  o.tab = has("--tab");
  auto port = std::find(args.begin(), args.end(), "--port");
  // The next argument is not consumed: "--port --tab" gives port 4300 and still sets tab.
  if (port != args.end() && port + 1 != args.end()) o.port = parse_port(*(port + 1));
  auto limit = [&](const char* flag) -> std::optional<uint64_t> {
    auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end() || at + 1 == args.end()) return std::nullopt;
    auto n = parse_unsigned(*(at + 1));
    if (!n || *n == 0) return std::nullopt;
    return n;
  };
  o.limits.body_budget = limit("--body-budget");
  o.limits.request_seconds = limit("--request-seconds");
  o.limits.max_connections = limit("--max-connections");
  auto url = std::find(args.begin(), args.end(), "--update-url");
  if (url != args.end() && url + 1 != args.end()) {
    // Set apart from the text, so an empty URL still counts as given.
    o.has_update_url = true;
    o.update_url = *(url + 1);
  }
  return o;
}
