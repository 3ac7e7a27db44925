// A bounded load over loopback HTTP for the benchmarks: the real listener, connection reader,
// store and dispatcher on a data folder of the benchmark's, and `connections` clients each sending
// `each` requests, one per connection as every client of this server does. It reports the
// latencies of every request and counts the replies that are not the status expected.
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

#include "platform/platform.h"
#include "server/connection_thread.h"
#include "server/context.h"
#include "server/routes.h"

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

// The status of the reply to one request, or 0 when the connection gave none.
inline int one_request(uint16_t port, const std::string& text) {
  std::string reply = exchange(port, text);
  return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(reply.substr(9, 3)) : 0;
}

// Serves `ctx` on a port of its own until the process ends; the port, or 0 when none was bound.
inline uint16_t serve(std::shared_ptr<AppCtx> ctx) {
  platform::Socket listener = platform::kNoSocket;
  uint16_t port = 0;
  std::string error;
  if (!platform::listen_loopback(0, 128, &listener, &port, &error)) return 0;
  std::thread([ctx, listener, port] {
    platform::Socket conn;
    while (platform::accept_connection(listener, &conn))
      if (!serve_connection(ctx, conn, port)) platform::close_socket(conn);
  }).detach();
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

// `text` sent `each` times from each of `connections` clients at once.
inline Load run(uint16_t port, const std::string& text, int connections, int each,
                int expected = 200) {
  std::vector<std::vector<double>> lat(static_cast<size_t>(connections));
  std::atomic<int> errors = 0;
  auto began = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int c = 0; c < connections; ++c) {
    workers.emplace_back([&, c] {
      for (int i = 0; i < each; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (one_request(port, text) != expected) ++errors;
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
