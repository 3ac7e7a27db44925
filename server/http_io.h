// Reading one HTTP request from a connection and writing one reply to it.
//
// The server speaks a small HTTP/1.1: one request per connection, a body only by content-length
// (at most 50,000,000 bytes), no chunked coding, no keep-alive, and the same CORS block on every
// reply. The reader bounds what a peer can make it hold: a request line of at most 64 KiB and a
// header section of at most 64 KiB in at most 200 lines, so a request costs no more than a few
// hundred kilobytes before its body. 30 seconds without a byte, or a request that has not arrived
// whole within the request time, end the connection without a reply, like a stream that breaks
// off or is not text.
//
// Some requests are answered without being routed: one whose request line or header section
// passes its bound (414, 431), one whose body comes in a transfer coding (which the reader does
// not decode, and which must never be taken for an empty body), one whose body alone is larger
// than the budget of request bodies held at once across the server (413: it can never fit), and
// one whose body would take the bytes held at once past that budget (503). The budget
// counts what has arrived, in the buffer that holds it: a body takes its share as its bytes come
// in, and gives it back when the request ends. A peer that only announces a large body costs
// nothing, and a flood of bodies really sent costs new requests a 503, never the memory that
// every other request needs.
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

// The request line with its line end; past it the request is answered 414.
inline constexpr size_t kMaxRequestLine = 64 * 1024;
// The header lines with their line ends, the empty line that ends them included, and their
// number; past either the request is answered 431.
inline constexpr size_t kMaxHeaderSection = 64 * 1024;
inline constexpr size_t kMaxHeaderLines = 200;
inline constexpr unsigned kIdleMs = 30'000;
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

// One request's share of a budget, which grows with its body and is given back when it is
// destroyed.
class BodyHold {
 public:
  BodyHold() = default;
  explicit BodyHold(BodyBudget& budget) : budget_(&budget) {}
  ~BodyHold();
  BodyHold(BodyHold&& other) noexcept;
  BodyHold& operator=(BodyHold&& other) noexcept;
  BodyHold(const BodyHold&) = delete;
  BodyHold& operator=(const BodyHold&) = delete;

  // Takes `more` bytes from the budget; false, taking nothing, when they do not fit.
  bool grow(uint64_t more);
  uint64_t bytes() const { return bytes_; }

 private:
  BodyBudget* budget_ = nullptr;
  uint64_t bytes_ = 0;
};

// Why a request is answered without being routed.
enum class Refusal { none, line_too_long, headers_too_large, transfer_coding, over_budget, busy };

struct Incoming {
  // Nothing when the connection must be closed without a reply. With a refusal, the request has
  // no body, and what was read of its method, target and headers: nothing of them after a
  // request line that is too long.
  std::optional<Request> request;
  Refusal refusal = Refusal::none;
  BodyHold hold;  // the body's bytes in the budget, for as long as the request lives
  // For a refusal: the most bytes the peer may still be sending of this request, which the reader
  // has not taken from the connection (kMaxDiscard when that is not known).
  uint64_t unread = 0;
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
  uint64_t admitted = 0;  // every connection ever given a place: it moves while requests come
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
// From the socket, which must deliver the whole request within `request_seconds` of the call, on
// the steady clock.
Incoming read_request(platform::Socket conn, BodyBudget& budget, unsigned request_seconds);

// The reply to a refused request, in the thread's language and in the form the caller of `path`
// reads (a fault on a SOAP path); `path` is empty when the request line was not read.
// `body_budget` is the budget of request bodies the refusal names.
Response refusal_response(Refusal refusal, std::string_view path = {},
                          uint64_t body_budget = kDefaultBodyBudget);

// After a refusal has been written: ends the sending side, then reads and drops what the peer
// still sends of its request (until it closes, at most `unread` bytes, at most kDrainMs), so
// that closing the connection does not reset it before the peer has read the reply. A rest
// larger than kMaxDiscard is left unread: the connection is closed at once.
inline constexpr uint64_t kMaxDiscard = 1 << 20;
inline constexpr unsigned kDrainMs = 5000;
void discard_rest(platform::Socket conn, uint64_t unread);

// The content-length rule: an optional "+" and digits, fitting 64 bits; anything else is 0.
uint64_t parse_content_length(std::string_view v);

// The status line, the fixed block and the route's headers, ended by the empty line.
std::string response_head(uint16_t status, const HeaderList& headers, size_t body_size);
// Writes the head and, unless `head_only`, the body, and ends the sending direction: one reply is
// all a connection sends. Failures are ignored.
void write_response(platform::Socket conn, uint16_t status, const HeaderList& headers,
                    const std::string& body, bool head_only);
