// Runs the real program in a folder of its own and talks to it over loopback sockets.
//
// The binary is copied into a fresh temporary folder, so its data folder ("data" beside it) is the
// test's own. Its standard output and standard error are read on threads of their own, so the
// banner and later console lines can be waited for; what it prints on standard error still shows
// in the test's own. It runs in a process group of its own, so a program it starts (the
// restart after a self-update) ends with it. The Windows program runs the same way under Wine
// (tests/wine/), named with a `Launch`.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "support/credentials.h"
#include "support/peer.h"
#include "support/temp_dir.h"

extern char** environ;

namespace harness {

using namespace std::chrono_literals;

// Which program runs, under what name, and through which launcher (Wine) if any.
struct Launch {
  std::string binary = ZELBO_BINARY;
  std::string name = "Zelbo";
  std::vector<std::string> launcher;
};

class Server {
 public:
  // Starts the program in `dir` (a copy of the binary goes there) with the given arguments.
  Server(const std::filesystem::path& dir, std::vector<std::string> args, Launch launch = {})
      : dir_(dir) {
    exe_ = (dir / launch.name).string();
    if (!std::filesystem::exists(exe_)) std::filesystem::copy_file(launch.binary, exe_);
    int out[2], err[2];
    if (pipe(out) != 0) return;
    if (pipe(err) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> line = launch.launcher;
    line.push_back(exe_);
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : line) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &fa, &attr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    fd_ = out[0];
    err_fd_ = err[0];
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = read(fd_, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> lock(mu_);
        out_.append(buf, static_cast<size_t>(n));
        cv_.notify_all();
      }
      std::lock_guard<std::mutex> lock(mu_);
      closed_ = true;
      cv_.notify_all();
    });
    err_reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = read(err_fd_, buf, sizeof buf)) > 0) {
        (void)!write(2, buf, static_cast<size_t>(n));
        std::lock_guard<std::mutex> lock(mu_);
        err_.append(buf, static_cast<size_t>(n));
        cv_.notify_all();
      }
    });
  }
  ~Server() {
    stop();
    if (reader_.joinable()) reader_.join();
    if (err_reader_.joinable()) err_reader_.join();
    if (fd_ >= 0) close(fd_);
    if (err_fd_ >= 0) close(err_fd_);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Ends the program, and whatever it started, at once, as closing its console window would.
  void stop() {
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      if (!exited_) waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // Sends `sig` to the program alone, as a terminal's Ctrl+C or the system's shutdown would.
  void signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
  }
  // The exit code once the program has ended by itself, -1 if it still runs after `limit` (or
  // was ended by a signal).
  int wait_exit(std::chrono::milliseconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  // Waits until the console output contains `text`; false after `limit`.
  bool wait_for(const std::string& text, std::chrono::milliseconds limit = 20s) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, limit, [&] {
      return out_.find(text) != std::string::npos || closed_;
    }) && out_.find(text) != std::string::npos;
  }
  std::string output() {
    std::lock_guard<std::mutex> lock(mu_);
    return out_;
  }
  // Waits until standard error holds `text` `times` times; false after `limit`.
  bool wait_for_error(const std::string& text, int times = 1,
                      std::chrono::milliseconds limit = 20s) {
    auto seen = [&] {
      int n = 0;
      for (size_t at = err_.find(text); at != std::string::npos; at = err_.find(text, at + 1)) ++n;
      return n >= times;
    };
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, limit, seen);
  }
  std::string errors() {
    std::lock_guard<std::mutex> lock(mu_);
    return err_;
  }
  // The port of the banner's address line, 0 before the banner.
  uint16_t port(std::chrono::milliseconds limit = 20s) {
    if (!wait_for("/app/\n", limit)) return 0;
    std::string out = output();
    size_t at = out.find("http://localhost:");
    return static_cast<uint16_t>(std::stoi(out.substr(at + 17)));
  }
  std::string data_dir() const { return (dir_ / "data").string(); }
  bool running() { return pid_ > 0 && !exited_ && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  std::filesystem::path dir_;
  std::string exe_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int fd_ = -1, err_fd_ = -1;
  std::thread reader_, err_reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string out_, err_;
  bool closed_ = false;
};

// A loopback port that nothing listens on now: the port of a program that has ended.
inline uint16_t unused_port() {
  platform::Socket s;
  uint16_t port = 0;
  if (!platform::listen_loopback(0, 1, &s, &port, nullptr)) return 0;
  platform::close_socket(s);
  return port;
}

using peer::connect_to;
using peer::read_all;
using peer::send_text;

// The options of a start that opens no browser, asks for no update and serves on a port the system
// picks, as every test that needs nothing else starts the program.
inline const std::vector<std::string> kQuietStart = {"--no-browser", "--no-update", "--port", "0"};

struct Reply {
  bool closed_without_reply = false;
  std::string raw;
  int status = 0;
  std::string head, body;
  std::string header(const std::string& name) const {
    size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    at += name.size() + 4;
    return head.substr(at, head.find("\r\n", at) - at);
  }
};

inline Reply parse_reply(std::string raw) {
  Reply r;
  r.raw = std::move(raw);
  if (r.raw.empty()) {
    r.closed_without_reply = true;
    return r;
  }
  size_t end = r.raw.find("\r\n\r\n");
  r.head = r.raw.substr(0, end == std::string::npos ? r.raw.size() : end + 2);
  if (end != std::string::npos) r.body = r.raw.substr(end + 4);
  if (r.raw.rfind("HTTP/1.1 ", 0) == 0) r.status = std::stoi(r.raw.substr(9, 3));
  return r;
}

// Sends `bytes` as they are and reads the whole answer.
inline Reply send_raw(uint16_t port, const std::string& bytes,
                      std::chrono::milliseconds limit = 20s) {
  int fd = connect_to(port);
  if (fd < 0) return {};
  send_text(fd, bytes);
  Reply r = parse_reply(read_all(fd, limit));
  close(fd);
  return r;
}

inline Reply request(uint16_t port, const std::string& method, const std::string& target,
                     const std::string& body = "", const std::string& extra_headers = "",
                     std::chrono::milliseconds limit = 20s) {
  std::string text = method + " " + target +
                     " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                     extra_headers;
  if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return send_raw(port, text + "\r\n" + body, limit);
}

// The reply of POST /api/tx/{code} as JSON, as STUDENT unless `headers` log on otherwise; null
// when it is not a 200 with a JSON body.
inline nlohmann::json tx(uint16_t port, const std::string& code, const nlohmann::json& params,
                         const std::string& headers = credentials::login("STUDENT")) {
  Reply r = request(port, "POST", "/api/tx/" + code, params.dump(), headers);
  EXPECT_EQ(r.status, 200) << code << ": " << r.raw;
  nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << code << ": " << r.body;
  return j.is_discarded() ? nlohmann::json() : j;
}

}  // namespace harness
