// What the operating-system layer builds on its table and is the same for every table: the
// choice of table, the loops that send or write everything, and the durable write. Because the
// durable write is made of the table's steps, a test's table that fails one step runs this very
// code.
#include "platform/platform.h"

#include <atomic>

#include "platform/fetch.h"

namespace platform {

namespace {

std::atomic<const Os*> g_os{nullptr};

std::string folder_of(const std::string& path) {
#ifdef _WIN32
  // Windows takes either separator, and its own paths come with "\\".
  size_t slash = path.find_last_of("/\\");
#else
  size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

bool write_all(File file, const std::string& data, std::string* error) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    long n = os().write_some(file, p, left, error);
    if (n <= 0) {
      if (n == 0 && error) *error = "write made no progress";
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

const Os& os() {
  const Os* t = g_os.load(std::memory_order_acquire);
  return t ? *t : native_os();
}

const Os* use_os(const Os* table) {
  const Os* old = g_os.exchange(table, std::memory_order_acq_rel);
  return old ? old : &native_os();
}

std::string executable_dir() {
  std::string s = executable_path();
  if (s.empty()) return ".";
  return folder_of(s);
}

const char* exe_suffix() {
#ifdef _WIN32
  return ".exe";
#else
  return "";
#endif
}

std::string shown_path(std::string path) {
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

bool is_loopback_ipv4(std::string_view host) {
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.')
      ++dots;
    else if (c < '0' || c > '9')
      return false;
  }
  return dots == 3;
}

bool is_loopback_ip(std::string_view ip) {
  return is_loopback_ipv4(ip) || ip == "::1" ||
         (ip.rfind("::ffff:", 0) == 0 && is_loopback_ipv4(ip.substr(7)));
}

bool send_all(Socket s, const char* data, size_t len, bool more) {
  while (len > 0) {
    long n = os().send_some(s, data, len, more);
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

DurableWrite write_file_durable(const std::string& path, const std::string& tmp_path,
                                const std::string& data, std::string* error) {
  const Os& t = os();
  File f;
  if (!t.open_for_write(tmp_path, &f, error)) return DurableWrite::failed;
  // Until the rename the old file is untouched; a failure on the way leaves it so and takes the
  // half-written temporary file away.
  bool ok = write_all(f, data, error) && t.sync_file(f, error);
  std::string close_error;
  bool closed = t.close_file(f, &close_error);
  if (ok && !closed && error) *error = close_error;
  if (!ok || !closed || !t.rename_file(tmp_path, path, error)) {
    t.remove_file(tmp_path, nullptr);
    return DurableWrite::failed;
  }
  return t.sync_dir(folder_of(path), error) ? DurableWrite::done : DurableWrite::folder_not_flushed;
}

}  // namespace platform
