// One HTTP request as the routes see it, the reply a route returns, and the small text functions
// every route uses on a request. The reading and writing of the bytes on a connection belong to
// the server; these types and functions touch no socket, so the core and its tests can use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/text.h"

// The largest request body the server reads; the readers of bodies (the SOAP reader) bound the
// texts they are given by the same figure.
inline constexpr uint64_t kMaxBody = 50000000;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // as sent: "get" is not "GET"
  std::string path;    // the target before its first "?", percent-decoded
  std::string query;   // the target after its first "?", as sent
  HeaderList headers;  // in the order received; names trimmed and lower-cased, values trimmed
  std::string body;    // invalid UTF-8 replaced by U+FFFD
  // The body's bytes as they came when they are not valid UTF-8, else empty: an XML body says its
  // own encoding (UTF-16, ISO-8859-1), which the replacement above would have destroyed.
  std::string raw_body;
  std::string today;     // YYYY-MM-DD, from now_stamp when the request was read
  std::string now;       // YYYY-MM-DDTHH:MM:SS, from the same reading
  std::string base_url;  // "http://localhost:{port}"
};

struct Response {
  HeaderList headers;  // written after the fixed block, in this order and case
  std::string body;
  uint16_t status = 200;
  bool changed = false;  // the route changed the client, so the connection saves it
};

// Percent-decoding of a query component: "%" and two hex digits give that byte, "+" a blank, any
// other byte (a lone "%" included) passes; invalid UTF-8 in the result becomes U+FFFD.
std::string url_decode(std::string_view s);
// The same for a path, where "+" is itself: a key's year "+2024" is not " 2024".
std::string path_decode(std::string_view s);

// The decoded value of the first "&"-separated piece whose raw key equals `name`; empty when it
// is absent, bare or empty.
std::string query_param(std::string_view query, std::string_view name);

// The language tag of a request: sap-language (lower-cased), else the first x-zb-lang as sent,
// else "en" or "it" from accept-language, else "it".
std::string request_language(const Request& req);

// The value of the first header called `name` (lower case), or nullptr.
const std::string* find_header(const HeaderList& headers, std::string_view name);

// Bytes as text: every maximal invalid UTF-8 subsequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
