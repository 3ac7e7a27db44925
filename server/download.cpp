// Downloads through libcurl, in-process: no outside program, no shell.
//
// libcurl follows no redirect itself. Each hop is one transfer whose address is checked first
// (scheme and host, so no name outside the rules is even looked up for plain HTTP) and whose
// connection is checked again by the pre-request callback, once the peer's address is known and
// before the request goes out. The body of a redirect is thrown away with its hop: the sink
// starts afresh on every hop, so a file holds only the final answer.
#include "server/download.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "http/request.h"
#include "platform/platform.h"
#include "server/version.h"
#include "util/lang.h"

namespace {

constexpr std::chrono::milliseconds kTimeLimit{120000};
constexpr int kMaxRedirects = 20;

struct CurlFree {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
struct DigestFree {
  void operator()(EVP_MD_CTX* md) const { EVP_MD_CTX_free(md); }
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string url_part(CURLU* u, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string out = text;
  curl_free(text);
  return out;
}

bool is_loopback_ipv4(std::string_view host) {
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3;
}

// The peer's numeric address as libcurl reports it.
bool is_loopback_ip(std::string_view ip) {
  return is_loopback_ipv4(ip) || ip == "::1" ||
         (ip.rfind("::ffff:", 0) == 0 && is_loopback_ipv4(ip.substr(7)));
}

bool is_plain_http(const std::string& url) {
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  return u && curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
         url_part(u.get(), CURLUPART_SCHEME) == "http";
}

std::string refusal(const std::string& url) {
  return fill(both_langs("indirizzo non consentito, serve https: {} / address not allowed, https "
                         "required: {}"),
              url, url);
}

struct Hop {
  std::FILE* file = nullptr;
  std::string text;
  bool plain_http = false;
  bool refused_peer = false;
};

size_t write_body(char* data, size_t, size_t n, void* user) {
  auto* hop = static_cast<Hop*>(user);
  if (hop->file) return std::fwrite(data, 1, n, hop->file);
  hop->text.append(data, n);
  return n;
}

int check_peer(void* user, char* primary_ip, char*, int, int) {
  auto* hop = static_cast<Hop*>(user);
  if (hop->plain_http && !is_loopback_ip(primary_ip)) {
    hop->refused_peer = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

// In the place of curl's own English error text, so English as well.
std::string failed(const std::string& why) { return same_text("download failed (") + why + ")"; }

}  // namespace

std::string refused_address(const std::string& url) {
  global_init();
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return refusal(url);
  std::string scheme = url_part(u.get(), CURLUPART_SCHEME);
  if (scheme == "https") return {};
  std::string host = url_part(u.get(), CURLUPART_HOST);
  if (scheme == "http" &&
      (ascii_iequal(host, "localhost") || is_loopback_ipv4(host) || host == "[::1]"))
    return {};
  return refusal(url);
}

Result<std::string> curl_download(const std::string& url,
                                  const std::optional<std::string>& out_file) {
  global_init();
  std::unique_ptr<CURL, CurlFree> h(curl_easy_init());
  if (!h) return Err(both_langs("curl: libcurl non si avvia / libcurl does not start"));
  std::string user_agent = std::string("Zelbo/") + APP_VERSION;
  auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  std::string target = url;
  for (int redirects = 0;; ++redirects) {
    if (std::string why = refused_address(target); !why.empty()) return Err(why);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Err(failed(same_text("time limit reached")));

    Hop hop;
    hop.plain_http = is_plain_http(target);
    if (out_file && !(hop.file = std::fopen(out_file->c_str(), "wb")))
      return Err(failed(*out_file + ": " + platform::last_error_text()));
    char error[CURL_ERROR_SIZE] = {0};
    CURL* c = h.get();
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &hop);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, check_peer);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &hop);
    // A proxy would fetch plain HTTP from wherever it likes; the loopback is reached directly.
    if (hop.plain_http) curl_easy_setopt(c, CURLOPT_PROXY, "");
    CURLcode rc = curl_easy_perform(c);
    bool write_failed = hop.file && (std::ferror(hop.file) != 0);
    if (hop.file && std::fclose(hop.file) != 0) write_failed = true;
    if (hop.refused_peer) return Err(refusal(target));
    if (rc != CURLE_OK) return Err(failed(error[0] ? error : curl_easy_strerror(rc)));
    if (write_failed)
      return Err(failed(*out_file + both_langs(": errore di scrittura / write error")));

    long status = 0;
    char* next = nullptr;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (status / 100 != 3 || !next) return out_file ? std::string() : utf8_lossy(hop.text);
    if (redirects == kMaxRedirects) return Err(failed(same_text("too many redirects")));
    target = next;
  }
}

Result<std::string> file_sha256(const std::string& path) {
  std::unique_ptr<std::FILE, FileClose> f(std::fopen(path.c_str(), "rb"));
  if (!f) return Err(path + ": " + platform::last_error_text());
  std::unique_ptr<EVP_MD_CTX, DigestFree> md(EVP_MD_CTX_new());
  if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
    return Err(both_langs("SHA-256 non disponibile / SHA-256 unavailable"));
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) EVP_DigestUpdate(md.get(), buf, n);
  if (std::ferror(f.get())) return Err(path + ": " + platform::last_error_text());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_DigestFinal_ex(md.get(), digest, &len);
  char hex[2 * EVP_MAX_MD_SIZE + 1];
  size_t hex_len = 0;
  OPENSSL_buf2hexstr_ex(hex, sizeof hex, &hex_len, digest, len, '\0');
  std::string out(hex, hex_len > 0 ? hex_len - 1 : 0);
  for (char& c : out)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return out;
}
