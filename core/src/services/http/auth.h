// Basic authentication against the users of the request's client. The server keeps no login
// state: every request that needs a user is verified anew.
//
// A stored password is a deliberately slow derivation, and the web client sends its credentials
// with every click, so a successful verification is remembered for the life of the process. The
// memory holds only an HMAC, under a key drawn at random when the process first needs it, of the
// client, the user, the stored form and the password given: nothing of it can be read back into a
// password, nothing is written anywhere, and a changed password or stored form simply misses it.
// Failures are never remembered across requests, so a refused password is refused on its own
// merits every time; within one request (a `LogonScope`) a refusal is not derived twice.
//
// A user id that no user has costs one derivation all the same, against a stored form of a random
// password, so the time of a refusal tells nothing of which ids exist.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "http/request.h"
#include "model/record_list.h"
#include "model/records.h"

// A copy of the first user whose id matches (ASCII case ignored) and whose password verifies
// against the first "authorization" header; nothing in every other case. `client` is the number
// of the client the users belong to, part of what a remembered verification is keyed by.
std::optional<User> basic_auth(const RecordList<User>& users, const HeaderList& headers,
                               std::string_view client = {});

// While a scope lives on its thread, `basic_auth` does not derive again for credentials it has
// already refused against the same stored form: the connection checks a request's credentials
// before it takes a client's change lock and the route checks them once more, and a wrong
// password should cost one derivation, not two. Scopes nest; the innermost is used.
class LogonScope {
 public:
  LogonScope();
  ~LogonScope();
  LogonScope(const LogonScope&) = delete;
  LogonScope& operator=(const LogonScope&) = delete;

  std::set<std::string> refused;  // digests of the refused checks

 private:
  LogonScope* previous_;
};

// Lenient Base64: both RFC 4648 alphabets, every other byte skipped, leftover bits dropped.
std::string base64_decode(std::string_view s);

// 401 with the Basic challenge and the message in the thread's language, in the form the caller
// of `path` reads (http/reply.h, error_reply).
Response unauthorized_response(std::string_view path = {});

// How many password derivations `basic_auth` has run in this process.
uint64_t password_derivations();
