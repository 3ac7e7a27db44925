#include "platform/faults.h"

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mu;
FaultPlan g_plan;

constexpr const char* kReadOnly = "Read-only file system";
constexpr const char* kDiskFull = "No space left on device";

FaultPlan current() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_plan;
}

bool refuse(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// True when the plan fails `step`; the error text is then in `error`.
bool fails(FileStep step, std::string* error) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_plan.fail != step) return false;
  if (g_plan.fail_times) {
    if (*g_plan.fail_times == 0) return false;
    --*g_plan.fail_times;
  }
  refuse(error, g_plan.error_text);
  return true;
}

size_t chunk(size_t len, size_t max_chunk) {
  return max_chunk != 0 ? std::min(len, max_chunk) : len;
}

int64_t now_unix_seconds() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_plan.clock_ms) return *g_plan.clock_ms / 1000;
  return native_os().now_unix_seconds();
}

void sleep_ms(unsigned ms) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_plan.clock_ms) {
      *g_plan.clock_ms += ms;
      return;
    }
  }
  native_os().sleep_ms(ms);
}

long receive_some(Socket s, char* buf, size_t len) {
  return native_os().receive_some(s, buf, chunk(len, current().max_chunk));
}

long send_some(Socket s, const char* data, size_t len, bool more) {
  size_t take;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    take = chunk(len, g_plan.max_chunk);
    if (g_plan.send_limit) {
      if (*g_plan.send_limit == 0) return -1;
      take = static_cast<size_t>(std::min<uint64_t>(take, *g_plan.send_limit));
    }
  }
  long n = native_os().send_some(s, data, take, more);
  std::lock_guard<std::mutex> lock(g_mu);
  if (n > 0 && g_plan.send_limit) *g_plan.send_limit -= static_cast<uint64_t>(n);
  return n;
}

bool open_for_write(const std::string& path, File* file, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  if (fails(FileStep::open, error)) return false;
  return native_os().open_for_write(path, file, error);
}

bool open_to_continue(const std::string& path, uint64_t at, File* file, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  if (fails(FileStep::open, error)) return false;
  return native_os().open_to_continue(path, at, file, error);
}

// A disk with a budget of free bytes has no room to reserve.
bool reserve_space(File file, uint64_t size, std::string* error) {
  if (fails(FileStep::write, error)) return false;
  if (current().disk_space) return refuse(error, kDiskFull);
  return native_os().reserve_space(file, size, error);
}

long write_some(File file, const char* data, size_t len, std::string* error) {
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
  long n = native_os().write_some(file, data, take, error);
  std::lock_guard<std::mutex> lock(g_mu);
  if (n > 0 && g_plan.disk_space) *g_plan.disk_space -= static_cast<uint64_t>(n);
  return n;
}

bool sync_file(File file, std::string* error) {
  if (fails(FileStep::sync, error)) return false;
  return native_os().sync_file(file, error);
}

bool close_file(File file, std::string* error) {
  // The handle is closed all the same, as a failing close does.
  bool ok = native_os().close_file(file, error);
  return !fails(FileStep::close, error) && ok;
}

bool sync_dir(const std::string& path, std::string* error) {
  if (fails(FileStep::sync_dir, error)) return false;
  return native_os().sync_dir(path, error);
}

bool rename_file(const std::string& from, const std::string& to, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  if (fails(FileStep::rename, error)) return false;
  return native_os().rename_file(from, to, error);
}

bool remove_file(const std::string& path, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  return native_os().remove_file(path, error);
}

bool create_dirs(const std::string& path, std::string* error) {
  if (current().read_only) return refuse(error, kReadOnly);
  return native_os().create_dirs(path, error);
}

const Os& fault_table() {
  static const Os table = [] {
    Os t = native_os();
    t.now_unix_seconds = now_unix_seconds;
    t.sleep_ms = sleep_ms;
    t.receive_some = receive_some;
    t.send_some = send_some;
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
  use_os(previous_);
  set(FaultPlan{});
}

void FaultyOs::set(FaultPlan plan) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_plan = std::move(plan);
}

FaultPlan FaultyOs::plan() const { return current(); }

void FaultyOs::advance_ms(int64_t ms) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_plan.clock_ms) *g_plan.clock_ms += ms;
}

}  // namespace platform
