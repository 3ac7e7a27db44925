// Fetching the update manifest and the new executable, and the hash of what was fetched.
//
// A download is trusted only for where it came from: every hop, the first address and each
// redirect alike, must be HTTPS (with the certificate checked), or plain HTTP to this computer's
// loopback. A hop that leaves those rules ends the download before anything is sent to it.
// Redirects are followed here, one hop at a time, rather than by libcurl, so each one is checked.
#pragma once

#include <optional>
#include <string>

#include "util/result.h"

// The text that the address answers with (invalid UTF-8 replaced by U+FFFD), or with `out_file`
// the download written into that file and an empty text. The whole download, redirects included,
// has 120 seconds; an HTTP error status fails it.
Result<std::string> curl_download(const std::string& url,
                                  const std::optional<std::string>& out_file = std::nullopt);

// Empty when a download may start at `url`, else why not.
std::string refused_address(const std::string& url);

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits.
Result<std::string> file_sha256(const std::string& path);
