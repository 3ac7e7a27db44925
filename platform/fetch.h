// One HTTP or HTTPS GET through the system's own client where it has one: WinHTTP on Windows,
// libcurl on Linux. Only one hop: a redirect is reported, never followed, so that the caller
// (server/download) checks every address before anything is sent to it. The certificate of an
// HTTPS peer is always checked; plain HTTP goes to the peer directly, never through a proxy.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct FetchHop {
  std::string error;          // the client's failure text; empty when an answer came
  bool refused_peer = false;  // plain HTTP reached a peer that is not this computer
  long status = 0;            // the answer's HTTP status
  std::string location;       // for a redirect, the absolute address it names
};

// GETs `url` within `timeout_ms`, handing the body to `sink` piece by piece (a false from `sink`
// ends the transfer with an error). An HTTP status of 400 or more is a failure. With
// `loopback_only` the peer's address is checked once it is known, before the request goes out.
FetchHop fetch_once(const std::string& url, const std::string& user_agent, long timeout_ms,
                    bool loopback_only, const std::function<bool(const char*, size_t)>& sink);

// The scheme and host of `url` as the client reads them (scheme in lower case, an IPv6 host in
// brackets); false when the client does not take it for an address.
bool split_url(const std::string& url, std::string* scheme, std::string* host);

// Whether a numeric peer address (IPv4, IPv6 or IPv4-mapped IPv6) is this computer's loopback.
bool is_loopback_ip(std::string_view ip);
// Whether `host` is a dotted IPv4 loopback address (127.x.y.z).
bool is_loopback_ipv4(std::string_view host);

}  // namespace platform
