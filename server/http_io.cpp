// The reader bounds the request line, the header section and the body length, and reads the body
// as it arrives, so a peer costs memory only for what it really sends.
#include "server/http_io.h"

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

  enum class Line { ok, end, too_long, error };

  // One line up to and including its LF (or what is left at the end of the stream), of at most
  // `limit` bytes.
  Line read_line(std::string& line, size_t limit) {
    line.clear();
    while (true) {
      auto lf = std::find(buf_.begin() + pos_, buf_.begin() + len_, '\n');
      size_t take = static_cast<size_t>(lf - (buf_.begin() + pos_)) + (lf != buf_.begin() + len_);
      if (line.size() + take > limit) return Line::too_long;
      line.append(buf_.data() + pos_, take);
      pos_ += take;
      if (!line.empty() && line.back() == '\n') return Line::ok;
      long n = fill();
      if (n < 0) return Line::error;
      if (n == 0) return line.empty() ? Line::end : Line::ok;
    }
  }

  // Up to `len` bytes: those the buffer holds first, then what one receive gives.
  long read_some(char* out, size_t len) {
    if (pos_ < len_) {
      size_t n = std::min(len, len_ - pos_);
      std::copy_n(buf_.data() + pos_, n, out);
      pos_ += n;
      return static_cast<long>(n);
    }
    return receive_(out, len);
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

enum class BodyRead { whole, cut, busy };

// Exactly `length` body bytes into `body`. The text grows as the bytes arrive, doubling up to
// the announced length, and each growth is taken from the budget before it is made, so the
// budget always covers the buffer and an announced length costs nothing until it is sent.
// `taken` counts the bytes taken from the connection, those that did not fit included.
BodyRead read_body(LineReader& in, uint64_t length, BodyHold& hold, std::string& body,
                   uint64_t& taken) {
  std::vector<char> chunk(std::min<uint64_t>(length, 65536));
  while (body.size() < length) {
    long got = in.read_some(chunk.data(), std::min<uint64_t>(chunk.size(), length - body.size()));
    if (got <= 0) return BodyRead::cut;
    taken += static_cast<uint64_t>(got);
    uint64_t need = body.size() + static_cast<uint64_t>(got);
    if (need > hold.bytes()) {
      // Near the end of the budget the buffer grows by what arrived, not by doubling.
      uint64_t next = std::min(length, std::max(need, 2 * hold.bytes()));
      if (!hold.grow(next - hold.bytes())) {
        next = need;
        if (!hold.grow(next - hold.bytes())) return BodyRead::busy;
      }
      body.reserve(next);
    }
    body.append(chunk.data(), static_cast<size_t>(got));
  }
  return BodyRead::whole;
}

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

// The method and the start of the path of a request line that went past its bound: the line is
// never read whole, but its start tells which kind of caller sent it, so that the refusal comes
// in the form that caller reads (a fault on a SOAP path).
Request request_line_start(std::string_view line) {
  Request req;
  auto word = [&line]() {
    size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) begin = line.size();
    line.remove_prefix(begin);
    size_t end = std::min(line.find_first_of(" \t"), line.size());
    std::string_view w = line.substr(0, end);
    line.remove_prefix(end);
    return w;
  };
  req.method = utf8_lossy(word());
  std::string_view target = word();
  req.path = url_decode(target.substr(0, target.find('?')));
  return req;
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

bool BodyHold::grow(uint64_t more) {
  if (!budget_) return false;
  uint64_t held = budget_->held.load();
  do {
    if (more > budget_->limit || held > budget_->limit - more) return false;
  } while (!budget_->held.compare_exchange_weak(held, held + more));
  bytes_ += more;
  return true;
}

BodyHold::~BodyHold() {
  if (budget_) budget_->held -= bytes_;
}

BodyHold::BodyHold(BodyHold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
  other.budget_ = nullptr;
  other.bytes_ = 0;
}

BodyHold& BodyHold::operator=(BodyHold&& other) noexcept {
  if (this != &other) {
    if (budget_) budget_->held -= bytes_;
    budget_ = other.budget_;
    bytes_ = other.bytes_;
    other.budget_ = nullptr;
    other.bytes_ = 0;
  }
  return *this;
}

Incoming read_request_from(const ReceiveFn& receive, BodyBudget& budget) {
  Incoming out;
  // A refused request is answered; the peer may still be sending any amount of it.
  auto refuse = [&out](Refusal why, Request req) {
    out.refusal = why;
    out.unread = kMaxDiscard;
    out.request = std::move(req);
    return std::move(out);
  };
  LineReader in(receive);
  std::string line;
  LineReader::Line got = in.read_line(line, kMaxRequestLine);
  if (got == LineReader::Line::too_long)
    return refuse(Refusal::line_too_long, request_line_start(line));
  if (got != LineReader::Line::ok || !is_valid_utf8(line)) return out;
  std::vector<std::string> words = utf8_split_white(line);
  if (words.size() < 2) return out;

  Request req;
  req.method = std::move(words[0]);
  const std::string& target = words[1];
  size_t q = target.find('?');
  req.path = path_decode(std::string_view(target).substr(0, q));
  if (q != std::string::npos) req.query = target.substr(q + 1);

  uint64_t length = 0;
  bool coded = false;
  size_t section = 0;
  for (size_t count = 0;; ++count) {
    got = in.read_line(line, kMaxHeaderSection - section);
    if (got == LineReader::Line::end) break;
    if (got == LineReader::Line::too_long)
      return refuse(Refusal::headers_too_large, std::move(req));
    if (got == LineReader::Line::error || !is_valid_utf8(line)) return out;
    section += line.size();
    std::string_view text = utf8_trim(line);
    if (text.empty()) break;
    if (count >= kMaxHeaderLines) return refuse(Refusal::headers_too_large, std::move(req));
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name = utf8_lower(utf8_trim(text.substr(0, colon)));
    std::string value(utf8_trim(text.substr(colon + 1)));
    if (name == "content-length") length = parse_content_length(value);
    if (name == "transfer-encoding") coded = true;
    req.headers.emplace_back(std::move(name), std::move(value));
  }

  // Whatever its coding, a body that is not read by its length would be read as empty, and its
  // bytes taken for the next request by anything in between that keeps the connection.
  if (coded) return refuse(Refusal::transfer_coding, std::move(req));

  length = std::min(length, kMaxBody);
  // A body larger than the whole budget would never fit, however long the peer waited.
  if (length > budget.limit) {
    Incoming over = refuse(Refusal::over_budget, std::move(req));
    over.unread = length;
    return over;
  }
  out.hold = BodyHold(budget);
  std::string body;
  uint64_t taken = 0;
  switch (read_body(in, length, out.hold, body, taken)) {
    case BodyRead::cut:
      return Incoming();
    case BodyRead::busy: {
      uint64_t unread = length - taken;
      // The share taken so far goes back at once, with the bytes it covered.
      out.hold = BodyHold();
      Incoming busy = refuse(Refusal::busy, std::move(req));
      busy.unread = unread;
      return busy;
    }
    case BodyRead::whole:
      break;
  }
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
  const platform::Deadline deadline =
      platform::deadline_in_ms(static_cast<int64_t>(request_seconds) * 1000);
  Incoming in = read_request_from(
      [conn, deadline](char* buf, size_t len) -> long {
        const int64_t left = platform::ms_left(deadline);
        if (left == 0) return -1;
        platform::set_io_timeout_ms(conn, static_cast<unsigned>(std::min<int64_t>(left, kIdleMs)));
        return platform::receive_some(conn, buf, len);
      },
      budget);
  // The reply is not bound by what was left of the request's time.
  platform::set_io_timeout_ms(conn, kIdleMs);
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
  ++table.admitted;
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

void discard_rest(platform::Socket conn, uint64_t unread) {
  if (unread > kMaxDiscard) return;
  platform::end_sending(conn);
  const platform::Deadline deadline = platform::deadline_in_ms(kDrainMs);
  char chunk[16384];
  while (unread > 0) {
    const int64_t left = platform::ms_left(deadline);
    if (left == 0) return;
    platform::set_io_timeout_ms(conn, static_cast<unsigned>(left));
    long got = platform::receive_some(conn, chunk, std::min<uint64_t>(sizeof chunk, unread));
    if (got <= 0) return;
    unread -= static_cast<uint64_t>(got);
  }
}

Response refusal_response(Refusal refusal, std::string_view path, uint64_t body_budget) {
  // The request was not read whole, so its language is not known; the path is, as far as it
  // came.
  if (refusal == Refusal::line_too_long) {
    const std::string bytes = std::to_string(kMaxRequestLine);
    return error_reply(
        path, 414,
        fill(both_langs("Riga di richiesta oltre {} byte / Request line longer than {} bytes"),
             bytes, bytes),
        kPlainJsonType);
  }
  if (refusal == Refusal::headers_too_large) {
    const std::string bytes = std::to_string(kMaxHeaderSection);
    const std::string lines = std::to_string(kMaxHeaderLines);
    return error_reply(path, 431,
                       fill(both_langs("Intestazioni della richiesta oltre {} byte o {} righe / "
                                       "Request headers larger than {} bytes or {} lines"),
                            bytes, lines, bytes, lines),
                       kPlainJsonType);
  }
  // The callers of the services send no language, so every refusal of the edge says both.
  if (refusal == Refusal::transfer_coding) {
    return error_reply(path, 501,
                       both_langs("Corpo della richiesta in Transfer-Encoding non supportato: "
                                  "inviarlo con Content-Length / A request body in a "
                                  "Transfer-Encoding is not supported: send it with "
                                  "Content-Length"),
                       kPlainJsonType);
  }
  if (refusal == Refusal::over_budget) {
    const std::string bytes = std::to_string(body_budget);
    return error_reply(path, 413,
                       fill(both_langs("Corpo della richiesta oltre i {} byte che il server tiene "
                                       "per tutti i corpi insieme: li alza l'opzione --body-budget "
                                       "BYTES / A request body larger than the {} bytes the server "
                                       "holds for all bodies together: the option --body-budget "
                                       "BYTES raises them"),
                            bytes, bytes),
                       kPlainJsonType);
  }
  Response r = error_reply(path, 503,
                           both_langs("Server occupato a ricevere altri dati: riprovare tra poco / "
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

// Up to this size a reply's body is copied after its head rather than sent on its own.
constexpr size_t kOneSendBytes = 64 * 1024;

void write_response(platform::Socket conn, uint16_t status, const HeaderList& headers,
                    const std::string& body, bool head_only) {
  std::string head = response_head(status, headers, body.size());
  // The reply is the last thing the connection sends: it leaves with the end of the stream, a
  // reply of ordinary size in one send, and so in as few packets as it fits.
  if (!head_only && body.size() <= kOneSendBytes) {
    head += body;
    if (platform::send_all(conn, head.data(), head.size(), true)) platform::end_sending(conn);
    return;
  }
  if (!platform::send_all(conn, head.data(), head.size(), !head_only)) return;
  if (!head_only && !platform::send_all(conn, body.data(), body.size(), true)) return;
  platform::end_sending(conn);
}
