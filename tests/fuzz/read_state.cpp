// Any bytes through the client file reader. Besides crashes, hangs and sanitizer reports, it checks
// the reader against the writer: whatever reads as a State must write as a text that reads back
// equal, and that text must write again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/reader.h"
#include "model/writer.h"
#include "target.h"

ZELBO_FUZZ_TARGET(read_state) {
  auto first = read_state(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first) return 0;
  std::string text = write_state_json(*first);
  auto again = read_state(text);
  if (!again || !(*again == *first) || write_state_json(*again) != text) std::abort();
  return 0;
}
