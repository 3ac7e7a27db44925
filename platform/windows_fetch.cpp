// One GET through WinHTTP, the system's own HTTP client, so HTTPS uses the system's certificate
// store and no library ships beside the program. WinHTTP follows no redirect here (the caller
// checks each address); the status callback sees the peer's address when the connection is made,
// and a plain-HTTP hop whose peer is not this computer is dropped before its answer is read.
// Unlike libcurl's check, WinHTTP's synchronous calls cannot stop the request itself from going
// out; it holds no secret (a GET with the user agent), and plain HTTP is only ever asked of the
// loopback's own names and numbers in the first place (server/download).
#include <chrono>
#include <vector>

#include "platform/fetch.h"
#include "platform/win32.h"
// After windows.h, whose types it uses.
#include <winhttp.h>

namespace platform {

namespace {

struct Handle {
  HINTERNET h = nullptr;
  explicit Handle(HINTERNET x) : h(x) {}
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

struct Parts {
  std::wstring scheme, host, path;
  INTERNET_PORT port = 0;
  bool https = false;
};

bool crack(const std::string& url, Parts* p) {
  std::wstring w = win::wide(url);
  URL_COMPONENTS c{};
  c.dwStructSize = sizeof c;
  c.dwSchemeLength = c.dwHostNameLength = c.dwUrlPathLength = c.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (w.empty() || !WinHttpCrackUrl(w.c_str(), static_cast<DWORD>(w.size()), 0, &c)) return false;
  p->scheme.assign(c.lpszScheme, c.dwSchemeLength);
  p->host.assign(c.lpszHostName, c.dwHostNameLength);
  p->path.assign(c.lpszUrlPath, c.dwUrlPathLength);
  p->path.append(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (p->path.empty()) p->path = L"/";
  p->port = c.nPort;
  p->https = c.nScheme == INTERNET_SCHEME_HTTPS;
  for (wchar_t& ch : p->scheme) ch = static_cast<wchar_t>(towlower(ch));
  return !p->host.empty();
}

// A Location as an absolute address: WinHTTP gives the header as the server sent it.
std::string absolute(const Parts& at, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  std::string scheme = win::utf8(at.scheme);
  if (location.rfind("//", 0) == 0) return scheme + ":" + location;
  std::string host = win::utf8(at.host);
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  bool default_port = at.port == (at.https ? 443 : 80);
  std::string origin = scheme + "://" + host + (default_port ? "" : ":" + std::to_string(at.port));
  if (location.rfind("/", 0) == 0) return origin + location;
  std::string path = win::utf8(at.path);
  path = path.substr(0, path.find_first_of("?#"));
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

struct Watch {
  bool loopback_only = false;
  bool refused_peer = false;
};

// The address comes as a text ended by a null; its length is given in characters by some
// versions and in bytes by others, so it is not used.
void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD) {
  auto* w = reinterpret_cast<Watch*>(context);
  if (!w || status != WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER || !info) return;
  const auto* text = static_cast<const wchar_t*>(info);
  std::string ip = win::utf8(text, wcsnlen(text, 64));
  if (w->loopback_only && !is_loopback_ip(ip)) w->refused_peer = true;
}

std::string last_error() {
  DWORD e = GetLastError();
  if (e == ERROR_WINHTTP_TIMEOUT) return "Operation timed out";
  HMODULE module = GetModuleHandleW(L"winhttp.dll");
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                               FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           module, e, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text = n && buf ? win::utf8(buf, n) : win::error_text(e);
  if (buf) LocalFree(buf);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

// HTTPS goes through the proxy of the user's own settings, a PAC file and automatic detection
// among them, as the browser does: a school's network often lets nothing else out, and the
// machine-wide setting (netsh) that WinHTTP reads by default is seldom the one set. Windows 8.1
// and later read the user's settings themselves; where the system does not know that kind of
// session, it is opened with the default, and the user's settings are read and applied to each
// request (`user_proxy`). Plain HTTP goes only to the loopback, straight.
HINTERNET open_session(const std::wstring& agent, bool loopback_only, bool* user_proxy) {
  *user_proxy = false;
  if (loopback_only)
    return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                       WINHTTP_NO_PROXY_BYPASS, 0);
  HINTERNET h = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (h || GetLastError() != ERROR_INVALID_PARAMETER) return h;
  *user_proxy = true;
  return WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                     WINHTTP_NO_PROXY_BYPASS, 0);
}

// The user's proxy settings for `url`, put on `request`; settings that name none, or a PAC file
// that cannot be read, leave the request going straight, as the browser would.
void apply_user_proxy(HINTERNET session, HINTERNET request, const std::string& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&ie)) return;
  WINHTTP_PROXY_INFO info{};
  bool found = false;
  if (ie.fAutoDetect || ie.lpszAutoConfigUrl) {
    WINHTTP_AUTOPROXY_OPTIONS auto_options{};
    auto_options.fAutoLogonIfChallenged = TRUE;
    if (ie.lpszAutoConfigUrl) {
      auto_options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
      auto_options.lpszAutoConfigUrl = ie.lpszAutoConfigUrl;
    } else {
      auto_options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
      auto_options.dwAutoDetectFlags =
          WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    found = WinHttpGetProxyForUrl(session, win::wide(url).c_str(), &auto_options, &info);
    if (found) WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof info);
    if (info.lpszProxy) GlobalFree(info.lpszProxy);
    if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
  }
  if (!found && ie.lpszProxy) {
    WINHTTP_PROXY_INFO named{};
    named.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    named.lpszProxy = ie.lpszProxy;
    named.lpszProxyBypass = ie.lpszProxyBypass;
    WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &named, sizeof named);
  }
  if (ie.lpszAutoConfigUrl) GlobalFree(ie.lpszAutoConfigUrl);
  if (ie.lpszProxy) GlobalFree(ie.lpszProxy);
  if (ie.lpszProxyBypass) GlobalFree(ie.lpszProxyBypass);
}

}  // namespace

bool split_url(const std::string& url, std::string* scheme, std::string* host) {
  Parts p;
  if (!crack(url, &p)) return false;
  *scheme = win::utf8(p.scheme);
  *host = win::utf8(p.host);
  if (host->find(':') != std::string::npos) *host = "[" + *host + "]";
  return true;
}

FetchHop fetch_once(const std::string& url, const std::string& user_agent, long timeout_ms,
                    bool loopback_only, const std::function<bool(const char*, size_t)>& sink) {
  FetchHop hop;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  Parts p;
  if (!crack(url, &p)) {
    hop.error = "URL rejected: Malformed input to a URL function";
    return hop;
  }
  bool user_proxy = false;
  Handle session(open_session(win::wide(user_agent), loopback_only, &user_proxy));
  if (!session.h) return hop.error = last_error(), hop;
  int t = static_cast<int>(timeout_ms);
  WinHttpSetTimeouts(session.h, t, t, t, t);
  Handle connection(WinHttpConnect(session.h, p.host.c_str(), p.port, 0));
  if (!connection.h) return hop.error = last_error(), hop;
  Handle request(WinHttpOpenRequest(connection.h, L"GET", p.path.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    p.https ? WINHTTP_FLAG_SECURE : 0));
  if (!request.h) return hop.error = last_error(), hop;
  if (user_proxy) apply_user_proxy(session.h, request.h, url);
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(request.h, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  Watch watch{loopback_only, false};
  WinHttpSetStatusCallback(request.h, on_status, WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER, 0);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&watch);
  WinHttpSetOption(request.h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr)) {
    hop.refused_peer = watch.refused_peer;
    return hop.error = last_error(), hop;
  }
  if ((hop.refused_peer = watch.refused_peer)) return hop.error = "refused peer", hop;

  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  hop.status = static_cast<long>(status);
  if (status >= 400) {
    hop.error = "The requested URL returned error: " + std::to_string(status);
    return hop;
  }
  if (status / 100 == 3) {
    DWORD len = 0;
    WinHttpQueryHeaders(request.h, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                        &len, WINHTTP_NO_HEADER_INDEX);
    if (len > 0) {
      std::wstring loc(len / sizeof(wchar_t) + 1, L'\0');
      if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                              loc.data(), &len, WINHTTP_NO_HEADER_INDEX)) {
        loc.resize(len / sizeof(wchar_t));
        hop.location = absolute(p, win::utf8(loc));
      }
    }
  }
  std::vector<char> buf(65536);
  while (true) {
    if (std::chrono::steady_clock::now() >= deadline) {
      hop.error = "Operation timed out after " + std::to_string(timeout_ms) + " milliseconds";
      return hop;
    }
    DWORD got = 0;
    if (!WinHttpReadData(request.h, buf.data(), static_cast<DWORD>(buf.size()), &got))
      return hop.error = last_error(), hop;
    if (got == 0) break;
    if (!sink(buf.data(), got)) {
      hop.error = "Failure writing output to destination";
      return hop;
    }
  }
  return hop;
}

}  // namespace platform
