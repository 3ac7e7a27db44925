// Reading one HTTP request from a connection and writing one reply to it.
//
// The server speaks a small HTTP/1.1: one request per connection, a body only by content-length
// (at most 50,000,000 bytes), no chunked coding, no keep-alive, and the same CORS block on every
// reply. The reader bounds what a peer can make it hold: a request line or header line over
// 64 KiB, more than 200 header lines, or 30 seconds without a byte end the connection without a
// reply, like every other reading failure.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "http/request.h"
#include "platform/platform.h"

inline constexpr uint64_t kMaxBody = 50000000;
inline constexpr size_t kMaxLine = 64 * 1024;
inline constexpr size_t kMaxHeaderLines = 200;
inline constexpr unsigned kIdleSeconds = 30;

// Bytes received into `buf` (> 0), 0 at the end of the stream, < 0 on an error.
using ReceiveFn = std::function<long(char* buf, size_t len)>;

// Method, path, query, headers and body of one request, or nothing when the connection must be
// closed without a reply.
std::optional<Request> read_request_from(const ReceiveFn& receive);
std::optional<Request> read_request(platform::Socket conn);

// The content-length rule: an optional "+" and digits, fitting 64 bits; anything else is 0.
uint64_t parse_content_length(std::string_view v);

// The status line, the fixed block and the route's headers, ended by the empty line.
std::string response_head(uint16_t status, const HeaderList& headers, size_t body_size);
// Writes the head and, unless `head_only`, the body; failures are ignored.
void write_response(platform::Socket conn, uint16_t status, const HeaderList& headers,
                    const std::string& body, bool head_only);
