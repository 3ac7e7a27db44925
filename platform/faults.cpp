/*
 * Wraps the native table in functions that consult one shared plan, then refuse a call, shorten
 * it, answer it from a fake clock or pass it on. The plan and the map from open handles to paths
 * sit under one mutex, and the plan itself holds what is left of its budgets and failure counts.
 * The wrappers call native_os() directly, because os() would lead straight back into them.
 * Construction sets the plan before the table goes into use, and destruction undoes the two in
 * reverse order.
 */
#include "platform/faults.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Not recursive: current(), fails() and path_of() take it themselves, so none of them may be
// called with it held.
std::mutex g_mu;
FaultPlan g_plan;

constexpr const char* kReadOnly = "Read-only file system";
constexpr const char* kDiskFull = "No space left on device";

// Gives a copy, so that a callback in the plan runs without the lock and may itself change the
// plan or move the clocks.
FaultPlan current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_plan;
}

// The result is false in every case, so a caller can return it directly as its own failure.
bool refuse(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// True when the plan fails `step`; the error text is then in `error`.
bool fails(FileStep step, std::string* error) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_plan.fail != step) return false;
  // With fail_times at 2, two calls of the step fail and count it down to 0; the third and later
  // ones pass. Calls of other steps use up nothing.
  if (g_plan.fail_times) {
    if (*g_plan.fail_times == 0) return false;
    --*g_plan.fail_times;
  }
  refuse(error, g_plan.error_text);
  return true;
}

// The paths of the files open for writing, for the steps that name a file by its handle.
std::map<File, std::string> g_open;

void told(FileStep step, const std::string& path, bool ok) {
  FaultPlan plan = current();
  if (plan.on_step) plan.on_step(step, path, ok);
}

std::string path_of(File file) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = g_open.find(file);
  return it == g_open.end() ? std::string() : it->second;
}

// The handle is read only on success, since a refused open leaves it unset.
bool opened(bool ok, const std::string& path, File* file) {
  if (ok) {
    std::lock_guard<std::mutex> lock(g_mu);
    g_open[*file] = path;
  }
  told(FileStep::open, path, ok);
  return ok;
}

size_t chunk(size_t len, size_t max_chunk) {
  return max_chunk != 0 ? std::min(len, max_chunk) : len;
}

int64_t now_unix_seconds() {
  std::lock_guard<std::mutex> lock(g_mu);
  // Whole seconds, so a fake clock at 1500 ms reads as 1.
  if (g_plan.clock_ms) return *g_plan.clock_ms / 1000;
  return native_os().now_unix_seconds();
}

int64_t steady_ms() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_plan.steady_ms) return *g_plan.steady_ms;
  return native_os().steady_ms();
}

// Moves each fake clock forward; false when neither is set.
bool pass_ms(int64_t ms) {
  if (g_plan.clock_ms) *g_plan.clock_ms += ms;
  if (g_plan.steady_ms) *g_plan.steady_ms += ms;
  return g_plan.clock_ms || g_plan.steady_ms;
}

void sleep_ms(unsigned ms) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (pass_ms(ms)) return;
  }
  // Outside the lock, so that a real wait does not hold up other threads' calls.
  native_os().sleep_ms(ms);
}

long receive_some(Socket s, char* buf, size_t len) {
  FaultPlan plan = current();
  if (plan.on_receive) plan.on_receive();
  // The cap comes from the copy taken before on_receive ran, so a max_chunk changed by that
  // callback counts from the next receive.
  return native_os().receive_some(s, buf, chunk(len, plan.max_chunk));
}

long send_some(Socket s, const char* data, size_t len, bool more) {
  size_t take;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    take = chunk(len, g_plan.max_chunk);
    // With send_limit 10 and max_chunk 4, sends of a long text take 4, 4 and 2 bytes, and the next
    // returns -1.
    if (g_plan.send_limit) {
      if (*g_plan.send_limit == 0) return -1;
      take = static_cast<size_t>(std::min<uint64_t>(take, *g_plan.send_limit));
    }
  }
  long n = native_os().send_some(s, data, take, more);
  std::lock_guard<std::mutex> lock(g_mu);
  // Charges what the system really took, which may be less than was offered.
  if (n > 0 && g_plan.send_limit) *g_plan.send_limit -= static_cast<uint64_t>(n);
  return n;
}

ReadStatus read_file(const std::string& path, std::string* content, std::string* error) {
  FaultPlan plan = current();
  if (plan.on_read) plan.on_read(path);
  return native_os().read_file(path, content, error);
}

bool open_for_write(const std::string& path, File* file, std::string* error) {
  if (current().read_only) return opened(refuse(error, kReadOnly), path, file);
  if (fails(FileStep::open, error)) return opened(false, path, file);
  return opened(native_os().open_for_write(path, file, error), path, file);
}

bool open_to_continue(const std::string& path, uint64_t at, File* file, std::string* error) {
  if (current().read_only) return opened(refuse(error, kReadOnly), path, file);
  if (fails(FileStep::open, error)) return opened(false, path, file);
  return opened(native_os().open_to_continue(path, at, file, error), path, file);
}

// A disk with a budget of free bytes has no room to reserve.
bool reserve_space(File file, uint64_t size, std::string* error) {
  // A reservation counts as a write step and can use up one of fail_times, but on_step is not told
  // of it.
  if (fails(FileStep::write, error)) return false;
  if (current().disk_space) return refuse(error, kDiskFull);
  return native_os().reserve_space(file, size, error);
}

long write_some_faulty(File file, const char* data, size_t len, std::string* error) {
  if (fails(FileStep::write, error)) return -1;
  size_t take;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    take = chunk(len, g_plan.max_chunk);
    if (g_plan.disk_space) {
      if (*g_plan.disk_space == 0) return refuse(error, kDiskFull), -1;
      take = static_cast<size_t>(std::min<uint64_t>(take, *g_plan.disk_space));
    }
  }
  // Declared out here because data may point into it until the native write returns.
  std::string garbled;
  if (const FaultPlan plan = current(); take > 0 && plan.garbles && plan.garbles(path_of(file))) {
    garbled.assign(data, take);
    // Each call is garbled anew: eight bytes written in chunks of 4 get a NUL at offsets 0 and 4.
    garbled[0] = '\0';
    data = garbled.data();
  }
  long n = native_os().write_some(file, data, take, error);
  std::lock_guard<std::mutex> lock(g_mu);
  if (n > 0 && g_plan.disk_space) *g_plan.disk_space -= static_cast<uint64_t>(n);
  return n;
}

long write_some(File file, const char* data, size_t len, std::string* error) {
  const long n = write_some_faulty(file, data, len, error);
  // A write of 0 bytes is reported as not gone through.
  told(FileStep::write, path_of(file), n > 0);
  return n;
}

bool sync_file(File file, std::string* error) {
  const bool ok = !fails(FileStep::sync, error) && native_os().sync_file(file, error);
  told(FileStep::sync, path_of(file), ok);
  return ok;
}

bool close_file(File file, std::string* error) {
  const std::string path = path_of(file);
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // Forgotten before the native close, because once closed the handle's value may be given to
    // another file, whose new entry a later erase would remove.
    g_open.erase(file);
  }
  // The handle is closed all the same, as a failing close does.
  bool ok = native_os().close_file(file, error);
  // The plan is asked first, so its failure is counted, and its text replaces the system's, even
  // when the native close failed too.
  ok = !fails(FileStep::close, error) && ok;
  told(FileStep::close, path, ok);
  return ok;
}

bool sync_dir(const std::string& path, std::string* error) {
  const bool ok = !fails(FileStep::sync_dir, error) && native_os().sync_dir(path, error);
  told(FileStep::sync_dir, path, ok);
  return ok;
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  bool ok = false;
  // A read-only refusal comes before fails(), so it leaves fail_times as it was.
  if (current().read_only)
    refuse(error, kReadOnly);
  else
    ok = !fails(FileStep::rename, error) && native_os().rename_file(from, to, error);
  told(FileStep::rename, to, ok);
  return ok;
}

bool remove_file(const std::string& path, std::string* error) {
  // Removal is not a FileStep, so only read_only can make it fail and on_step never hears of it.
  if (current().read_only) return refuse(error, kReadOnly);
  return native_os().remove_file(path, error);
}

bool create_dirs(const std::string& path, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  return native_os().create_dirs(path, error);
}

const Os& fault_table() {
  static const Os table = [] {
    // Starts as a copy of the native table, so entries not replaced below stay native. The plain
    // names below mean this namespace's functions, which hide the layer's inline ones.
    Os t = native_os();
    t.now_unix_seconds = now_unix_seconds;
    t.steady_ms = steady_ms;
    t.sleep_ms = sleep_ms;
    t.receive_some = receive_some;
    t.send_some = send_some;
    t.read_file = read_file;
    t.open_for_write = open_for_write;
    t.open_to_continue = open_to_continue;
    t.reserve_space = reserve_space;
    t.write_some = write_some;
    t.sync_file = sync_file;
    t.close_file = close_file;
    t.sync_dir = sync_dir;
    t.rename_file = rename_file;
    t.remove_file = remove_file;
    t.create_dirs = create_dirs;
    return t;
  }();
  return table;
}

}  // namespace

FaultyOs::FaultyOs(FaultPlan plan) {
  set(std::move(plan));
  previous_ = use_os(&fault_table());
}

FaultyOs::~FaultyOs() {
  // The table goes first, so that no call meets the emptied plan through it.
  use_os(previous_);
  set(FaultPlan{});
}

void FaultyOs::set(FaultPlan plan) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_plan = std::move(plan);
}

// Shows budgets as they stand now, such as the disk_space still left.
FaultPlan FaultyOs::plan() const { return current(); }

void FaultyOs::advance_ms(int64_t ms) {
  std::lock_guard<std::mutex> lock(g_mu);
  pass_ms(ms);
}

void FaultyOs::jump_clock_ms(int64_t ms) {
  std::lock_guard<std::mutex> lock(g_mu);
  // The steady clock stays put, so time limits measured on it are unaffected.
  if (g_plan.clock_ms) *g_plan.clock_ms += ms;
}

}  // namespace platform
