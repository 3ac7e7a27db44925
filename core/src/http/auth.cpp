/*
 * Checks the user id and password that a request carries against a list of users, and builds the
 * 401 reply. The header value is trimmed, Base64-decoded, tested as UTF-8 and split at a colon. A
 * failure at any step gives the same empty result, so the caller cannot tell the cause.
 */
#include "http/auth.h"

#include "util/json_out.h"
#include "util/lang.h"
#include "util/password.h"
#include "util/text.h"

namespace {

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
    // Holds at most 12 bits, so one byte at a time is enough. "QT" is 16 and 19: 16 * 64 + 19 =
    // 1043, and 1043 >> 4 = 65, "A", with 4 bits kept for the next character.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::optional<User> basic_auth(const std::vector<User>& users, const HeaderList& headers) {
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
  // The first colon separates, so a password may contain colons but an id cannot.
  size_t colon = decoded.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string_view id = std::string_view(decoded).substr(0, colon);
  std::string_view password = std::string_view(decoded).substr(colon + 1);
  // The id is compared first, so a password is verified only for a matching id; on failure the
  // search goes on.
  for (const User& u : users)
    if (ascii_iequal(u.id, id) && verify_password(u.pwd, password)) return u;
  return std::nullopt;
}

Response unauthorized_response() {
  Response r;
  r.status = 401;
  r.headers = {{"www-authenticate", "Basic realm=\"Zelbo\""}, {"content-type", "application/json"}};
  r.body = "{\"error\":";
  append_json_string(r.body, lang_text("Autenticazione richiesta (utente/password)",
                                       "Authentication required (user/password)"));
  r.body += "}";
  return r;
}
