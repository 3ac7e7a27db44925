// The far end of a loopback connection, on either system: the platform layer only listens and
// accepts, so its tests need a client of their own, and the tests that drive the real program
// send their requests through the same one.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <string>

namespace peer {

#ifdef _WIN32
using Handle = SOCKET;
inline constexpr Handle kNone = INVALID_SOCKET;
inline constexpr int kSendFlags = 0;
inline void close(Handle h) { closesocket(h); }
inline int wait_readable(Handle h, int ms) {
  WSAPOLLFD p{h, POLLIN, 0};
  return WSAPoll(&p, 1, ms);
}
#else
using Handle = int;
inline constexpr Handle kNone = -1;
// A write to a connection the far end has closed fails instead of ending the test process.
inline constexpr int kSendFlags = MSG_NOSIGNAL;
inline void close(Handle h) { ::close(h); }
inline int wait_readable(Handle h, int ms) {
  pollfd p{h, POLLIN, 0};
  return poll(&p, 1, ms);
}
#endif

inline Handle connect_to(uint16_t port) {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  Handle h = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(h, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(h);
    return kNone;
  }
  return h;
}

inline bool send_text(Handle h, const std::string& bytes) {
  return send(h, bytes.data(), static_cast<int>(bytes.size()), kSendFlags) ==
         static_cast<int>(bytes.size());
}

// Everything that arrives until the connection closes or `limit` passes.
inline std::string read_all(Handle h, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + limit;
  char buf[65536];
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || wait_readable(h, static_cast<int>(left.count())) <= 0) break;
    int n = static_cast<int>(recv(h, buf, sizeof buf, 0));
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace peer
