// The reader bounds every line, the header count and the body length, and reads the body as it
// arrives, so a peer costs memory only for what it really sends.
#include "server/http.h"

#include <algorithm>
#include <vector>

#include "http/reply.h"
#include "util/lang.h"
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
  // Bytes already taken from the connection and not yet read.
  size_t buffered() const { return len_ - pos_; }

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

BodyHold::BodyHold(BodyBudget& budget, uint64_t bytes) {
  uint64_t held = budget.held.load();
  do {
    if (bytes > budget.limit || held > budget.limit - bytes) return;
  } while (!budget.held.compare_exchange_weak(held, held + bytes));
  budget_ = &budget;
  bytes_ = bytes;
}

BodyHold::~BodyHold() {
  if (budget_) budget_->held -= bytes_;
}

BodyHold::BodyHold(BodyHold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
  other.budget_ = nullptr;
}

BodyHold& BodyHold::operator=(BodyHold&& other) noexcept {
  if (this != &other) {
    if (budget_) budget_->held -= bytes_;
    budget_ = other.budget_;
    bytes_ = other.bytes_;
    other.budget_ = nullptr;
  }
  return *this;
}

Incoming read_request_from(const ReceiveFn& receive, BodyBudget& budget) {
  Incoming out;
  LineReader in(receive);
  std::string line;
  if (in.read_line(line) != LineReader::Line::ok || !is_valid_utf8(line)) return out;
  std::vector<std::string> words = utf8_split_white(line);
  if (words.size() < 2) return out;

  Request req;
  req.method = std::move(words[0]);
  uint64_t length = 0;
  bool coded = false;
  for (size_t count = 0;; ++count) {
    auto got = in.read_line(line);
    if (got == LineReader::Line::end) break;
    if (got == LineReader::Line::error || !is_valid_utf8(line)) return out;
    std::string_view text = utf8_trim(line);
    if (text.empty()) break;
    if (count >= kMaxHeaderLines) return out;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = utf8_lower(utf8_trim(text.substr(0, colon)));
    std::string value(utf8_trim(text.substr(colon + 1)));
    if (name == "content-length") length = parse_content_length(value);
    if (name == "transfer-encoding") coded = true;
    req.headers.emplace_back(std::move(name), std::move(value));
  }

  const std::string& target = words[1];
  size_t q = target.find('?');
  req.path = url_decode(std::string_view(target).substr(0, q));
  if (q != std::string::npos) req.query = target.substr(q + 1);

  // Whatever its coding, a body that is not read by its length would be read as empty, and its
  // bytes taken for the next request by anything in between that keeps the connection.
  length = std::min(length, kMaxBody);
  if (coded) {
    out.refusal = Refusal::transfer_coding;
  } else if (length > 0 && !(out.hold = BodyHold(budget, length)).held()) {
    out.refusal = Refusal::busy;
  }
  if (out.refusal != Refusal::none) {
    if (!coded) out.unread_body = length - std::min<uint64_t>(length, in.buffered());
    out.request = std::move(req);
    return out;
  }

  std::string body;
  if (!in.read_exact(body, length)) return out;
  // Valid text, as nearly every body is, is kept as it came rather than copied; other bytes are
  // kept as well, for a reader that knows their encoding.
  if (is_valid_utf8(body)) {
    req.body = std::move(body);
  } else {
    req.body = utf8_lossy(body);
    req.raw_body = std::move(body);
  }
  out.request = std::move(req);
  return out;
}

Incoming read_request(platform::Socket conn, BodyBudget& budget, unsigned request_seconds) {
  // Each wait for the peer is cut to what is left of the request's time, so a byte every few
  // seconds keeps a connection no longer than one that sends nothing.
  const int64_t deadline = platform::now_unix_seconds() + request_seconds;
  Incoming in = read_request_from(
      [conn, deadline](char* buf, size_t len) -> long {
        int64_t left = deadline - platform::now_unix_seconds();
        if (left <= 0) return -1;
        platform::set_io_timeout(conn,
                                 static_cast<unsigned>(std::min<int64_t>(left, kIdleSeconds)));
        return platform::receive_some(conn, buf, len);
      },
      budget);
  // The reply is not bound by what was left of the request's time.
  platform::set_io_timeout(conn, kIdleSeconds);
  return in;
}

std::optional<ConnectionSlot> ConnectionSlot::admit(ConnectionTable& table,
                                                    platform::Socket socket) {
  std::lock_guard<std::mutex> lock(table.mu);
  if (table.live >= table.limit) {
    auto oldest = std::find_if(table.open.begin(), table.open.end(),
                               [](const auto& e) { return e.reading && !e.evicted; });
    if (oldest == table.open.end()) return std::nullopt;
    oldest->evicted = true;
    --table.live;
    platform::shutdown_socket(oldest->socket);
  }
  ++table.live;
  auto entry = table.open.insert(table.open.end(), ConnectionTable::Entry{socket});
  return ConnectionSlot(&table, entry, socket);
}

ConnectionSlot::ConnectionSlot(ConnectionSlot&& other) noexcept
    : table_(other.table_), entry_(other.entry_), socket_(other.socket_) {
  other.table_ = nullptr;
}

void ConnectionSlot::answering() {
  if (!table_) return;
  std::lock_guard<std::mutex> lock(table_->mu);
  entry_->reading = false;
}

void ConnectionSlot::close() {
  if (!table_) return;
  {
    std::lock_guard<std::mutex> lock(table_->mu);
    if (!entry_->evicted) --table_->live;
    table_->open.erase(entry_);
  }
  table_ = nullptr;
  platform::close_socket(socket_);
}

void discard_body(platform::Socket conn, uint64_t unread) {
  if (unread > kMaxDiscard) return;
  char chunk[16384];
  while (unread > 0) {
    long got = platform::receive_some(conn, chunk, std::min<uint64_t>(sizeof chunk, unread));
    if (got <= 0) return;
    unread -= static_cast<uint64_t>(got);
  }
}

Response refusal_response(Refusal refusal) {
  if (refusal == Refusal::transfer_coding) {
    return json_error(501,
                      lang_text("Corpo della richiesta in Transfer-Encoding non supportato: "
                                "inviarlo con Content-Length",
                                "A request body in a Transfer-Encoding is not supported: send it "
                                "with Content-Length"),
                      kPlainJsonType);
  }
  Response r = json_error(503,
                          lang_text("Server occupato a ricevere altri dati: riprovare tra poco",
                                    "The server is busy receiving other data: try again shortly"),
                          kPlainJsonType);
  r.headers.emplace_back("Retry-After", "1");
  return r;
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
