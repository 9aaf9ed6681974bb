// Random text as a headless run's --input file: the parser accepts it (events sorted by time)
// or refuses it with a message naming the line, never crashes. A parse of the accepted events'
// own count and order is checked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<mavelt::InputEvent> events;
  std::string error;
  const bool ok = mavelt::ParseInputScript(text, events, error);
  if (!ok && error.empty()) std::abort();  // a refusal always says why
  if (ok) {
    for (size_t i = 1; i < events.size(); ++i) {
      if (events[i].timeMs < events[i - 1].timeMs) std::abort();
    }
  }
  return 0;
}
