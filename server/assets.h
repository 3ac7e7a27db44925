// The web client's files and the landing page, compiled into the program. The bodies come from a
// source that the build generates from app/ and site/; a file that is not there yet is simply not
// in the table and its path answers 404 like any unknown one.
#pragma once

#include <cstddef>
#include <string_view>

#include "http/request.h"

struct EmbeddedAsset {
  std::string_view path;  // "/app/app.js", "/index.html"
  std::string_view body;
};

// Defined by the generated source, in ascending order of path.
extern const EmbeddedAsset kEmbeddedAssets[];
extern const size_t kEmbeddedAssetCount;

const EmbeddedAsset* find_embedded_asset(std::string_view path);

// The content type for the extension of the last path segment.
std::string_view content_type_of(std::string_view path);

// The reply for a static path; `head_only` tells whether a HEAD leaves the body out.
Response serve_asset(std::string_view path, const std::string& method, bool* head_only);
