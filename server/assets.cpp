// The embedded files are a generated array, searched by path; there are few of them.
#include "server/assets.h"

const EmbeddedAsset* find_embedded_asset(std::string_view path) {
  for (size_t i = 0; i < kEmbeddedAssetCount; ++i)
    if (kEmbeddedAssets[i].path == path) return &kEmbeddedAssets[i];
  return nullptr;
}

std::string_view content_type_of(std::string_view path) {
  std::string_view seg = path.substr(path.rfind('/') + 1);
  size_t dot = seg.rfind('.');
  std::string_view ext =
      dot == std::string_view::npos || dot == 0 ? std::string_view() : seg.substr(dot + 1);
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"js", "application/javascript; charset=utf-8"},
      {"md", "text/markdown; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"ico", "image/x-icon"},
      {"csv", "text/csv; charset=utf-8"},
      {"pdf", "application/pdf"},
      {"html", "text/html; charset=utf-8"},
      {"json", "application/json"},
  };
  for (const auto& [e, type] : kTypes)
    if (!ext.empty() && ext == e) return type;
  return "application/octet-stream";
}

Response serve_asset(std::string_view path, const std::string& method, bool* head_only) {
  std::string candidate(path == "/" ? "/index.html" : path);
  if (!candidate.empty() && candidate.back() == '/') candidate += "index.html";
  Response r;
  *head_only = false;
  if (const EmbeddedAsset* a = find_embedded_asset(candidate)) {
    r.headers = {{"Content-Type", std::string(content_type_of(candidate))},
                 {"Cache-Control", "no-cache"}};
    r.body = std::string(a->body);
    *head_only = method == "HEAD";
    return r;
  }
  // A folder named without its closing slash ("/app") is sent to it: its page links its files
  // relative to the folder, so served under the bare name every one of them would answer 404.
  if (find_embedded_asset(candidate + "/index.html")) {
    r.status = 301;
    r.headers = {{"Location", candidate + "/"}};
    return r;
  }
  r.status = 404;
  r.body = "not found";
  return r;
}
