// The operating-system layer. Everything the system asks of the operating system goes through
// one table of functions, `Os`, so that nothing else includes an OS header, a second
// implementation (Windows) can sit beside the POSIX one, and tests can put a table of their own
// in its place: platform/faults.h makes writes fail or fall short, the disk fill up, a flush or a
// rename fail, and the clocks stand still or the wall clock jump.
//
// Two clocks: the wall clock tells the date and time a user reads; every duration (a time limit, a
// pause, a wait for another program) is measured on the steady clock, in milliseconds, which a
// clock set by hand or synchronised after a laptop wakes neither stretches nor cuts.
//
// Paths are UTF-8 with "/" separators on every system; the Windows table turns them into wide
// texts with "\\" at its calls, so a folder named with "è" works there as it does here.
//
// The table holds the smallest steps the callers' logic is built from (open, write, flush, close,
// rename), so that the logic above them, the durable write included, is the same code whichever
// table runs it. A call through the table is one indirect call per operation, never per byte.
// The free functions below are what the rest of the system calls; they go through the table in
// use.
//
// Failures come back as false (or a status) with the system's error text, never as exceptions;
// the callers decide what a failure means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// An opaque socket handle; kNoSocket is none.
using Socket = intptr_t;
inline constexpr Socket kNoSocket = -1;
// An opaque handle of a file open for writing.
using File = intptr_t;

enum class ReadStatus { ok, not_found, error };

// What became of asking for a file held by this process alone.
enum class Hold { taken, held_elsewhere, failed };

struct ProcessOutput {
  bool started = false;
  int exit_code = -1;  // -1 when it did not end normally
  std::string out, err;
  std::string error;  // why it could not be started
};

// Every operating-system call of the program. Paths are UTF-8 texts with "/" separators; an
// `error` argument may be null when the caller does not want the text.
struct Os {
  // ---- Clock, randomness, the process.
  int64_t (*now_unix_seconds)();
  int64_t (*steady_ms)();
  void (*sleep_ms)(unsigned ms);
  bool (*secure_random)(void* buf, size_t len);
  std::string (*executable_path)();
  std::string (*temporary_folder)();
  std::string (*last_error_text)();
  void (*ignore_broken_pipes)();
  bool (*get_env)(const char* name, std::string* value);
  std::vector<std::string> (*process_args)();
  void (*on_stop)(int (*stop)());

  // ---- Sockets.
  bool (*listen_loopback)(uint16_t port, int backlog, Socket* listener, uint16_t* bound_port,
                          std::string* error);
  bool (*accept_connection)(Socket listener, Socket* conn);
  void (*set_io_timeout_ms)(Socket s, unsigned ms);
  long (*receive_some)(Socket s, char* buf, size_t len);
  // Bytes sent (> 0, possibly fewer than `len`), or -1 when the peer has gone. With `more` the
  // system may hold the bytes back until more follow or the sending ends, to send them together.
  long (*send_some)(Socket s, const char* data, size_t len, bool more);
  // Ends both directions of a connection, so that a thread waiting to receive on it returns at
  // once; the handle stays valid until close_socket.
  void (*shutdown_socket)(Socket s);
  // Ends the sending direction only: the peer reads to the end of what was sent, then sees the
  // stream end, while what it still sends can be received.
  void (*end_sending)(Socket s);
  void (*close_socket)(Socket s);

  // ---- Files.
  ReadStatus (*read_file)(const std::string& path, std::string* content, std::string* error);
  // Creates the file or empties it.
  bool (*open_for_write)(const std::string& path, File* file, std::string* error);
  // Creates the file or keeps what it holds; writes go on from byte `at`, over whatever lies
  // there, one after the other.
  bool (*open_to_continue)(const std::string& path, uint64_t at, File* file, std::string* error);
  // Makes the file at least `size` bytes long, the bytes added zero and written to the disk, so
  // that writing within them changes neither the file's size nor where its bytes lie, and a flush
  // of them writes them alone; false where the system cannot, the file then perhaps longer by
  // some of the zeros.
  bool (*reserve_space)(File file, uint64_t size, std::string* error);
  // The size in bytes and the time of the last change (nanoseconds since 1970) of a file.
  bool (*file_info)(const std::string& path, uint64_t* size, int64_t* changed_ns);
  // Bytes written (> 0, possibly fewer than `len`), or -1.
  long (*write_some)(File file, const char* data, size_t len, std::string* error);
  // Flushes the file's bytes to the disk, with what reading them back needs (its size, where its
  // bytes lie), not its times.
  bool (*sync_file)(File file, std::string* error);
  bool (*close_file)(File file, std::string* error);
  // Flushes the folder's entries (a rename in it) to the disk.
  bool (*sync_dir)(const std::string& path, std::string* error);
  bool (*remove_file)(const std::string& path, std::string* error);
  bool (*rename_file)(const std::string& from, const std::string& to, std::string* error);
  bool (*path_exists)(const std::string& path);
  bool (*create_dirs)(const std::string& path, std::string* error);
  bool (*list_dir)(const std::string& path, std::vector<std::string>* names, std::string* error);
  bool (*make_executable)(const std::string& path, std::string* error);
  Hold (*hold_file)(const std::string& path, File* file, std::string* error);

  // ---- Processes, always started from an argument list, never through a shell.
  bool (*spawn_detached)(const std::string& program, const std::vector<std::string>& args,
                         std::string* error);
  ProcessOutput (*run_process)(const std::string& program, const std::vector<std::string>& args);
  void (*open_browser)(const std::string& url, bool default_browser);
};

// The operating system's own table (POSIX or Windows, whichever the program is built for).
const Os& native_os();
// The table in use: the native one unless a test has put another in its place.
const Os& os();
// Puts `table` in use (nullptr: the native one) and gives the one it replaces. Only while no
// other thread uses the layer: a test sets it up before it starts the code under test.
const Os* use_os(const Os* table);

// ---- Clock, randomness, the process.

// Whole seconds since 1970-01-01T00:00:00 UTC, on the wall clock: for dates and stamps alone.
inline int64_t now_unix_seconds() { return os().now_unix_seconds(); }
// Milliseconds on the steady clock, from an arbitrary zero: it moves at the pace of time and never
// back, whatever the wall clock is set to.
inline int64_t steady_ms() { return os().steady_ms(); }
// A time limit, taken once on the steady clock, so that every wait within it is cut to what is
// left of it rather than given the whole limit again.
struct Deadline {
  int64_t at_ms = 0;
};
inline Deadline deadline_in_ms(int64_t ms) { return {steady_ms() + ms}; }
// The milliseconds left before `d`, 0 once it has passed. The clock is read in whole milliseconds
// down, so what is left is rounded up: never 0 while any time is left, which matters to a socket,
// for which a time-out of 0 is none at all.
inline int64_t ms_left(Deadline d) {
  const int64_t left = d.at_ms - steady_ms();
  return left > 0 ? left : 0;
}
inline void sleep_ms(unsigned ms) { os().sleep_ms(ms); }
// Fills `buf` from the operating system's secure random source; false when it cannot.
inline bool secure_random(void* buf, size_t len) { return os().secure_random(buf, len); }
// The running executable's full path; empty when it cannot be told.
inline std::string executable_path() { return os().executable_path(); }
// The folder holding the running executable, without a trailing separator; "." when unknown.
std::string executable_dir();
// The folder into which the system's file manager unpacks a program that is opened from inside
// an archive, and which it empties later: Windows' temporary folder, where Explorer runs a
// program double-clicked inside a ZIP. Empty where no such folder is known (POSIX, whose file
// managers are not how this program is handed out).
inline std::string temporary_folder() { return os().temporary_folder(); }
// Whether `path` is `folder` or lies below it, as the system compares names (on Windows without
// regard to case; there either separator counts). An empty `folder` holds nothing.
bool path_within(const std::string& path, const std::string& folder);
// The system's description of the last failed call on this thread.
inline std::string last_error_text() { return os().last_error_text(); }
// A write to a pipe or socket whose reader has gone fails with an error instead of ending the
// process (a console piped into a program that quit, a TLS peer that hung up).
inline void ignore_broken_pipes() { os().ignore_broken_pipes(); }
// An environment variable; false when it is not set.
inline bool get_env(const char* name, std::string* value) { return os().get_env(name, value); }
// The arguments the running process was started with, without the program's own name.
inline std::vector<std::string> process_args() { return os().process_args(); }
// What the program does when it is asked to end: from now on, the first such request (SIGINT,
// SIGTERM or SIGHUP; on Windows Ctrl+C, Ctrl+Break, closing the console window, logoff and
// shutdown) runs `stop` on a thread of its own, as ordinary code and never inside a signal
// handler, and then ends the process with the exit code it returns. A second request while `stop`
// runs ends the process at once, as an interrupted program ends (on POSIX with 128 plus the
// signal's number: 143 for SIGTERM, 130 for SIGINT). On POSIX the signals are blocked in the
// calling thread and taken by a thread that waits for them, so it must be called before any other
// thread starts: every later thread inherits the blocked set. Windows gives `stop` about five
// seconds when the console window is closed, and ends the process after them.
inline void on_stop(int (*stop)()) { os().on_stop(stop); }
// The suffix of executable file names ("" on POSIX, ".exe" on Windows).
const char* exe_suffix();
// A path as the system's own programs write it for a person to read: on Windows with "\\"
// between its names (inside, the program writes "/", which Windows takes as well).
std::string shown_path(std::string path);

// ---- Threads, outside the table: no test replaces them.

// Runs `work` on a new thread that nobody waits for; false, with `work` never run, when the
// system refuses a thread. Every thread of the program starts here, so that it starts through
// the system's own call: on Windows `_beginthreadex`, because the thread start of the MinGW
// runtime (winpthreads, under std::thread) has been seen to hand the new thread an empty
// argument under load; on POSIX std::thread. An exception that leaves `work` ends the program,
// as it would from a std::thread.
bool start_thread(std::function<void()> work);

// ---- The C library's allocator, outside the table: nothing in it fails, and no test replaces it.

// Keeps the allocator to one heap per core (two to eight) for all threads together. By default
// each thread that allocates at once with others gets a heap of its own, up to eight per core, and
// a heap keeps what it once held: a burst of connections, each on its own thread, would leave the
// program holding many times the memory of its clients. Called first thing in main, before any
// thread starts; does nothing where the allocator has no such heaps.
void limit_allocator_heaps();
// Gives the allocator's free memory back to the system: what a burst of requests used and
// freed, for the program to shrink back to the size of its clients once it is idle.
void release_free_memory();

// ---- Sockets.

// Binds 127.0.0.1:`port` and listens. With `port` 0 the system picks one; `bound_port` tells
// which. Address reuse is on, so a restart is not refused while old connections linger.
inline bool listen_loopback(uint16_t port, int backlog, Socket* listener, uint16_t* bound_port,
                            std::string* error) {
  return os().listen_loopback(port, backlog, listener, bound_port, error);
}
// Waits for the next connection; false on an error (the caller just tries again).
inline bool accept_connection(Socket listener, Socket* conn) {
  return os().accept_connection(listener, conn);
}
// A receive or a send that waits longer than this for the peer fails. 0 is taken as 1 ms, never
// as the system takes it, for no limit at all.
inline void set_io_timeout_ms(Socket s, unsigned ms) { os().set_io_timeout_ms(s, ms); }
// Bytes received (> 0), 0 at the end of the stream, -1 on an error or a time-out. Interrupted
// calls are repeated.
inline long receive_some(Socket s, char* buf, size_t len) { return os().receive_some(s, buf, len); }
// Sends every byte, however few each send takes; false when the peer has gone. Never raises
// SIGPIPE. With `more`, as `send_some`: the last bytes before `end_sending` leave with the end of
// the stream.
bool send_all(Socket s, const char* data, size_t len, bool more = false);
inline void shutdown_socket(Socket s) { os().shutdown_socket(s); }
inline void end_sending(Socket s) { os().end_sending(s); }
inline void close_socket(Socket s) { os().close_socket(s); }

// ---- Files.

inline ReadStatus read_file(const std::string& path, std::string* content, std::string* error) {
  return os().read_file(path, content, error);
}
// Writes `data` to `tmp_path`, flushes it to the disk, renames it over `path` and flushes the
// folder, so that `path` holds either its old bytes or the new ones after a crash.
//   done                the new bytes are in `path` and on the disk;
//   failed              a step up to the rename failed: `path` is untouched and the temporary
//                       file is gone;
//   folder_not_flushed  the rename is done, so `path` holds the new bytes and the old ones are
//                       gone, but the folder's flush failed: a power cut could still bring the
//                       old bytes back.
// `error` tells what failed in the last two cases.
enum class DurableWrite { done, failed, folder_not_flushed };
DurableWrite write_file_durable(const std::string& path, const std::string& tmp_path,
                                const std::string& data, std::string* error);
inline bool open_for_write(const std::string& path, File* file, std::string* error) {
  return os().open_for_write(path, file, error);
}
inline bool open_to_continue(const std::string& path, uint64_t at, File* file, std::string* error) {
  return os().open_to_continue(path, at, file, error);
}
inline bool reserve_space(File file, uint64_t size, std::string* error) {
  return os().reserve_space(file, size, error);
}
inline bool file_info(const std::string& path, uint64_t* size, int64_t* changed_ns) {
  return os().file_info(path, size, changed_ns);
}
// Writes every byte, however few each write takes; false at the first failing write.
bool write_all(File file, const std::string& data, std::string* error);
inline bool sync_file(File file, std::string* error) { return os().sync_file(file, error); }
inline bool close_file(File file, std::string* error) { return os().close_file(file, error); }
inline bool remove_file(const std::string& path, std::string* error) {
  return os().remove_file(path, error);
}
inline bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  return os().rename_file(from, to, error);
}
// Anything at all under that name (a file, a folder, a broken link).
inline bool path_exists(const std::string& path) { return os().path_exists(path); }
// Creates the folder and every missing parent.
inline bool create_dirs(const std::string& path, std::string* error) {
  return os().create_dirs(path, error);
}
// The names in a folder (without "." and ".."); false when it cannot be listed.
inline bool list_dir(const std::string& path, std::vector<std::string>* names, std::string* error) {
  return os().list_dir(path, names, error);
}
// Lets everyone read and run the file and its owner write it (0755).
inline bool make_executable(const std::string& path, std::string* error) {
  return os().make_executable(path, error);
}
// Opens `path` (creating it) and holds it for this process alone until the process ends, however
// it ends: the system lets go of it with the process's files, after a crash or a kill too. When
// taken, the file is emptied and `file` writes it from its start; it stays open for the life of
// the process (or until `file` is closed) and no child inherits it. What is held is whatever the
// path names for as long as it is held: the file cannot be deleted or replaced while held on
// Windows, and on POSIX the folder that holds it is held with it. `held_elsewhere` when another
// process holds it (its bytes can still be read with read_file); `failed`, with the system's text,
// when it cannot be held at all (a folder of that name, no such folder). On POSIX advisory locks
// (flock), which only another holder respects.
inline Hold hold_file(const std::string& path, File* file, std::string* error) {
  return os().hold_file(path, file, error);
}

// ---- Processes.

// Starts `program` (searched on the PATH when it has no "/") and does not wait for it. The new
// process shares this one's console and standard streams and inherits nothing else: above all
// not the listener, whose port it may want to bind itself.
inline bool spawn_detached(const std::string& program, const std::vector<std::string>& args,
                           std::string* error) {
  return os().spawn_detached(program, args, error);
}
// Runs `program` to its end with its standard output and standard error captured; on Windows
// without a console window.
inline ProcessOutput run_process(const std::string& program, const std::vector<std::string>& args) {
  return os().run_process(program, args);
}
// Opens an address in a browser, never waiting for it; a failure is ignored. On Windows that is
// Microsoft Edge in an application window when it is installed in one of its two standard
// folders and `default_browser` is false, else the system's default browser through the shell's
// start command; elsewhere the desktop's default browser.
inline void open_browser(const std::string& url, bool default_browser) {
  os().open_browser(url, default_browser);
}

}  // namespace platform
