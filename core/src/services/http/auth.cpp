// The password check is the slow part of a request, so its successes are remembered, keyed by an
// HMAC under a per-process random key; nothing remembered can be read back into a password.
#include "http/auth.h"

#include <atomic>
#include <mutex>
#include <set>

#include "http/reply.h"
#include "platform/crypto.h"
#include "platform/platform.h"
#include "util/lang.h"
#include "util/password.h"
#include "util/text.h"

namespace {

// Enough for every user of many clients; should it fill up, it starts afresh, which costs one
// derivation per user and nothing else.
constexpr size_t kMaxRemembered = 4096;
constexpr size_t kKeyBytes = 32;

std::atomic<uint64_t> derivations{0};

thread_local LogonScope* current_scope = nullptr;

struct Remembered {
  std::mutex mu;
  std::set<std::string> digests;
  unsigned char key[kKeyBytes];
  bool keyed = false;
};

Remembered& remembered() {
  static Remembered* r = [] {
    auto* made = new Remembered;  // lives as long as the process, also past the end of main
    made->keyed = platform::secure_random(made->key, sizeof made->key);
    return made;
  }();
  return *r;
}

void append_field(std::string& out, std::string_view field) {
  // Each field is preceded by its length, so that no two different tuples give the same input.
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

// The HMAC of the four texts, or empty when the process has no key (no secure random source):
// then nothing is remembered.
std::string verification_digest(const Remembered& r, std::string_view client, std::string_view id,
                                std::string_view stored, std::string_view given) {
  if (!r.keyed) return {};
  std::string input;
  input.reserve(client.size() + id.size() + stored.size() + given.size() + 16);
  append_field(input, client);
  append_field(input, id);
  append_field(input, stored);
  append_field(input, given);
  unsigned char mac[platform::kSha256Bytes];
  if (!platform::hmac_sha256(std::string_view(reinterpret_cast<const char*>(r.key), sizeof r.key),
                             input, mac))
    return {};
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

bool password_matches(std::string_view client, const User& u, std::string_view given) {
  // A password still in the clear costs nothing to compare.
  if (!is_sealed_password(u.pwd)) return verify_password(u.pwd, given);
  Remembered& r = remembered();
  std::string digest = verification_digest(r, client, u.id, u.pwd, given);
  if (!digest.empty()) {
    std::lock_guard<std::mutex> lock(r.mu);
    if (r.digests.count(digest) != 0) return true;
  }
  LogonScope* scope = digest.empty() ? nullptr : current_scope;
  if (scope && scope->refused.count(digest) != 0) return false;
  // The derivation runs without the lock, so one slow login never holds up another.
  ++derivations;
  if (!verify_password(u.pwd, given)) {
    if (scope) scope->refused.insert(std::move(digest));
    return false;
  }
  if (!digest.empty()) {
    std::lock_guard<std::mutex> lock(r.mu);
    if (r.digests.size() >= kMaxRemembered) r.digests.clear();
    r.digests.insert(std::move(digest));
  }
  return true;
}

// The stored form that an unknown user id is checked against: a random password, sealed once per
// process, so that no password verifies against it.
const User& decoy_user() {
  static const User* decoy = [] {
    auto* u = new User;  // lives as long as the process, also past the end of main
    unsigned char secret[16];
    if (platform::secure_random(secret, sizeof secret)) {
      u->pwd =
          seal_password(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
    }
    return u;
  }();
  return *decoy;
}

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

}  // namespace

std::string base64_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : s) {
    int v = base64_value(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::optional<User> basic_auth(const RecordList<User>& users, const HeaderList& headers,
                               std::string_view client) {
  const std::string* value = nullptr;
  for (const auto& [name, v] : headers) {
    if (ascii_iequal(name, "authorization")) {
      value = &v;
      break;
    }
  }
  if (!value || value->size() < 6) return std::nullopt;
  std::string_view scheme = std::string_view(*value).substr(0, 6);
  if (scheme != "Basic " && scheme != "basic ") return std::nullopt;
  std::string decoded = base64_decode(utf8_trim(std::string_view(*value).substr(6)));
  if (!is_valid_utf8(decoded)) return std::nullopt;
  size_t colon = decoded.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string_view id = std::string_view(decoded).substr(0, colon);
  std::string_view password = std::string_view(decoded).substr(colon + 1);
  bool known = false;
  for (const User& u : users) {
    if (!ascii_iequal(u.id, id)) continue;
    known = true;
    if (password_matches(client, u, password)) return u;
  }
  if (!known && is_sealed_password(decoy_user().pwd))
    (void)password_matches(client, decoy_user(), password);
  return std::nullopt;
}

LogonScope::LogonScope() : previous_(current_scope) { current_scope = this; }
LogonScope::~LogonScope() { current_scope = previous_; }

Response unauthorized_response(std::string_view path) {
  Response r = error_reply(path, 401,
                           lang_text("Autenticazione richiesta (utente/password)",
                                     "Authentication required (user/password)"),
                           kPlainJsonType);
  r.headers.insert(r.headers.begin(), {"www-authenticate", "Basic realm=\"Zelbo\""});
  return r;
}

uint64_t password_derivations() { return derivations.load(); }
