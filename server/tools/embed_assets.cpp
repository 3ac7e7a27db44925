// Build-time generator: writes a C++ source holding the web client's files (app/) and the landing
// page with its data and icons (site/) as the server's table of embedded assets.
//
//   embed_assets OUT.cpp APP_DIR SITE_DIR
//
// Every file of app/ is embedded under "/app/", so a new screen of the web client is served as soon
// as its file is there (hidden files and editor backups "~" aside). Of site/ only the files of the
// fixed table are, and only those that exist, so the server builds before the page is written.
// The bodies are string literals (octal escapes for every byte that is not plain printable ASCII),
// which compilers take far faster than byte arrays.
//
// The service worker (app/sw.js) keeps the application shell offline: its line
// "const APP_FILES = [];" is served as the list of every other file embedded under "/app/", so
// that the list cannot miss a file of the folder. A worker without that line is refused.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

struct Entry {
  std::string path;  // served path
  std::string file;  // where it is read from
};

struct SiteFile {
  const char* path;
  const char* file;
};

constexpr SiteFile kSite[] = {
    {"/favicon.ico", "favicon.ico"},   {"/icon-192.png", "icon-192.png"},
    {"/icon-256.png", "icon-256.png"}, {"/icon-512.png", "icon-512.png"},
    {"/icon.svg", "icon.svg"},         {"/index.html", "index.html"},
    {"/site.json", "site.json"},
};

// A served name goes into the generated source as it is, so it holds only characters that need no
// escape there and none that a path would read otherwise.
bool plain_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

constexpr std::string_view kWorker = "/app/sw.js";
constexpr std::string_view kShellLine = "const APP_FILES = [];";

// The worker's text with its shell line holding the files of the application but itself, or
// false when the line is not there once.
bool write_shell_list(std::string& worker, const std::vector<Entry>& entries) {
  size_t at = worker.find(kShellLine);
  if (at == std::string::npos || worker.find(kShellLine, at + 1) != std::string::npos) return false;
  std::string list = "const APP_FILES = [\n";
  for (const Entry& e : entries) {
    if (e.path.rfind("/app/", 0) != 0 || e.path == kWorker) continue;
    list += "  '" + e.path.substr(5) + "',\n";
  }
  list += "];";
  worker.replace(at, kShellLine.size(), list);
  return true;
}

void literal(std::string& out, const std::string& bytes) {
  out += "    \"";
  size_t col = 0;
  for (unsigned char c : bytes) {
    if (col >= 100) {
      out += "\"\n    \"";
      col = 0;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
      ++col;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
      col += 4;
    }
  }
  out += "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: embed_assets OUT.cpp APP_DIR SITE_DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<Entry> entries;
  std::error_code ec;
  for (const fs::directory_entry& d : fs::directory_iterator(argv[2], ec)) {
    if (!d.is_regular_file()) continue;
    std::string name = d.path().filename().string();
    if (name[0] == '.' || name.back() == '~') continue;
    if (!plain_name(name)) {
      std::fprintf(stderr,
                   "embed_assets: %s: a web client file is named with letters, digits, "
                   "'.', '-' and '_' only\n",
                   d.path().string().c_str());
      return 1;
    }
    entries.push_back({"/app/" + name, d.path().string()});
  }
  if (ec) {
    std::fprintf(stderr, "embed_assets: %s: %s\n", argv[2], ec.message().c_str());
    return 1;
  }
  for (const SiteFile& f : kSite) {
    std::string file = std::string(argv[3]) + "/" + f.file;
    if (fs::is_regular_file(file)) entries.push_back({f.path, file});
  }
  // The table is declared in ascending order of path.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.path < b.path; });

  std::string bodies, table;
  size_t count = 0;
  for (const Entry& e : entries) {
    std::ifstream in(e.file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "embed_assets: cannot read %s\n", e.file.c_str());
      return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (e.path == kWorker && !write_shell_list(bytes, entries)) {
      std::fprintf(stderr,
                   "embed_assets: %s: the worker holds the line \"%s\" once, where the "
                   "files of the application are listed\n",
                   e.file.c_str(), std::string(kShellLine).c_str());
      return 1;
    }
    std::string name = "kBody" + std::to_string(count);
    bodies += "const char " + name + "[] =\n";
    literal(bodies, bytes);
    bodies += ";\n";
    table += "    {\"" + e.path + "\", std::string_view(" + name + ", " +
             std::to_string(bytes.size()) + ")},\n";
    ++count;
  }
  std::ostringstream src;
  src << "// Generated by embed_assets from app/ and site/; not to be edited.\n"
      << "#include \"server/assets.h\"\n\n"
      << "#if defined(__clang__)\n#pragma clang diagnostic ignored \"-Woverlength-strings\"\n"
      << "#elif defined(__GNUC__)\n#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n"
      << "#endif\n\nnamespace {\n"
      << bodies << "}  // namespace\n\n";
  if (count == 0) {
    src << "const EmbeddedAsset kEmbeddedAssets[1] = {};\n";
  } else {
    src << "const EmbeddedAsset kEmbeddedAssets[] = {\n" << table << "};\n";
  }
  src << "const size_t kEmbeddedAssetCount = " << count << ";\n";
  std::string text = src.str();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  return out ? 0 : 1;
}
