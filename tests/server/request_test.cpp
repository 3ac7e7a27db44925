// The request reader, the text functions on a request and the reply head, over bytes in memory;
// the request's time limit over a loopback connection.
#include "http/request.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/faults.h"
#include "server/http_io.h"
#include "support/peer.h"

// Plans are written with designated initializers: the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Feeds `bytes` to the reader `chunk` bytes at a time, as a connection that then closes.
Incoming read(const std::string& bytes, BodyBudget& budget, size_t chunk = 7) {
  size_t pos = 0;
  return read_request_from(
      [&](char* buf, size_t len) -> long {
        size_t n = std::min({len, chunk, bytes.size() - pos});
        std::copy_n(bytes.data() + pos, n, buf);
        pos += n;
        return static_cast<long>(n);
      },
      budget);
}

// The request as read, or nothing when it was closed or refused.
std::optional<Request> parse(const std::string& bytes, size_t chunk = 7) {
  BodyBudget budget;
  Incoming in = read(bytes, budget, chunk);
  if (in.refusal != Refusal::none) return std::nullopt;
  return std::move(in.request);
}

TEST(UrlDecode, DecodesPercentAndPlusAndKeepsTheRest) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a+b%20c", "a b c"},
      {"%41%4a%6B", "AJk"},
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%+A", "% A"},
      {"%FF", "\xEF\xBF\xBD"},
      {"", ""},
      {"%4", "%4"},
      {"x%2Fy", "x/y"},
      {"%C3%A8", "\xC3\xA8"},
      {"%E2%82", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_decode(c.in), c.out) << c.in;
}

TEST(QueryParam, FirstMatchingRawKeyDecides) {
  struct Case {
    const char* query;
    const char* name;
    const char* value;
  } cases[] = {
      {"a=1&a=2", "a", "1"},  {"a&a=2", "a", ""},    {"x=a%3Db", "x", "a=b"},
      {"A=1", "a", ""},       {"k=v=w", "k", "v=w"}, {"", "a", ""},
      {"a=1&&b=2", "b", "2"}, {"q=x+y", "q", "x y"}, {"a%20b=1", "a b", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(query_param(c.query, c.name), c.value) << c.query << " " << c.name;
}

TEST(RequestLanguage, QueryThenHeaderThenAcceptLanguage) {
  struct Case {
    const char* query;
    HeaderList headers;
    const char* lang;
  } cases[] = {
      {"sap-language=EN", {}, "en"},
      {"", {{"x-zb-lang", "EN"}}, "EN"},
      {"", {{"accept-language", "en-US,en"}}, "en"},
      {"", {{"accept-language", "EN-gb"}}, "en"},
      {"", {{"accept-language", "de-DE"}}, "it"},
      {"", {}, "it"},
      {"sap-language=", {{"x-zb-lang", "en"}}, "en"},
      // Only the first x-zb-lang is looked at; an empty one falls through to accept-language.
      {"", {{"x-zb-lang", ""}, {"x-zb-lang", "en"}}, "it"},
      {"sap-language=de", {{"x-zb-lang", "en"}}, "de"},
  };
  for (const auto& c : cases) {
    Request r;
    r.query = c.query;
    r.headers = c.headers;
    EXPECT_EQ(request_language(r), c.lang) << c.query;
  }
}

TEST(ReadRequest, ParsesLineHeadersAndTarget) {
  auto r = parse("GET /app/ HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "GET");
  EXPECT_EQ(r->path, "/app/");
  EXPECT_EQ(r->query, "");
  EXPECT_EQ(r->headers, (HeaderList{{"host", "x"}}));
  EXPECT_EQ(r->body, "");

  r = parse("get /api/doc/JE%2F1?x=1&y HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "get");
  EXPECT_EQ(r->path, "/api/doc/JE/1");
  EXPECT_EQ(r->query, "x=1&y");
}

TEST(ReadRequest, HeaderLinesAreTrimmedLowerCasedAndKeptInOrder) {
  auto r = parse(
      "POST / HTTP/1.1\r\nX-Foo :  bar  \r\nX-Foo: a:b\r\nno colon here\r\n"
      "SAP-Client:\r\n\r\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->headers, (HeaderList{{"x-foo", "bar"}, {"x-foo", "a:b"}, {"sap-client", ""}}));
}

TEST(ReadRequest, ContentLengthDecidesTheBody) {
  struct Case {
    const char* value;
    const char* body;
  } cases[] = {
      {"+5", "12345"},
      {"5", "12345"},
      {"-5", ""},
      {"5x", ""},
      {"", ""},
      {"+", ""},
      {"99999999999999999999", ""},
      {"3", "123"},
  };
  for (const auto& c : cases) {
    auto r = parse(std::string("POST /x HTTP/1.1\r\nCONTENT-length: ") + c.value + "\r\n\r\n12345");
    ASSERT_TRUE(r) << c.value;
    EXPECT_EQ(r->body, c.body) << c.value;
  }
  // A later content-length replaces an earlier one.
  auto r = parse("POST /x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 4\r\n\r\nabcdef");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "abcd");
}

TEST(ReadRequest, BodyIsCappedAndInvalidUtf8Replaced) {
  std::string big = "POST /x HTTP/1.1\r\nContent-Length: 60000000\r\n\r\n";
  big.append(kMaxBody + 1000, 'a');
  auto r = parse(big, 1 << 20);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.size(), kMaxBody);

  r = parse("POST /x HTTP/1.1\r\nContent-Length: 4\r\n\r\na\xFF\xC3z");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(ReadRequest, HeadersEndingWithTheStreamStillMakeARequest) {
  auto r = parse("GET /a HTTP/1.1\r\nHost: x");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->headers, (HeaderList{{"host", "x"}}));
}

TEST(ReadRequest, ClosesWhatCannotBeRead) {
  struct Case {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"nothing sent", ""},
      {"one word", "GARBAGE\r\n\r\n"},
      {"blank line", "\r\n"},
      {"invalid UTF-8 in the request line", "GET /\xFF HTTP/1.1\r\n\r\n"},
      {"invalid UTF-8 in a header", "GET / HTTP/1.1\r\nX: \xC0\r\n\r\n"},
      {"body cut short", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"},
  };
  for (const auto& c : cases) {
    BodyBudget budget;
    Incoming in = read(c.bytes, budget, 4096);
    EXPECT_FALSE(in.request) << c.why;
    EXPECT_EQ(in.refusal, Refusal::none) << c.why;
  }
}

// Header lines of `count` lines of `size` bytes each, their CR LF included.
std::string header_lines(size_t count, size_t size) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "X-A: " + std::string(size - 7, 'a') + "\r\n";
  return out;
}

TEST(ReadRequest, LongRequestLinesAndHeaderSectionsAreRefusedNotHeld) {
  const std::string get = "GET /api/clients?sap-language=en HTTP/1.1\r\n";
  // 65,534 bytes of header lines and the empty line make the whole section.
  const std::string section_at_limit = header_lines(2, 32767);
  ASSERT_EQ(section_at_limit.size() + 2, kMaxHeaderSection);
  std::string line_at_limit = "GET /" + std::string(kMaxRequestLine - 16, 'a') + " HTTP/1.1\r\n";
  ASSERT_EQ(line_at_limit.size(), kMaxRequestLine);
  struct Case {
    const char* what;
    std::string bytes;
    Refusal refusal;
  } cases[] = {
      {"request line at the limit", line_at_limit + "\r\n", Refusal::none},
      {"request line past it", "GET /a" + line_at_limit.substr(5) + "\r\n", Refusal::line_too_long},
      {"request line past it, never ended", "GET /" + std::string(kMaxRequestLine * 4, 'a'),
       Refusal::line_too_long},
      {"header section at the limit", get + section_at_limit + "\r\n", Refusal::none},
      {"one byte more", get + header_lines(1, 32767) + header_lines(1, 32768) + "\r\n",
       Refusal::headers_too_large},
      {"one header line past it", get + header_lines(1, kMaxHeaderSection + 1) + "\r\n",
       Refusal::headers_too_large},
      {"many short lines past it", get + header_lines(3000, 30), Refusal::headers_too_large},
      {"header lines at their number", get + header_lines(kMaxHeaderLines, 10) + "\r\n",
       Refusal::none},
      {"one header line more", get + header_lines(kMaxHeaderLines + 1, 10) + "\r\n",
       Refusal::headers_too_large},
  };
  for (const auto& c : cases) {
    BodyBudget budget;
    Incoming in = read(c.bytes, budget, 4096);
    ASSERT_TRUE(in.request) << c.what;
    EXPECT_EQ(in.refusal, c.refusal) << c.what;
    if (c.refusal == Refusal::none) continue;
    // Whatever the peer still sends is read and dropped before the connection closes.
    EXPECT_EQ(in.unread, kMaxDiscard) << c.what;
    if (c.refusal == Refusal::line_too_long) {
      EXPECT_EQ(in.request->path.substr(0, 3), "/aa") << c.what;
    }
    if (c.refusal == Refusal::headers_too_large) {
      EXPECT_EQ(in.request->query, "sap-language=en") << c.what;
      EXPECT_LE(in.request->headers.size(), kMaxHeaderLines) << c.what;
    }
  }
  // The start of a line too long still names the path, so that the refusal takes the form its
  // caller reads.
  {
    BodyBudget budget;
    Incoming in = read("POST /sap/bc/srt/x?q=" + std::string(kMaxRequestLine, 'a'), budget, 4096);
    ASSERT_TRUE(in.request);
    EXPECT_EQ(in.refusal, Refusal::line_too_long);
    EXPECT_EQ(in.request->method, "POST");
    EXPECT_EQ(in.request->path, "/sap/bc/srt/x");
  }
  struct Reply {
    Refusal refusal;
    uint16_t status;
    const char* body;
  } replies[] = {
      {Refusal::line_too_long, 414,
       R"({"error":"Riga di richiesta oltre 65536 byte / Request line longer than 65536 bytes"})"},
      {Refusal::headers_too_large, 431,
       R"({"error":"Intestazioni della richiesta oltre 65536 byte o 200 righe / Request headers )"
       R"(larger than 65536 bytes or 200 lines"})"},
  };
  for (const auto& r : replies) {
    Response response = refusal_response(r.refusal);
    EXPECT_EQ(response.status, r.status);
    EXPECT_EQ(response.body, r.body);
  }
}

TEST(ReadRequest, ReadErrorEndsTheRequest) {
  int calls = 0;
  BodyBudget budget;
  auto r = read_request_from(
      [&](char* buf, size_t) -> long {
        if (calls++ == 0) {
          std::string s = "GET / HTTP/1.1\r\n";
          std::copy(s.begin(), s.end(), buf);
          return static_cast<long>(s.size());
        }
        return -1;
      },
      budget);
  EXPECT_FALSE(r.request);
}

TEST(ReadRequest, CodedBodiesAreRefusedNotReadAsEmpty) {
  BodyBudget budget;
  for (const char* coding : {"chunked", "gzip, chunked", "identity"}) {
    Incoming in = read(std::string("POST /api/tx/FB50?sap-language=en HTTP/1.1\r\n"
                                   "Transfer-Encoding: ") +
                           coding + "\r\nContent-Length: 3\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                       budget);
    ASSERT_TRUE(in.request) << coding;
    EXPECT_EQ(in.refusal, Refusal::transfer_coding) << coding;
    EXPECT_EQ(in.request->query, "sap-language=en");
    EXPECT_TRUE(in.request->body.empty());
  }
  EXPECT_EQ(budget.held, 0u);
  Response r = refusal_response(Refusal::transfer_coding);
  EXPECT_EQ(r.status, 501);
  EXPECT_NE(r.body.find("Transfer-Encoding"), std::string::npos);
}

TEST(ReadRequest, BodiesShareOneBudgetForAsLongAsTheirRequestsLive) {
  BodyBudget budget;
  budget.limit = 10;
  auto post = [](size_t n) {
    return "POST /x HTTP/1.1\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n" +
           std::string(n, 'a');
  };
  Incoming first = read(post(6), budget);
  ASSERT_EQ(first.refusal, Refusal::none);
  EXPECT_EQ(first.request->body, "aaaaaa");
  EXPECT_EQ(budget.held, 6u);
  Incoming second = read(post(5), budget);
  EXPECT_EQ(second.refusal, Refusal::busy);
  EXPECT_TRUE(second.request->body.empty());
  EXPECT_LE(second.unread, 5u);
  EXPECT_EQ(budget.held, 6u);  // what the refused body had taken went back with it
  // A request without a body is never refused, and a body that fits what is left is read.
  EXPECT_EQ(read("GET /x HTTP/1.1\r\n\r\n", budget).refusal, Refusal::none);
  EXPECT_EQ(read(post(4), budget).refusal, Refusal::none);
  EXPECT_EQ(budget.held, 6u);  // that request has ended
  first = Incoming();
  EXPECT_EQ(budget.held, 0u);
  EXPECT_EQ(read(post(10), budget).refusal, Refusal::none);
  EXPECT_EQ(refusal_response(Refusal::busy).status, 503);
}

// A body larger than the whole budget could never be taken, however long its sender waited: it is
// refused at once, without a byte of it held, and the reply names the budget and the option that
// raises it instead of asking to try again.
TEST(ReadRequest, ABodyLargerThanTheWholeBudgetIsRefusedForGood) {
  BodyBudget budget;
  budget.limit = 10;
  Incoming in =
      read("POST /x HTTP/1.1\r\nContent-Length: 11\r\n\r\n" + std::string(11, 'a'), budget);
  EXPECT_EQ(in.refusal, Refusal::over_budget);
  EXPECT_EQ(in.unread, 11u);
  EXPECT_EQ(budget.held, 0u);
  Response r = refusal_response(Refusal::over_budget, "/api/tx/FB50", budget.limit);
  EXPECT_EQ(r.status, 413);
  for (const char* said : {"oltre i 10 byte", "larger than the 10 bytes", "--body-budget"})
    EXPECT_NE(r.body.find(said), std::string::npos) << r.body;
  EXPECT_EQ(r.body.find("riprovare"), std::string::npos) << r.body;
}

TEST(ReadRequest, ABodyTakesFromTheBudgetOnlyWhatHasArrived) {
  // Bodies announced far past what is left of the budget, of which only some bytes come before
  // the stream ends or the budget is spent. The budget is checked at every receive.
  struct Case {
    const char* what;
    size_t sent;
    bool refused;
  } cases[] = {
      {"nothing sent", 0, false},
      {"a few bytes", 40, false},
      {"up to the budget", 100, false},
      {"past the budget", 101, true},
  };
  for (const auto& c : cases) {
    BodyBudget budget;
    budget.limit = 1000;
    BodyHold others(budget);
    ASSERT_TRUE(others.grow(900));
    const std::string bytes =
        "POST /x HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + std::string(c.sent, 'a');
    size_t pos = 0;
    uint64_t most = 0;
    Incoming in = read_request_from(
        [&](char* buf, size_t len) -> long {
          most = std::max(most, budget.held.load() - 900);
          size_t n = std::min({len, size_t{7}, bytes.size() - pos});
          std::copy_n(bytes.data() + pos, n, buf);
          pos += n;
          return static_cast<long>(n);
        },
        budget);
    // The buffer that holds them, at most twice what has arrived.
    EXPECT_LE(most, std::min<uint64_t>(2 * c.sent, 100)) << c.what;
    // A body the stream ends before is closed without a reply, whatever it announced.
    EXPECT_EQ(in.refusal, c.refused ? Refusal::busy : Refusal::none) << c.what;
    EXPECT_EQ(bool(in.request), c.refused) << c.what;
    EXPECT_EQ(budget.held, 900u) << c.what;
  }
}

// The wall clock set an hour back or forward while a request is read (a laptop that wakes and
// synchronises it) neither stretches nor cuts the request's time limit. The request is all sent
// at once and taken in short receives; before each, the wall clock jumps and a little time
// passes, so that the whole request takes 120 ms or 1.2 s of the limit's second.
TEST(ReadRequest, AWallClockSetBackOrForwardNeitherStretchesNorCutsTheTimeLimit) {
  struct Case {
    const char* what;
    int64_t jump_ms;     // the wall clock's move at each receive
    int64_t passing_ms;  // the time that passes at each receive
    bool whole;
  } cases[] = {
      {"forward, within the limit", 3'600'000, 10, true},
      {"back, within the limit", -3'600'000, 10, true},
      {"forward, past the limit", 3'600'000, 100, false},
      {"back, past the limit", -3'600'000, 100, false},
  };
  const std::string request = "GET /api/clients HTTP/1.1\r\nHost: localhost\r\nX-Slow: yes\r\n\r\n";
  platform::Socket listener;
  uint16_t port = 0;
  ASSERT_TRUE(platform::listen_loopback(0, 8, &listener, &port, nullptr));
  for (const Case& c : cases) {
    peer::Handle client = peer::connect_to(port);
    ASSERT_NE(client, peer::kNone) << c.what;
    platform::Socket conn;
    ASSERT_TRUE(platform::accept_connection(listener, &conn)) << c.what;
    ASSERT_TRUE(peer::send_text(client, request)) << c.what;
    const int64_t wall = 1'700'000'000'000;
    platform::FaultyOs faults;
    faults.set({.max_chunk = 5, .clock_ms = wall, .steady_ms = 0, .on_receive = [&] {
                  faults.jump_clock_ms(c.jump_ms);
                  faults.advance_ms(c.passing_ms);
                }});
    BodyBudget budget;
    Incoming in = read_request(conn, budget, 1);
    EXPECT_EQ(bool(in.request), c.whole) << c.what;
    if (in.request) {
      EXPECT_EQ(in.request->headers.size(), 2u) << c.what;
    }
    EXPECT_GE(std::llabs(*faults.plan().clock_ms - wall), 3'600'000) << c.what;
    platform::close_socket(conn);
    peer::close(client);
  }
  platform::close_socket(listener);
}

TEST(ResponseHead, FixedBlockThenRouteHeaders) {
  EXPECT_EQ(response_head(404, {}, 9),
            "HTTP/1.1 404 Not Found\r\n"
            "Content-Length: 9\r\n"
            "Connection: close\r\n"
            "Access-Control-Allow-Origin: *\r\n"
            "Access-Control-Allow-Headers: *\r\n"
            "Access-Control-Allow-Methods: GET, POST, PATCH, PUT, MERGE, OPTIONS\r\n"
            "Access-Control-Expose-Headers: x-csrf-token, sap-message\r\n"
            "\r\n");
  std::string h = response_head(200, {{"content-type", "application/json"}, {"X-A", "b"}}, 2);
  EXPECT_NE(h.find("sap-message\r\ncontent-type: application/json\r\nX-A: b\r\n\r\n"),
            std::string::npos);
  struct Case {
    uint16_t status;
    const char* line;
  } cases[] = {{200, "HTTP/1.1 200 OK\r\n"},
               {201, "HTTP/1.1 201 Created\r\n"},
               {204, "HTTP/1.1 204 No Content\r\n"},
               {400, "HTTP/1.1 400 Bad Request\r\n"},
               {401, "HTTP/1.1 401 Unauthorized\r\n"},
               {403, "HTTP/1.1 403 Forbidden\r\n"},
               {405, "HTTP/1.1 405 Method Not Allowed\r\n"},
               {202, "HTTP/1.1 202 Status\r\n"},
               {500, "HTTP/1.1 500 Status\r\n"}};
  for (const auto& c : cases) EXPECT_EQ(response_head(c.status, {}, 0).rfind(c.line, 0), 0u);
}

}  // namespace
