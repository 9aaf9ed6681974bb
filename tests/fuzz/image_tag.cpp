// The image tag parser on arbitrary bytes, with each default transparency.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/image_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view tag(reinterpret_cast<const char*>(data), size);
  for (int32_t mode : {0, 1, 3}) {
    mavelt::ImageTag parsed;
    mavelt::ImageTagError error;
    if (mavelt::ParseImageTag(tag, mode, parsed, error)) {
      // A parsed tag is usable: cells can be divided by, durations match the cells.
      if (!parsed.layerSprite && parsed.cellCount < 1) __builtin_trap();
      if (!parsed.cellDurations.empty() &&
          parsed.cellDurations.size() != static_cast<size_t>(parsed.cellCount)) {
        __builtin_trap();
      }
    } else if (error.title.empty() || error.message.empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
