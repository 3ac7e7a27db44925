// Reading one HTTP request from a connection and writing one reply to it.
//
// The server speaks a small HTTP/1.1: one request per connection, a body only by content-length
// (at most 50,000,000 bytes), no chunked coding, no keep-alive, and the same CORS block on every
// reply. The reader bounds what a peer can make it hold: a request line or header line over
// 64 KiB, more than 200 header lines, 30 seconds without a byte, or a request that has not
// arrived whole within the request time end the connection without a reply, like every other
// reading failure.
//
// Two requests are read up to their headers and then answered without being routed: one whose
// body comes in a transfer coding (which the reader does not decode, and which must never be
// taken for an empty body), and one whose body would take the bytes of request bodies held at
// once across the server past their budget. The budget is taken before the first body byte is
// read and given back when the request ends, so a flood of large bodies costs new requests a
// 503, never the memory that every other request needs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "http/request.h"
#include "platform/platform.h"

inline constexpr size_t kMaxLine = 64 * 1024;
inline constexpr size_t kMaxHeaderLines = 200;
inline constexpr unsigned kIdleSeconds = 30;
// A request must arrive whole within this, however steadily its bytes trickle in.
inline constexpr unsigned kRequestSeconds = 60;
// Far below the common limit of 1,024 open files, far above what one browser opens.
inline constexpr uint64_t kMaxConnections = 256;

// Four bodies of the largest size at once.
inline constexpr uint64_t kDefaultBodyBudget = 4 * kMaxBody;

// The bytes of request bodies the whole server holds at once, and the most it may.
struct BodyBudget {
  uint64_t limit = kDefaultBodyBudget;
  std::atomic<uint64_t> held{0};
};

// One request's share of a budget, given back when it is destroyed.
class BodyHold {
 public:
  BodyHold() = default;
  // Takes `bytes` from the budget; holds nothing when they do not fit.
  BodyHold(BodyBudget& budget, uint64_t bytes);
  ~BodyHold();
  BodyHold(BodyHold&& other) noexcept;
  BodyHold& operator=(BodyHold&& other) noexcept;
  BodyHold(const BodyHold&) = delete;
  BodyHold& operator=(const BodyHold&) = delete;

  bool held() const { return budget_ != nullptr; }

 private:
  BodyBudget* budget_ = nullptr;
  uint64_t bytes_ = 0;
};

// Why a request read up to its headers is answered without being routed.
enum class Refusal { none, transfer_coding, busy };

struct Incoming {
  // Nothing when the connection must be closed without a reply. With a refusal, the request has
  // its method, target and headers but no body.
  std::optional<Request> request;
  Refusal refusal = Refusal::none;
  BodyHold hold;  // the body's bytes in the budget, for as long as the request lives
  // For a refusal: the announced body bytes the reader has not taken from the connection.
  uint64_t unread_body = 0;
};

// The connections open at once. When a new one would pass the limit, the oldest connection still
// waiting for its request is ended to make room, so that trickling or abandoned sockets can never
// lock a new client out; when every open connection is already being answered, the new one is
// closed instead. An entry is removed before its socket is closed, so a socket is never shut down
// after its number has gone to another connection.
struct ConnectionTable {
  uint64_t limit = kMaxConnections;
  struct Entry {
    platform::Socket socket;
    bool reading = true;   // still waiting for its request
    bool evicted = false;  // shut down to make room; its owner has yet to close it
  };
  std::mutex mu;
  std::list<Entry> open;  // oldest first
  uint64_t live = 0;      // the entries not evicted
};

// One connection's entry in the table, for as long as its socket is open.
class ConnectionSlot {
 public:
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;
  ~ConnectionSlot() { close(); }

  // Takes a place for `socket`, ending the oldest reading connection when the table is full;
  // nothing when there is no place.
  static std::optional<ConnectionSlot> admit(ConnectionTable& table, platform::Socket socket);
  ConnectionSlot(ConnectionSlot&& other) noexcept;

  // The request has been read: from now on the connection is never ended to make room.
  void answering();
  // Leaves the table and closes the socket; later calls do nothing.
  void close();

 private:
  ConnectionSlot(ConnectionTable* table, std::list<ConnectionTable::Entry>::iterator entry,
                 platform::Socket socket)
      : table_(table), entry_(entry), socket_(socket) {}
  ConnectionTable* table_;
  std::list<ConnectionTable::Entry>::iterator entry_;
  platform::Socket socket_;
};

// Bytes received into `buf` (> 0), 0 at the end of the stream, < 0 on an error.
using ReceiveFn = std::function<long(char* buf, size_t len)>;

// Method, path, query, headers and body of one request, or why it is refused.
Incoming read_request_from(const ReceiveFn& receive, BodyBudget& budget);
// From the socket, which must deliver the whole request within `request_seconds`.
Incoming read_request(platform::Socket conn, BodyBudget& budget, unsigned request_seconds);

// The reply to a refused request, in the thread's language.
Response refusal_response(Refusal refusal);

// After a refusal has been written: reads and drops the rest of an announced body of at most
// kMaxDiscard bytes, so that closing the connection does not reset it before the peer, still
// sending, has read the reply. A larger rest is left unread.
inline constexpr uint64_t kMaxDiscard = 1 << 20;
void discard_body(platform::Socket conn, uint64_t unread);

// The content-length rule: an optional "+" and digits, fitting 64 bits; anything else is 0.
uint64_t parse_content_length(std::string_view v);

// The status line, the fixed block and the route's headers, ended by the empty line.
std::string response_head(uint16_t status, const HeaderList& headers, size_t body_size);
// Writes the head and, unless `head_only`, the body; failures are ignored.
void write_response(platform::Socket conn, uint16_t status, const HeaderList& headers,
                    const std::string& body, bool head_only);
