// One GET through libcurl, in-process: no outside program, no shell. libcurl follows no redirect
// itself; the pre-request callback sees the peer's address once the connection is made and
// before the request goes out, so a plain-HTTP hop that reached another computer sends nothing.
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/fetch.h"

namespace platform {

namespace {

struct CurlFree {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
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

struct Transfer {
  const std::function<bool(const char*, size_t)>* sink;
  bool loopback_only = false;
  bool refused_peer = false;
};

size_t write_body(char* data, size_t, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  return (*t->sink)(data, n) ? n : 0;
}

int check_peer(void* user, char* primary_ip, char*, int, int) {
  auto* t = static_cast<Transfer*>(user);
  if (t->loopback_only && !is_loopback_ip(primary_ip)) {
    t->refused_peer = true;
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

}  // namespace

bool split_url(const std::string& url, std::string* scheme, std::string* host) {
  global_init();
  std::unique_ptr<CURLU, UrlFree> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  *scheme = url_part(u.get(), CURLUPART_SCHEME);
  *host = url_part(u.get(), CURLUPART_HOST);
  return true;
}

FetchHop fetch_once(const std::string& url, const std::string& user_agent, long timeout_ms,
                    bool loopback_only, const std::function<bool(const char*, size_t)>& sink) {
  global_init();
  FetchHop hop;
  std::unique_ptr<CURL, CurlFree> h(curl_easy_init());
  if (!h) {
    hop.error = "libcurl does not start";
    return hop;
  }
  Transfer t{&sink, loopback_only, false};
  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, check_peer);
  curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
  // A proxy would fetch plain HTTP from wherever it likes; the loopback is reached directly.
  if (loopback_only) curl_easy_setopt(c, CURLOPT_PROXY, "");
  CURLcode rc = curl_easy_perform(c);
  hop.refused_peer = t.refused_peer;
  if (rc != CURLE_OK) {
    hop.error = error[0] ? error : curl_easy_strerror(rc);
    return hop;
  }
  char* next = nullptr;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &hop.status);
  curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
  if (next) hop.location = next;
  return hop;
}

}  // namespace platform
