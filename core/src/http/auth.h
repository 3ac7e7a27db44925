// Basic authentication against the users of the request's client. Nothing is kept between
// requests: every request that needs a user is verified anew.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/request.h"
#include "model/records.h"

// A copy of the first user whose id matches (ASCII case ignored) and whose password verifies
// against the first "authorization" header; nothing in every other case.
std::optional<User> basic_auth(const std::vector<User>& users, const HeaderList& headers);

// Lenient Base64: both RFC 4648 alphabets, every other byte skipped, leftover bits dropped.
std::string base64_decode(std::string_view s);

// 401 with the Basic challenge and the message in the thread's language.
Response unauthorized_response();
