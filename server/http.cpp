#include "server/http.h"

#include <algorithm>
#include <vector>

#include "util/text.h"

namespace {

// The 8 KiB buffer the request line and headers are read through; the body takes what is left
// in it first.
class LineReader {
 public:
  explicit LineReader(const ReceiveFn& receive) : receive_(receive) {}

  enum class Line { ok, end, error };

  // One line up to and including its LF (or what is left at the end of the stream).
  Line read_line(std::string& line) {
    line.clear();
    while (true) {
      auto lf = std::find(buf_.begin() + pos_, buf_.begin() + len_, '\n');
      size_t take = static_cast<size_t>(lf - (buf_.begin() + pos_)) + (lf != buf_.begin() + len_);
      if (line.size() + take > kMaxLine) return Line::error;
      line.append(buf_.data() + pos_, take);
      pos_ += take;
      if (!line.empty() && line.back() == '\n') return Line::ok;
      long n = fill();
      if (n < 0) return Line::error;
      if (n == 0) return line.empty() ? Line::end : Line::ok;
    }
  }

  // Exactly `n` body bytes; false when the stream ends or fails first. The text grows as the bytes
  // arrive, so an announced length costs memory only once it is sent.
  bool read_exact(std::string& out, uint64_t n) {
    size_t from_buf = std::min<uint64_t>(n, len_ - pos_);
    out.append(buf_.data() + pos_, from_buf);
    pos_ += from_buf;
    std::vector<char> chunk;
    while (out.size() < n) {
      if (chunk.empty()) chunk.resize(65536);
      size_t want = std::min<uint64_t>(chunk.size(), n - out.size());
      long got = receive_(chunk.data(), want);
      if (got <= 0) return false;
      out.append(chunk.data(), static_cast<size_t>(got));
    }
    return true;
  }

 private:
  long fill() {
    pos_ = len_ = 0;
    long n = receive_(buf_.data(), buf_.size());
    if (n > 0) len_ = static_cast<size_t>(n);
    return n;
  }

  const ReceiveFn& receive_;
  std::vector<char> buf_ = std::vector<char>(8192);
  size_t pos_ = 0, len_ = 0;
};

const char* reason_of(uint16_t status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    default:
      return "Status";
  }
}

}  // namespace

uint64_t parse_content_length(std::string_view v) {
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  if (v.empty()) return 0;
  uint64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return 0;
    unsigned d = static_cast<unsigned>(c - '0');
    if (n > (UINT64_MAX - d) / 10) return 0;
    n = n * 10 + d;
  }
  return n;
}

std::optional<Request> read_request_from(const ReceiveFn& receive) {
  LineReader in(receive);
  std::string line;
  if (in.read_line(line) != LineReader::Line::ok || !is_valid_utf8(line)) return std::nullopt;
  std::vector<std::string> words = utf8_split_white(line);
  if (words.size() < 2) return std::nullopt;

  Request req;
  req.method = std::move(words[0]);
  uint64_t length = 0;
  for (size_t count = 0;; ++count) {
    auto got = in.read_line(line);
    if (got == LineReader::Line::end) break;
    if (got == LineReader::Line::error || !is_valid_utf8(line)) return std::nullopt;
    std::string_view text = utf8_trim(line);
    if (text.empty()) break;
    if (count >= kMaxHeaderLines) return std::nullopt;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = utf8_lower(utf8_trim(text.substr(0, colon)));
    std::string value(utf8_trim(text.substr(colon + 1)));
    if (name == "content-length") length = parse_content_length(value);
    req.headers.emplace_back(std::move(name), std::move(value));
  }

  std::string body;
  if (!in.read_exact(body, std::min(length, kMaxBody))) return std::nullopt;
  req.body = utf8_lossy(body);

  const std::string& target = words[1];
  size_t q = target.find('?');
  req.path = url_decode(std::string_view(target).substr(0, q));
  if (q != std::string::npos) req.query = target.substr(q + 1);
  return req;
}

std::optional<Request> read_request(platform::Socket conn) {
  platform::set_io_timeout(conn, kIdleSeconds);
  return read_request_from(
      [conn](char* buf, size_t len) { return platform::receive_some(conn, buf, len); });
}

std::string response_head(uint16_t status, const HeaderList& headers, size_t body_size) {
  std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) + "\r\n";
  h += "Content-Length: " + std::to_string(body_size) + "\r\n";
  h += "Connection: close\r\n"
       "Access-Control-Allow-Origin: *\r\n"
       "Access-Control-Allow-Headers: *\r\n"
       "Access-Control-Allow-Methods: GET, POST, PATCH, PUT, MERGE, OPTIONS\r\n"
       "Access-Control-Expose-Headers: x-csrf-token, sap-message\r\n";
  for (const auto& [name, value] : headers) h += name + ": " + value + "\r\n";
  h += "\r\n";
  return h;
}

void write_response(platform::Socket conn, uint16_t status, const HeaderList& headers,
                    const std::string& body, bool head_only) {
  std::string head = response_head(status, headers, body.size());
  if (!platform::send_all(conn, head.data(), head.size())) return;
  if (!head_only) platform::send_all(conn, body.data(), body.size());
}
