// A stand-in for the update address: a small HTTP server on the loopback, in the test process,
// that answers each path with a fixed reply (a manifest, a program, an error or a redirect) and
// remembers what was asked of it. One connection at a time, one request per connection.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/harness.h"

namespace update_test {

struct Reply {
  int status = 200;
  std::string body;
  std::string location;  // sent as Location when not empty
};

struct Asked {
  std::string path;
  std::string user_agent;
};

class UpdateServer {
 public:
  UpdateServer() {
    std::string error;
    if (!platform::listen_loopback(0, 16, &listener_, &port_, &error)) return;
    thread_ = std::thread([this] { serve(); });
  }
  ~UpdateServer() {
    stopping_ = true;
    int wake = harness::connect_to(port_);
    if (wake >= 0) close(wake);
    if (thread_.joinable()) thread_.join();
    platform::close_socket(listener_);
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  void put(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mu_);
    replies_[path] = std::move(reply);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::vector<Asked> asked() {
    std::lock_guard<std::mutex> lock(mu_);
    return asked_;
  }

 private:
  void serve() {
    while (!stopping_) {
      platform::Socket conn;
      if (!platform::accept_connection(listener_, &conn)) continue;
      if (!stopping_) answer(conn);
      platform::close_socket(conn);
    }
  }

  void answer(platform::Socket conn) {
    platform::set_io_timeout_ms(conn, 5000);
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      long n = platform::receive_some(conn, buf, sizeof buf);
      if (n <= 0) return;
      head.append(buf, static_cast<size_t>(n));
    }
    size_t sp = head.find(' ');
    std::string path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
    std::string agent;
    if (size_t at = head.find("\r\nUser-Agent: "); at != std::string::npos) {
      at += 14;
      agent = head.substr(at, head.find("\r\n", at) - at);
    }
    Reply reply{404, "not here", ""};
    {
      std::lock_guard<std::mutex> lock(mu_);
      asked_.push_back({path, agent});
      if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                      " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                      "\r\nConnection: close\r\n";
    if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
    out += "\r\n" + reply.body;
    platform::send_all(conn, out.data(), out.size());
  }

  platform::Socket listener_ = platform::kNoSocket;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, Reply> replies_;
  std::vector<Asked> asked_;
};

}  // namespace update_test
