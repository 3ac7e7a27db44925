// The POSIX (Linux) table of the operating-system layer: each entry is the plain system call or a
// short loop around it (interrupted calls repeated), nothing the layer's callers decide.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/platform.h"

extern char** environ;

namespace platform {
namespace native {
namespace {

// Every line reaches the terminal, or the file or pipe it is redirected to, as it is printed:
// standard output would otherwise be held in blocks when it is not a terminal, and a hard kill
// would lose what it held. Set before main, so the banner is covered from its first line.
[[maybe_unused]] const bool g_console_ready = [] {
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  return true;
}();

std::string errno_text(int e) {
  char buf[256];
  // The GNU strerror_r returns the text, which need not be in `buf`.
  return std::string(strerror_r(e, buf, sizeof buf));
}

bool fail(std::string* error, int e) {
  if (error) *error = errno_text(e);
  return false;
}

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The child starts with the default signal dispositions and mask, whatever the server ignores.
struct SpawnAttr {
  posix_spawnattr_t attr;
  SpawnAttr() {
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

struct FileActions {
  posix_spawn_file_actions_t fa;
  FileActions() { posix_spawn_file_actions_init(&fa); }
  ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

int spawn(const std::string& program, const std::vector<std::string>& args, FileActions* fa,
          pid_t* pid) {
  SpawnAttr attr;
  auto argv = argv_of(program, args);
  return posix_spawnp(pid, program.c_str(), fa ? &fa->fa : nullptr, &attr.attr, argv.data(),
                      environ);
}

// A child that is not waited for is reaped by a thread of its own, so none is left a zombie
// (but for the one whose thread the system refuses).
void reap_later(pid_t pid) {
  platform::start_thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  });
}

int64_t now_unix_seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec);
}

int64_t steady_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool secure_random(void* buf, size_t len) {
  auto* p = static_cast<unsigned char*>(buf);
  while (len > 0) {
    ssize_t n = getrandom(p, len, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

std::string executable_path() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<size_t>(n));
}

// A program here is not run from inside an archive by a file manager that deletes it later.
std::string temporary_folder() { return {}; }

std::string last_error_text() { return errno_text(errno); }

void sleep_ms(unsigned ms) {
  struct timespec ts {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
  }
}

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

bool get_env(const char* name, std::string* value) {
  const char* v = std::getenv(name);
  if (!v) return false;
  *value = v;
  return true;
}

bool listen_loopback(uint16_t port, int backlog, Socket* listener, uint16_t* bound_port,
                     std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(error, errno);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || listen(fd, backlog) < 0) {
    int e = errno;
    close(fd);
    return fail(error, e);
  }
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *bound_port = ntohs(addr.sin_port);
  *listener = fd;
  return true;
}

bool accept_connection(Socket listener, Socket* conn) {
  int fd = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    // Out of descriptors: without a pause the loop would spin on the same failure.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) sleep_ms(50);
    return false;
  }
  *conn = fd;
  return true;
}

void set_io_timeout_ms(Socket s, unsigned ms) {
  if (ms == 0) ms = 1;
  struct timeval tv {
    static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000) * 1000
  };
  setsockopt(static_cast<int>(s), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(static_cast<int>(s), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

long receive_some(Socket s, char* buf, size_t len) {
  while (true) {
    ssize_t n = recv(static_cast<int>(s), buf, len, 0);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

long send_some(Socket s, const char* data, size_t len, bool more) {
  while (true) {
    ssize_t n = send(static_cast<int>(s), data, len, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

void shutdown_socket(Socket s) {
  if (s != kNoSocket) shutdown(static_cast<int>(s), SHUT_RDWR);
}

void end_sending(Socket s) {
  if (s != kNoSocket) shutdown(static_cast<int>(s), SHUT_WR);
}

void close_socket(Socket s) {
  if (s != kNoSocket) close(static_cast<int>(s));
}

ReadStatus read_file(const std::string& path, std::string* content, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    fail(error, e);
    return e == ENOENT ? ReadStatus::not_found : ReadStatus::error;
  }
  content->clear();
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    content->reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      fail(error, e);
      return ReadStatus::error;
    }
    if (n == 0) break;
    content->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ReadStatus::ok;
}

bool open_for_write(const std::string& path, File* file, std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, errno);
  *file = fd;
  return true;
}

bool open_to_continue(const std::string& path, uint64_t at, File* file, std::string* error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail(error, errno);
  if (lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) {
    int e = errno;
    close(fd);
    return fail(error, e);
  }
  *file = fd;
  return true;
}

// The room is written with zeros and flushed, rather than only allocated: a block allocated and
// never written is marked so on the disk, and the first write into it changes that mark, which a
// flush must then write too, one more wait on the disk each time.
bool reserve_space(File file, uint64_t size, std::string* error) {
  const int fd = static_cast<int>(file);
  struct stat st;
  if (fstat(fd, &st) != 0) return fail(error, errno);
  static const char zeros[64 << 10] = {};
  for (uint64_t at = static_cast<uint64_t>(st.st_size); at < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, size - at));
    ssize_t put = pwrite(fd, zeros, n, static_cast<off_t>(at));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(error, put < 0 ? errno : ENOSPC);
    at += static_cast<uint64_t>(put);
  }
  return fdatasync(fd) == 0 || fail(error, errno);
}

bool file_info(const std::string& path, uint64_t* size, int64_t* changed_ns) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  *changed_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

long write_some(File file, const char* data, size_t len, std::string* error) {
  while (true) {
    ssize_t n = write(static_cast<int>(file), data, len);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return fail(error, errno), -1;
  }
}

bool sync_file(File file, std::string* error) {
  return fdatasync(static_cast<int>(file)) == 0 || fail(error, errno);
}

// The folders held with the files that hold_file gave (below), let go of when the file is closed.
// Made at first use: a test program holds a file before main.
struct HeldFolders {
  std::mutex mu;
  std::map<int, int> by_file;
};
HeldFolders& held_folders() {
  static HeldFolders* held = new HeldFolders;
  return *held;
}

bool close_file(File file, std::string* error) {
  {
    HeldFolders& held = held_folders();
    std::lock_guard<std::mutex> lock(held.mu);
    auto it = held.by_file.find(static_cast<int>(file));
    if (it != held.by_file.end()) {
      close(it->second);
      held.by_file.erase(it);
    }
  }
  return close(static_cast<int>(file)) == 0 || fail(error, errno);
}

bool sync_dir(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(error, errno);
  bool ok = fsync(fd) == 0;
  int e = errno;
  close(fd);
  return ok || fail(error, e);
}

bool remove_file(const std::string& path, std::string* error) {
  return unlink(path.c_str()) == 0 || fail(error, errno);
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  return rename(from.c_str(), to.c_str()) == 0 || fail(error, errno);
}

bool path_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool create_dirs(const std::string& path, std::string* error) {
  if (path.empty()) return fail(error, ENOENT);
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0755) < 0 && errno != EEXIST) return fail(error, errno);
  }
  struct stat st;
  if (stat(path.c_str(), &st) < 0) return fail(error, errno);
  return S_ISDIR(st.st_mode) || fail(error, ENOTDIR);
}

bool list_dir(const std::string& path, std::vector<std::string>* names, std::string* error) {
  DIR* d = opendir(path.c_str());
  if (!d) return fail(error, errno);
  names->clear();
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names->emplace_back(e->d_name);
  }
  closedir(d);
  return true;
}

bool spawn_detached(const std::string& program, const std::vector<std::string>& args,
                    std::string* error) {
  pid_t pid;
  int rc = spawn(program, args, nullptr, &pid);
  if (rc != 0) return fail(error, rc);
  reap_later(pid);
  return true;
}

ProcessOutput run_process(const std::string& program, const std::vector<std::string>& args) {
  ProcessOutput r;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) < 0) {
    r.error = errno_text(errno);
    return r;
  }
  if (pipe2(err, O_CLOEXEC) < 0) {
    r.error = errno_text(errno);
    close(out[0]);
    close(out[1]);
    return r;
  }
  FileActions fa;
  posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa.fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa.fa, err[1], 2);
  pid_t pid;
  int rc = spawn(program, args, &fa, &pid);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    r.error = errno_text(rc);
    close(out[0]);
    close(err[0]);
    return r;
  }
  r.started = true;
  // Both pipes are drained together, so a child that fills one while we wait on the other
  // cannot stall.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      } else {
        sinks[i]->append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return r;
  }
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

std::vector<std::string> process_args() {
  std::string all;
  if (read_file("/proc/self/cmdline", &all, nullptr) != ReadStatus::ok) return {};
  // One NUL after every argument, the program's name first.
  std::vector<std::string> args;
  size_t start = all.find('\0');
  while (start != std::string::npos && start + 1 < all.size()) {
    size_t end = all.find('\0', start + 1);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start + 1, end - start - 1));
    start = end;
  }
  return args;
}

// The signals that ask the program to end. They stay blocked in every thread and one thread takes
// them with sigwait, so that the work they start runs as ordinary code, with every lock and
// allocation allowed, rather than in a handler that may interrupt any of them.
sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void on_stop(int (*stop)()) {
  sigset_t set = stop_signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  auto wait_for_requests = [set, stop] {
    bool stopping = false;
    while (true) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) continue;
      // The second request does not wait for the first: nothing is flushed, not even the
      // console, whose lock a stuck thread may hold.
      if (stopping) _exit(128 + sig);
      stopping = true;
      // Other threads still run when `stop` has finished, so the process ends without the static
      // destructors they might still be using.
      auto finish = [stop] {
        const int code = stop();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
      };
      // `stop` runs beside this thread, which goes on waiting for a second request.
      if (!platform::start_thread(finish)) finish();
    }
  };
  // Without the thread nobody would take the signals: they end the program as before.
  if (!platform::start_thread(wait_for_requests)) pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool make_executable(const std::string& path, std::string* error) {
  return chmod(path.c_str(), 0755) == 0 || fail(error, errno);
}

// flock belongs to the open file, not to the process as fcntl's locks do, so no other open and
// close of the same file in this process lets go of it; the descriptors are closed at exec, so no
// child holds them. The lock is taken on the folder that holds the file, and on the file: a file
// that someone deleted, or replaced, while its holder runs would let a second holder take a new
// one at the same path, while the folder stays what it is; the file's own lock is what programs
// that locked the file alone respect.
Hold hold_file(const std::string& path, File* file, std::string* error) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  auto take = [&](int fd) {
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) < 0 && errno == EINTR) {
    }
    return rc == 0;
  };
  auto give_up = [&](int e, int a, int b) {
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    fail(error, e);
    return e == EWOULDBLOCK ? Hold::held_elsewhere : Hold::failed;
  };
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return give_up(errno, -1, -1);
  if (!take(dir)) return give_up(errno, dir, -1);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file left read-only (a folder copied from a read-only medium) is replaced: the folder,
  // held above, is ours, and what the file held belongs to a holder that has ended.
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    const int refused = errno;
    fd = unlink(path.c_str()) == 0 ? open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (fd < 0) errno = refused;
  }
  if (fd < 0) return give_up(errno, dir, -1);
  // What the file held belongs to its last holder, which has ended.
  if (!take(fd) || ftruncate(fd, 0) != 0) return give_up(errno, dir, fd);
  HeldFolders& held = held_folders();
  std::lock_guard<std::mutex> lock(held.mu);
  held.by_file[fd] = dir;
  *file = fd;
  return Hold::taken;
}

// Linux has no application-window browser to prefer, so `--tab` changes nothing here.
void open_browser(const std::string& url, bool) {
  // xdg-open talks on the console when no desktop is there; the banner already shows the address.
  FileActions fa;
  posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa.fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa.fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (spawn("xdg-open", {url}, &fa, &pid) == 0) reap_later(pid);
}

}  // namespace
}  // namespace native

bool start_thread(std::function<void()> work) {
  try {
    std::thread(std::move(work)).detach();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool path_within(const std::string& path, const std::string& folder) {
  std::string_view f = folder;
  while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
  if (f.empty() || path.compare(0, f.size(), f) != 0) return false;
  return path.size() == f.size() || path[f.size()] == '/' || f == "/";
}

void limit_allocator_heaps() {
#ifdef __GLIBC__
  // One heap a core: threads on every core allocate without queueing for a heap, and no more
  // heaps than cores keep memory that others could use.
  const unsigned cores = std::thread::hardware_concurrency();
  mallopt(M_ARENA_MAX, static_cast<int>(std::clamp(cores, 2u, 8u)));
#endif
}

void release_free_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

#include "platform/native_table.h"

}  // namespace platform
