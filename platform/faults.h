// The fault-injecting table of the operating-system layer, for tests. While a `FaultyOs` lives,
// every call of the layer goes through it: the calls its plan names fail, or take fewer bytes,
// or read clocks that only move when asked; everything else is passed to the native table.
// So a test drives the real code (the durable write, the client store, the request reader)
// into a full disk, a read-only folder, a failing flush or rename, a stalled clock or a wall clock
// set an hour back, with no special folder and no waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

// The steps of writing a file, in the order the durable write takes them.
enum class FileStep { open, write, sync, close, rename, sync_dir };

struct FaultPlan {
  // Every call of this step fails with `error_text`; with `fail_times`, only that many of the
  // calls that come next, as a file that something else holds open for a moment.
  std::optional<FileStep> fail;
  std::optional<int> fail_times;
  std::string error_text = "Input/output error";
  // A read-only disk: opening for writing, renaming, removing and creating folders fail.
  bool read_only = false;
  // A disk that is full after this many more bytes: the write that reaches the limit stores what
  // fits, the next one fails.
  std::optional<uint64_t> disk_space;
  // When not 0, no single write to a file, send or receive moves more bytes than this, so the
  // loops around them must cope with short counts.
  size_t max_chunk = 0;
  // When set, a send fails once this many bytes have been sent in all.
  std::optional<uint64_t> send_limit;
  // When set, the wall clock reads this (milliseconds since 1970), the steady clock that, and
  // sleeping moves each of them that is set forward without waiting.
  std::optional<int64_t> clock_ms;
  std::optional<int64_t> steady_ms;
  // Called before each receive from a socket, on the receiving thread: where a test moves the
  // clocks while a request is being read.
  std::function<void()> on_receive;
  // Told of every step of writing a file once it is taken, with the path it names (a rename's
  // target), and whether it went through: the order in which a file became durable.
  std::function<void(FileStep, const std::string& path, bool ok)> on_step;
  // A disk that keeps other bytes than it was given: each write to a file whose path this says yes
  // to stores a NUL byte in place of the first byte it was given.
  std::function<bool(const std::string& path)> garbles;
  // Called before a file is read, with its path, on the reading thread.
  std::function<void(const std::string& path)> on_read;
};

// Puts the fault table in use for its lifetime; one at a time. The plan may be changed while
// other threads call the layer.
class FaultyOs {
 public:
  explicit FaultyOs(FaultPlan plan = {});
  ~FaultyOs();
  FaultyOs(const FaultyOs&) = delete;
  FaultyOs& operator=(const FaultyOs&) = delete;

  void set(FaultPlan plan);
  FaultPlan plan() const;
  // Time passing: moves each fake clock that is set forward.
  void advance_ms(int64_t ms);
  // The wall clock set anew, by hand or by a synchronisation: moves the fake wall clock alone (it
  // must be set), back when `ms` is below 0.
  void jump_clock_ms(int64_t ms);

 private:
  const Os* previous_;
};

}  // namespace platform
