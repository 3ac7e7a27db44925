// The operating-system layer. Everything the system asks of the operating system goes through
// these few functions, so that nothing else includes an OS header and a second implementation
// (Windows) can sit beside the POSIX one.
//
// Failures come back as false (or a status) with the system's error text, never as exceptions;
// the callers decide what a failure means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Whole seconds since 1970-01-01T00:00:00 UTC.
int64_t now_unix_seconds();

// Fills `buf` from the operating system's secure random source; false when it cannot.
bool secure_random(void* buf, size_t len);

// The folder holding the running executable, without a trailing separator; "." when unknown.
std::string executable_dir();
// The running executable's full path; empty when it cannot be told.
std::string executable_path();

// The system's description of the last failed call on this thread.
std::string last_error_text();

void sleep_ms(unsigned ms);

// A write to a pipe or socket whose reader has gone fails with an error instead of ending the
// process (a console piped into a program that quit, a TLS peer that hung up).
void ignore_broken_pipes();

// An environment variable; false when it is not set.
bool get_env(const char* name, std::string* value);

// The suffix of executable file names ("" here, ".exe" on Windows).
const char* exe_suffix();

// ---- Sockets. A handle is an opaque number; kNoSocket is none.
using Socket = intptr_t;
inline constexpr Socket kNoSocket = -1;

// Binds 127.0.0.1:`port` and listens. With `port` 0 the system picks one; `bound_port` tells
// which. Address reuse is on, so a restart is not refused while old connections linger.
bool listen_loopback(uint16_t port, int backlog, Socket* listener, uint16_t* bound_port,
                     std::string* error);
// Waits for the next connection; false on an error (the caller just tries again).
bool accept_connection(Socket listener, Socket* conn);
// A receive or a send that waits longer than this for the peer fails.
void set_io_timeout(Socket s, unsigned seconds);
// Bytes received (> 0), 0 at the end of the stream, -1 on an error or a time-out. Interrupted
// calls are repeated.
long receive_some(Socket s, char* buf, size_t len);
// Sends every byte; false when the peer has gone. Never raises SIGPIPE.
bool send_all(Socket s, const char* data, size_t len);
// Ends both directions of a connection, so that a thread waiting to receive on it returns at
// once; the handle stays valid until close_socket.
void shutdown_socket(Socket s);
void close_socket(Socket s);

// ---- Files. Paths are UTF-8 texts with "/" separators.
enum class ReadStatus { ok, not_found, error };
ReadStatus read_file(const std::string& path, std::string* content, std::string* error);
// Writes `data` to `tmp_path`, flushes it to the disk, renames it over `path` and flushes the
// folder, so that `path` holds either its old bytes or the new ones after a crash.
bool write_file_durable(const std::string& path, const std::string& tmp_path,
                        const std::string& data, std::string* error);
bool remove_file(const std::string& path, std::string* error);
bool rename_file(const std::string& from, const std::string& to, std::string* error);
// Anything at all under that name (a file, a folder, a broken link).
bool path_exists(const std::string& path);
// Creates the folder and every missing parent.
bool create_dirs(const std::string& path, std::string* error);
// The names in a folder (without "." and ".."); false when it cannot be listed.
bool list_dir(const std::string& path, std::vector<std::string>* names, std::string* error);

// ---- Processes, always started from an argument list, never through a shell.
// Starts `program` (searched on the PATH when it has no "/") and does not wait for it.
bool spawn_detached(const std::string& program, const std::vector<std::string>& args,
                    std::string* error);

struct ProcessOutput {
  bool started = false;
  int exit_code = -1;  // -1 when it did not end normally
  std::string out, err;
  std::string error;  // why it could not be started
};
// Runs `program` to its end with its standard output and standard error captured.
ProcessOutput run_process(const std::string& program, const std::vector<std::string>& args);

// The arguments the running process was started with, without the program's own name.
std::vector<std::string> process_args();

// Lets everyone read and run the file and its owner write it (0755).
bool make_executable(const std::string& path, std::string* error);

// Opens an address with the desktop's default browser; a failure is ignored.
void open_browser(const std::string& url);

}  // namespace platform
