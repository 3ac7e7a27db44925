// A bounded load over loopback HTTP for the benchmarks: the real listener, connection reader,
// store and dispatcher on a data folder of the benchmark's, and `connections` clients each sending
// `each` requests (or sending for a given time), one per connection as every client of this server
// does. It reports the latencies of every request and counts the replies that are not the status
// expected, or that lack a text every good reply holds (a posting's success message).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/credentials.h"
#include "platform/platform.h"
#include "server/connection_thread.h"
#include "server/context.h"
#include "server/routes.h"
#include "util/password.h"

namespace loopback {

// The connections of every load at once, the count the performance targets are stated for.
inline constexpr int kConnections = 16;

// One request on a fresh connection; the whole reply, empty when the connection gave none.
inline std::string exchange(uint16_t port, const std::string& text) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
    char buf[65536];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

// The status of a reply, or 0 for none.
inline int status_of(const std::string& reply) {
  return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(reply.substr(9, 3)) : 0;
}

// The status of the reply to one request, or 0 when the connection gave none.
inline int one_request(uint16_t port, const std::string& text) {
  return status_of(exchange(port, text));
}

// The whole text of a request with ADMIN's initial credentials and a JSON body.
inline std::string admin_request(uint16_t port, const std::string& method,
                                 const std::string& target, const std::string& body = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAuthorization: " + credentials::basic("ADMIN", kInitialPassword) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Serves `ctx` on a port of its own until the process ends; the port, or 0 when none was bound.
inline uint16_t serve(std::shared_ptr<AppCtx> ctx) {
  platform::Socket listener = platform::kNoSocket;
  uint16_t port = 0;
  std::string error;
  if (!platform::listen_loopback(0, 128, &listener, &port, &error)) return 0;
  serve_connections(ctx, listener, port);
  return port;
}

struct Load {
  std::vector<double> ms;  // every request's latency, sorted
  int errors = 0;
  double seconds = 0;  // wall time of the whole load

  double at(double q) const {
    return ms.empty() ? 0 : ms[static_cast<size_t>(q * (ms.size() - 1))];
  }
  double per_second() const { return seconds > 0 ? static_cast<double>(ms.size()) / seconds : 0; }
};

// What every good reply of a load must be.
struct Expect {
  int status = 200;
  const char* holds = nullptr;  // a text the reply must hold, when not null
};

// A posting's reply tells its success with the message type "S".
inline constexpr Expect kPosted{200, "\"type\":\"S\""};

// `text` sent from each of `connections` clients at once, `each` times or, when `seconds` is
// above 0, again and again until that much time has passed.
inline Load run(uint16_t port, const std::string& text, int connections, int each,
                Expect expect = {}, double seconds = 0) {
  std::vector<std::vector<double>> lat(static_cast<size_t>(connections));
  std::atomic<int> errors = 0;
  auto began = std::chrono::steady_clock::now();
  auto until = began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(seconds));
  std::vector<std::thread> workers;
  for (int c = 0; c < connections; ++c) {
    workers.emplace_back([&, c] {
      for (int i = 0; seconds > 0 ? std::chrono::steady_clock::now() < until : i < each; ++i) {
        auto start = std::chrono::steady_clock::now();
        std::string reply = exchange(port, text);
        if (status_of(reply) != expect.status ||
            (expect.holds && reply.find(expect.holds) == std::string::npos))
          ++errors;
        lat[static_cast<size_t>(c)].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
      }
    });
  }
  for (std::thread& w : workers) w.join();
  Load out;
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  for (auto& l : lat) out.ms.insert(out.ms.end(), l.begin(), l.end());
  std::sort(out.ms.begin(), out.ms.end());
  out.errors = errors.load();
  return out;
}

}  // namespace loopback
