// The Windows table of the operating-system layer: each entry is the plain Windows call or a short
// loop around it, with paths and texts turned to wide at the call and back to UTF-8 after it.
//
// Handles: the listener and every connection are made not inheritable, and a started process
// inherits only the standard handles named for it, so no child (the restarted program after a
// self-update above all) keeps the port or a connection open after this process ends.
//
// Threads start through _beginthreadex (the C runtime's own start, which sets up what the
// runtime keeps per thread), never through winpthreads' pthread_create, which std::thread calls
// in this build: under load it has handed new threads an empty argument. The locks of std::mutex
// and std::condition_variable still come from winpthreads, and they work on threads it did not
// start.
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "platform/platform.h"
#include "platform/win32.h"
// After windows.h, whose types it uses.
#include <bcrypt.h>
#include <shellapi.h>

namespace platform {
namespace native {
namespace {

using win::fail;
using win::utf8;
using win::wide;
using win::wide_path;
using win::wide_separators;

// The console shows what the program prints as UTF-8, and a line ends with a line feed alone,
// as on every other system (the C runtime would write "\r\n" to a file or pipe); set before
// main, so the banner is right from its first line.
//
// Every line reaches the console, or the file or pipe it is redirected to, as it is printed: the
// C runtime would otherwise hold what goes to a file or pipe, standard error too, until the
// program ends, and a hard kill would lose the very warnings that say why.
//
// QuickEdit (on by default) makes a click into the console window start a selection, and while
// it lasts the console holds every write to it, and with it every thread that prints, until the
// user presses Escape: the program would seem to hang. It is turned off for the console the
// program runs in; a shell that started it sets its own modes again when it takes the console
// back.
const bool g_console_ready = [] {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(in, &mode))
    SetConsoleMode(in,
                   (mode | ENABLE_EXTENDED_FLAGS) & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE));
  return true;
}();

unsigned __stdcall thread_main(void* arg) noexcept {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
  (*work)();
  return 0;
}

// The new thread's handle, which the caller closes; null when the system refuses a thread.
HANDLE begin_thread(std::function<void()> work) {
  auto* owned = new (std::nothrow) std::function<void()>(std::move(work));
  if (!owned) return nullptr;
  uintptr_t h = _beginthreadex(nullptr, 0, thread_main, owned, 0, nullptr);
  if (h == 0) {
    delete owned;
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(h);
}

// A path without the "\\?\" form of a long path.
std::wstring plain_form(const std::wstring& p) {
  if (p.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + p.substr(8);
  if (p.rfind(L"\\\\?\\", 0) == 0) return p.substr(4);
  return p;
}

// A path as the layer writes it: "/" separators, in its plain form and in long names rather than
// 8.3 ones (a temporary folder is often named so).
std::string layer_path(const std::wstring& given) {
  std::wstring p = given;
  DWORD n = GetLongPathNameW(given.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring long_form(n, L'\0');
    n = GetLongPathNameW(given.c_str(), long_form.data(), n);
    if (n > 0 && n < long_form.size()) p = long_form.substr(0, n);
  }
  std::string out = utf8(plain_form(p));
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

void start_winsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

bool socket_fail(std::string* error) { return fail(error, static_cast<DWORD>(WSAGetLastError())); }

HANDLE handle_of(File f) { return reinterpret_cast<HANDLE>(f); }
SOCKET socket_of(Socket s) { return static_cast<SOCKET>(s); }

// One argument of a command line, quoted so that the program's own reading of its command line
// (the C runtime's rules, which CommandLineToArgvW follows too) gives it back unchanged.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand as they
    // are.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The name a process is started by. CreateProcessW takes no path past MAX_PATH, neither plain nor
// in the "\\?\" form, so a program deeper than that is named by its short (8.3) names, which
// the system volume keeps; where a volume keeps none the start fails as it would have.
std::wstring startable(const std::string& program) {
  std::wstring plain = wide_separators(program), full = wide_path(program);
  if (full == plain) return plain;
  DWORD n = GetShortPathNameW(full.c_str(), nullptr, 0);
  if (n == 0) return plain;
  std::wstring short_form(n, L'\0');
  n = GetShortPathNameW(full.c_str(), short_form.data(), n);
  if (n == 0 || n >= short_form.size()) return plain;
  short_form.resize(n);
  return plain_form(short_form);
}

std::wstring command_line(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line;
  append_quoted(line, startable(program));
  for (const auto& a : args) append_quoted(line, wide(a));
  return line;
}

// Starts a process that inherits exactly `inherit` (its standard input, output and error, in
// that order, any of them null) and nothing else. The caller closes the handles in `pi`.
bool create_process(const std::string& program, const std::vector<std::string>& args, DWORD flags,
                    HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION* pi,
                    std::string* error) {
  std::wstring line = command_line(program, args);
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  HANDLE list[3];
  DWORD count = 0;
  for (HANDLE h : {in, out, err}) {
    if (!h || h == INVALID_HANDLE_VALUE) continue;
    SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    bool seen = false;
    for (DWORD i = 0; i < count; ++i) seen = seen || list[i] == h;
    if (!seen) list[count++] = h;
  }
  std::vector<char> attr_buf;
  LPPROC_THREAD_ATTRIBUTE_LIST attrs = nullptr;
  if (count > 0) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    attr_buf.resize(size);
    attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_buf.data());
    if (!InitializeProcThreadAttributeList(attrs, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, list,
                                   count * sizeof(HANDLE), nullptr, nullptr))
      return fail(error, GetLastError());
    si.lpAttributeList = attrs;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = in;
    si.StartupInfo.hStdOutput = out;
    si.StartupInfo.hStdError = err;
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  // Without an application name the system looks the program up as a command would: beside
  // this program, in the system folders, then on the PATH, adding ".exe".
  BOOL ok =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, count > 0 ? TRUE : FALSE,
                     flags | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &si.StartupInfo, pi);
  DWORD code = GetLastError();
  if (attrs) DeleteProcThreadAttributeList(attrs);
  return ok || fail(error, code);
}

bool start_and_release(const std::string& program, const std::vector<std::string>& args,
                       DWORD flags, HANDLE in, HANDLE out, HANDLE err, std::string* error) {
  PROCESS_INFORMATION pi{};
  if (!create_process(program, args, flags, in, out, err, &pi, error)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

int64_t now_unix_seconds() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // 100-nanosecond steps since 1601-01-01.
  uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<int64_t>((t - 116444736000000000ULL) / 10000000ULL);
}

int64_t steady_ms() {
  // The counter's rate is fixed at boot. Split into whole seconds and the rest, so that the
  // product never overflows however long the machine has run.
  static const int64_t rate = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const int64_t ticks = static_cast<int64_t>(c.QuadPart);
  return ticks / rate * 1000 + ticks % rate * 1000 / rate;
}

void sleep_ms(unsigned ms) { Sleep(ms); }

bool secure_random(void* buf, size_t len) {
  auto* p = static_cast<unsigned char*>(buf);
  while (len > 0) {
    ULONG n = static_cast<ULONG>(len > ULONG_MAX ? ULONG_MAX : len);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, p, n, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
    p += n;
    len -= n;
  }
  return true;
}

std::string executable_path() {
  std::wstring buf(MAX_PATH, L'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return layer_path(buf.substr(0, n));
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string temporary_folder() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  if (n == 0 || n > MAX_PATH) return {};
  std::string folder = layer_path(std::wstring(buf, n));
  while (folder.size() > 3 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string last_error_text() { return win::error_text(GetLastError()); }

// A socket write to a gone peer fails with an error on Windows; there is no signal to ignore.
void ignore_broken_pipes() {}

bool get_env(const char* name, std::string* value) {
  std::wstring key = wide(name);
  DWORD n = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (n == 0) {
    if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
    value->clear();  // set but empty
    return true;
  }
  std::wstring buf(n, L'\0');
  n = GetEnvironmentVariableW(key.c_str(), buf.data(), n);
  *value = utf8(buf.data(), n);
  return true;
}

std::vector<std::string> process_args() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i], wcslen(argv[i])));
  LocalFree(argv);
  return args;
}

// The console calls its control handler on a thread it makes for each event, so `stop` runs there
// as ordinary code, and a second event finds the first one's work under way.
std::atomic<int (*)()> g_stop{nullptr};
std::atomic<bool> g_stopping{false};

BOOL WINAPI console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // The second request does not wait for the first, nor for the console's lock.
  if (g_stopping.exchange(true)) TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  const int code = [] {
    auto stop = g_stop.load();
    return stop ? stop() : 0;
  }();
  std::fflush(stdout);
  std::fflush(stderr);
  // Other threads still run: the process ends without the static destructors they might use.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  return TRUE;
}

void on_stop(int (*stop)()) {
  g_stop = stop;
  SetConsoleCtrlHandler(console_event, TRUE);
}

bool listen_loopback(uint16_t port, int backlog, Socket* listener, uint16_t* bound_port,
                     std::string* error) {
  start_winsock();
  // Overlapped as socket() makes it, which the receive and send time limits need (under Wine
  // a socket without it waits for ever); still used with blocking calls only.
  SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return socket_fail(error);
  // Windows lets a second socket bind a port in use when the first allows reuse; exclusive use
  // makes a busy port fail to bind, as the port search needs. A listener does not need reuse to
  // bind again while closed connections linger.
  BOOL one = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR ||
      listen(s, backlog) == SOCKET_ERROR) {
    int e = WSAGetLastError();
    closesocket(s);
    return fail(error, static_cast<DWORD>(e));
  }
  int len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  *bound_port = ntohs(addr.sin_port);
  *listener = static_cast<Socket>(s);
  return true;
}

bool accept_connection(Socket listener, Socket* conn) {
  SOCKET s = accept(socket_of(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) {
    // Out of sockets or memory: without a pause the loop would spin on the same failure.
    int e = WSAGetLastError();
    if (e == WSAEMFILE || e == WSAENOBUFS) Sleep(50);
    return false;
  }
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  *conn = static_cast<Socket>(s);
  return true;
}

void set_io_timeout_ms(Socket s, unsigned timeout_ms) {
  DWORD ms = timeout_ms == 0 ? 1 : timeout_ms;
  setsockopt(socket_of(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  setsockopt(socket_of(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

int clamp_len(size_t len) { return static_cast<int>(len > INT_MAX ? INT_MAX : len); }

long receive_some(Socket s, char* buf, size_t len) {
  while (true) {
    int n = recv(socket_of(s), buf, clamp_len(len), 0);
    if (n >= 0) return n;
    if (WSAGetLastError() != WSAEINTR) return -1;
  }
}

// Windows has no flag for bytes that more will follow: each send leaves as it comes.
long send_some(Socket s, const char* data, size_t len, bool /*more*/) {
  while (true) {
    int n = send(socket_of(s), data, clamp_len(len), 0);
    if (n >= 0) return n;
    if (WSAGetLastError() != WSAEINTR) return -1;
  }
}

void shutdown_socket(Socket s) {
  if (s != kNoSocket) shutdown(socket_of(s), SD_BOTH);
}

void end_sending(Socket s) {
  if (s != kNoSocket) shutdown(socket_of(s), SD_SEND);
}

void close_socket(Socket s) {
  if (s != kNoSocket) closesocket(socket_of(s));
}

ReadStatus read_file(const std::string& path, std::string* content, std::string* error) {
  HANDLE h = CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    fail(error, e);
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ReadStatus::not_found
                                                                  : ReadStatus::error;
  }
  content->clear();
  LARGE_INTEGER size;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0)
    content->reserve(static_cast<size_t>(size.QuadPart));
  char buf[65536];
  while (true) {
    DWORD n = 0;
    if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
      DWORD e = GetLastError();
      CloseHandle(h);
      fail(error, e);
      return ReadStatus::error;
    }
    if (n == 0) break;
    content->append(buf, n);
  }
  CloseHandle(h);
  return ReadStatus::ok;
}

bool open_for_write(const std::string& path, File* file, std::string* error) {
  HANDLE h = CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(error, GetLastError());
  *file = reinterpret_cast<File>(h);
  return true;
}

bool open_to_continue(const std::string& path, uint64_t at, File* file, std::string* error) {
  HANDLE h =
      CreateFileW(wide_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(error, GetLastError());
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(at);
  if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) {
    DWORD e = GetLastError();
    CloseHandle(h);
    return fail(error, e);
  }
  *file = reinterpret_cast<File>(h);
  return true;
}

// Room given to a file on Windows reads as zeros only up to its valid data length, which only a
// privileged call moves: files grow as they are written.
bool reserve_space(File, uint64_t, std::string*) { return false; }

bool file_info(const std::string& path, uint64_t* size, int64_t* changed_ns) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data)) return false;
  *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // FILETIME counts 100 ns steps from 1601; 11644473600 s lie between 1601 and 1970.
  int64_t ticks =
      static_cast<int64_t>((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime);
  *changed_ns = (ticks - 116444736000000000LL) * 100;
  return true;
}

long write_some(File file, const char* data, size_t len, std::string* error) {
  DWORD n = 0;
  DWORD want = static_cast<DWORD>(len > (1u << 30) ? (1u << 30) : len);
  if (!WriteFile(handle_of(file), data, want, &n, nullptr)) return fail(error, GetLastError()), -1;
  return static_cast<long>(n);
}

bool sync_file(File file, std::string* error) {
  return FlushFileBuffers(handle_of(file)) || fail(error, GetLastError());
}

bool close_file(File file, std::string* error) {
  return CloseHandle(handle_of(file)) || fail(error, GetLastError());
}

// A folder cannot be flushed on Windows; the rename is written through to the disk before it
// returns (MOVEFILE_WRITE_THROUGH), which is what the folder's flush gives elsewhere.
bool sync_dir(const std::string&, std::string*) { return true; }

bool remove_file(const std::string& path, std::string* error) {
  return DeleteFileW(wide_path(path).c_str()) || fail(error, GetLastError());
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         fail(error, GetLastError());
}

bool path_exists(const std::string& path) {
  return GetFileAttributesW(wide_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool create_dirs(const std::string& path, std::string* error) {
  if (path.empty()) return fail(error, ERROR_PATH_NOT_FOUND);
  // The drive ("C:/") or the share ("//server/share/") is there or not; it is never created.
  size_t start = 1;
  if (path.size() >= 2 && path[1] == ':') start = 3;
  auto is_sep = [](char c) { return c == '/' || c == '\\'; };
  if (path.size() >= 2 && is_sep(path[0]) && is_sep(path[1])) {
    int seps = 0;
    for (start = 2; start < path.size() && seps < 2; ++start)
      if (is_sep(path[start])) ++seps;
  }
  for (size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && !is_sep(path[i])) continue;
    std::wstring part = wide_path(path.substr(0, i));
    if (CreateDirectoryW(part.c_str(), nullptr)) continue;
    // A folder that is there already may answer "access denied" rather than "exists".
    DWORD e = GetLastError();
    DWORD there = GetFileAttributesW(part.c_str());
    if (there == INVALID_FILE_ATTRIBUTES || !(there & FILE_ATTRIBUTE_DIRECTORY)) {
      if (e == ERROR_ALREADY_EXISTS && i == path.size()) break;  // a file: reported below
      return fail(error, e);
    }
  }
  DWORD attrs = GetFileAttributesW(wide_path(path).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return fail(error, GetLastError());
  return (attrs & FILE_ATTRIBUTE_DIRECTORY) || fail(error, ERROR_DIRECTORY);
}

bool list_dir(const std::string& path, std::vector<std::string>* names, std::string* error) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(wide_path(path + "/*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return fail(error, GetLastError());
  names->clear();
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    names->push_back(utf8(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

// Every file can be run on Windows; what runs it is the name's suffix.
bool make_executable(const std::string&, std::string*) { return true; }

// Held by opening it with no sharing but reading: another open to write it or to hold it fails
// with a sharing violation until the system closes this handle, at the latest with the process.
// The handle is not inheritable, so no child keeps it.
Hold hold_file(const std::string& path, File* file, std::string* error) {
  const std::wstring name = wide_path(path);
  auto open = [&] {
    return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE h = open();
  // A lock file left read-only (a folder copied from a read-only medium) is made writable again;
  // one that another program holds is then refused for what it is, a file held elsewhere.
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        SetFileAttributesW(name.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
      h = open();
    else
      SetLastError(ERROR_ACCESS_DENIED);
  }
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    fail(error, e);
    return e == ERROR_SHARING_VIOLATION ? Hold::held_elsewhere : Hold::failed;
  }
  // What the file held belongs to its last holder, which has ended.
  if (!SetEndOfFile(h)) {
    DWORD e = GetLastError();
    CloseHandle(h);
    fail(error, e);
    return Hold::failed;
  }
  *file = reinterpret_cast<File>(h);
  return Hold::taken;
}

bool spawn_detached(const std::string& program, const std::vector<std::string>& args,
                    std::string* error) {
  return start_and_release(program, args, 0, GetStdHandle(STD_INPUT_HANDLE),
                           GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE), error);
}

void drain(HANDLE h, std::string* sink) {
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) sink->append(buf, n);
}

ProcessOutput run_process(const std::string& program, const std::vector<std::string>& args) {
  ProcessOutput r;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out_r, out_w, err_r, err_w;
  if (!CreatePipe(&out_r, &out_w, &inherit, 0)) {
    r.error = last_error_text();
    return r;
  }
  if (!CreatePipe(&err_r, &err_w, &inherit, 0)) {
    r.error = last_error_text();
    CloseHandle(out_r);
    CloseHandle(out_w);
    return r;
  }
  // Only the child's ends are inheritable.
  SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_r, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  PROCESS_INFORMATION pi{};
  bool started = create_process(program, args, CREATE_NO_WINDOW, nul, out_w, err_w, &pi, &r.error);
  CloseHandle(out_w);
  CloseHandle(err_w);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) {
    CloseHandle(out_r);
    CloseHandle(err_r);
    return r;
  }
  // Both pipes are drained together, so a child that fills one while we wait on the other
  // cannot stall; without a thread for the second one the child is ended rather than risk it.
  std::string* err_sink = &r.err;
  HANDLE err_reader = begin_thread([err_r, err_sink] { drain(err_r, err_sink); });
  if (!err_reader) {
    r.error = "no thread to read the program's output";
    TerminateProcess(pi.hProcess, 1);
  } else {
    r.started = true;
    drain(out_r, &r.out);
    WaitForSingleObject(err_reader, INFINITE);
    CloseHandle(err_reader);
  }
  CloseHandle(out_r);
  CloseHandle(err_r);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(pi.hProcess, &code)) r.exit_code = static_cast<int>(code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return r;
}

void open_browser(const std::string& url, bool default_browser) {
  static const char* const kEdge[] = {
      "C:/Program Files (x86)/Microsoft/Edge/Application/msedge.exe",
      "C:/Program Files/Microsoft/Edge/Application/msedge.exe",
  };
  if (!default_browser) {
    for (const char* edge : kEdge) {
      if (!path_exists(edge)) continue;
      start_and_release(edge, {"--app=" + url, "--window-size=1440,900"}, 0, nullptr, nullptr,
                        nullptr, nullptr);
      return;
    }
  }
  // The address is this program's own (its port and path), never outside input, so nothing in
  // it can mean something to the shell.
  start_and_release("cmd", {"/C", "start", "", url}, CREATE_NO_WINDOW, nullptr, nullptr, nullptr,
                    nullptr);
}

}  // namespace
}  // namespace native

bool start_thread(std::function<void()> work) {
  HANDLE h = native::begin_thread(std::move(work));
  if (!h) return false;
  CloseHandle(h);
  return true;
}

bool path_within(const std::string& path, const std::string& folder) {
  std::wstring p = win::wide_separators(path), f = win::wide_separators(folder);
  while (f.size() > 1 && f.back() == L'\\') f.pop_back();
  if (f.empty() || p.size() < f.size()) return false;
  // Without regard to case, as the file system compares names: one character at a time, by
  // the system's own table of upper-case letters.
  if (CompareStringOrdinal(p.data(), static_cast<int>(f.size()), f.data(),
                           static_cast<int>(f.size()), TRUE) != CSTR_EQUAL)
    return false;
  return p.size() == f.size() || p[f.size()] == L'\\' || f.back() == L'\\';
}

// The process heap is one heap for every thread, and gives back what it frees on its own.
void limit_allocator_heaps() {}
void release_free_memory() {}

#include "platform/native_table.h"

}  // namespace platform
