// Any bytes as the change log beside a small client file. Besides crashes, hangs and sanitizer
// reports, it checks what the store relies on: a log read as whole or torn reads again the same up
// to where it ends; a damaged one leaves the client as the log before the damage does, which reads
// whole; any other shape leaves the client as the file holds it.
#include "server/change_log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/writer.h"
#include "target.h"

ZELBO_FUZZ_TARGET(change_log) {
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  State file;
  file.client = "100";
  file.client_name = "Fuzz";
  const std::string file_text = write_state_json(file);
  State s = file;
  LogReplay r = replay_log(log, file_text, s);
  uint64_t end = r.end;
  if (r.shape == LogShape::damaged) {
    end = r.offset;
  } else if (r.shape != LogShape::whole && r.shape != LogShape::torn) {
    if (r.changes != 0 || write_state_json(s) != file_text) std::abort();
    return 0;
  }
  // A log that ends within an entry's padding goes on at the next sector, past its end.
  if (end > log.size() + kLogSector) std::abort();
  State again = file;
  LogReplay prefix = replay_log(log.substr(0, end), file_text, again);
  const bool read_whole =
      prefix.shape == LogShape::whole || (end == 0 && prefix.shape == LogShape::empty);
  if (!read_whole || prefix.changes != r.changes || write_state_json(again) != write_state_json(s))
    std::abort();
  return 0;
}
