// Feeds arbitrary bytes to the request reader, in chunks whose sizes the input itself picks, so
// both the bytes and the way they arrive are explored. The first byte sets the chunk size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http_io.h"
#include "target.h"

ZELBO_FUZZ_TARGET(read_request) {
  if (size == 0) return 0;
  size_t chunk = (data[0] % 64) + 1;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t pos = 0;
  // A small budget, so that the refusal of a body that does not fit is explored as well.
  BodyBudget budget;
  budget.limit = 64;
  Incoming in = read_request_from(
      [&](char* buf, size_t len) -> long {
        if (budget.held > budget.limit) __builtin_trap();
        size_t n = std::min({len, chunk, bytes.size() - pos});
        for (size_t i = 0; i < n; ++i) buf[i] = bytes[pos + i];
        pos += n;
        return static_cast<long>(n);
      },
      budget);
  if (in.refusal != Refusal::none && (!in.request || !in.request->body.empty())) __builtin_trap();
  const std::optional<Request>& req = in.request;
  if (req) {
    // What a route does with a request must hold for whatever the reader let through.
    (void)request_language(*req);
    (void)query_param(req->query, "sap-client");
    if (!is_valid_utf8(req->path) || !is_valid_utf8(req->body)) __builtin_trap();
    for (const auto& [name, value] : req->headers)
      if (name.find(':') != std::string::npos) __builtin_trap();
    (void)response_head(200, req->headers, req->body.size());
  }
  in = Incoming();
  if (budget.held != 0) __builtin_trap();  // every body's share is given back
  return 0;
}
