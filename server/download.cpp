// Downloads in-process, through the system's HTTP client (platform/fetch.h): no outside program,
// no shell.
//
// Redirects are followed here, one hop at a time. Each hop's address is checked first (scheme
// and host, so no name outside the rules is even looked up for plain HTTP), and its connection
// is checked again by the client once the peer's address is known, before the request goes out.
// The body of a redirect is thrown away with its hop: the sink starts afresh on every hop, so a
// file holds only the final answer.
#include "server/download.h"

#include "http/request.h"
#include "platform/crypto.h"
#include "platform/fetch.h"
#include "platform/platform.h"
#include "server/version.h"
#include "util/lang.h"

namespace {

constexpr int64_t kTimeLimitMs = 120'000;
constexpr int kMaxRedirects = 20;

std::string refusal(const std::string& url) {
  return fill(both_langs("indirizzo non consentito, serve https: {} / address not allowed, https "
                         "required: {}"),
              url, url);
}

// Where the hop's body goes: a text, or a file written through the platform layer.
struct Sink {
  explicit Sink(const std::optional<std::string>& file_path) : out_file(file_path) {}
  const std::optional<std::string>& out_file;
  platform::File file{};
  bool open = false;
  bool write_failed = false;
  std::string text;
  std::string error;

  bool start() {
    text.clear();
    if (!out_file) return true;
    open = platform::os().open_for_write(*out_file, &file, &error);
    return open;
  }
  bool take(const char* data, size_t n) {
    if (!out_file) {
      text.append(data, n);
      return true;
    }
    while (n > 0) {
      long w = platform::os().write_some(file, data, n, &error);
      if (w <= 0) return !(write_failed = true);
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  // Closes the file; false when a write or the close failed.
  bool finish() {
    if (!open) return !write_failed;
    open = false;
    if (!platform::os().close_file(file, &error)) write_failed = true;
    return !write_failed;
  }
};

// An address as it goes on the wire: a blank, a letter beyond ASCII (as UTF-8 bytes) and the few
// marks that no address may hold as they are become %XX, as WinHTTP writes them on Windows; libcurl
// refuses such an address instead, and a folder named "Corso è" on the update server is a real
// one. What is already a %XX stays as it is.
std::string escaped_address(const std::string& url) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : url) {
    if (c > 0x7E || c == ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// In the place of the client's own English error text, so English as well.
std::string failed(const std::string& why) { return same_text("download failed (") + why + ")"; }

}  // namespace

std::string refused_address(const std::string& url) {
  std::string scheme, host;
  if (!platform::split_url(url, &scheme, &host)) return refusal(url);
  if (scheme == "https") return {};
  if (scheme == "http" &&
      (ascii_iequal(host, "localhost") || platform::is_loopback_ipv4(host) || host == "[::1]"))
    return {};
  return refusal(url);
}

Result<std::string> curl_download(const std::string& url,
                                  const std::optional<std::string>& out_file) {
  std::string user_agent = std::string("Zelbo/") + APP_VERSION;
  const platform::Deadline deadline = platform::deadline_in_ms(kTimeLimitMs);
  std::string target = escaped_address(url);
  for (int redirects = 0;; ++redirects) {
    if (std::string why = refused_address(target); !why.empty()) return Err(why);
    const int64_t left = platform::ms_left(deadline);
    if (left == 0) return Err(failed(same_text("time limit reached")));

    Sink sink(out_file);
    if (!sink.start()) return Err(failed(*out_file + ": " + sink.error));
    std::string scheme, host;
    bool plain_http = platform::split_url(target, &scheme, &host) && scheme == "http";
    platform::FetchHop hop =
        platform::fetch_once(target, user_agent, static_cast<long>(left), plain_http,
                             [&sink](const char* data, size_t n) { return sink.take(data, n); });
    bool written = sink.finish();
    if (hop.refused_peer) return Err(refusal(target));
    if (!written) return Err(failed(*out_file + both_langs(": errore di scrittura / write error")));
    if (!hop.error.empty()) return Err(failed(hop.error));
    if (hop.status / 100 != 3 || hop.location.empty())
      return out_file ? std::string() : utf8_lossy(sink.text);
    if (redirects == kMaxRedirects) return Err(failed(same_text("too many redirects")));
    target = escaped_address(hop.location);
  }
}

Result<std::string> file_sha256(const std::string& path) {
  std::string bytes, error;
  if (platform::read_file(path, &bytes, &error) != platform::ReadStatus::ok)
    return Err(path + ": " + error);
  unsigned char digest[platform::kSha256Bytes];
  if (!platform::sha256(bytes, digest))
    return Err(both_langs("SHA-256 non disponibile / SHA-256 unavailable"));
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}
