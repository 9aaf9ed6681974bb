// The PNG decoder on arbitrary bytes. The first byte chooses the alpha handling and the cell
// count; the rest is the file.

#include <cstddef>
#include <cstdint>

#include "graphics/png_decoder.h"

// Smaller than the engine's limit, so that runs spend their time on parsing, not on filling
// huge pictures from a few bytes.
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool alphaAsMask = (data[0] & 0x80) != 0;
  const int32_t cells = (data[0] & 0x7F) - 1;  // -1 .. 126
  mavelt::Surface out;
  if (mavelt::DecodePng(data + 1, size - 1, alphaAsMask, cells, out, kFuzzMaxPixels)) {
    if (out.width < 1 || out.height < 1 || out.bitsPerPixel != 24) __builtin_trap();
    if (out.pixels.size() != static_cast<size_t>(out.stride) * static_cast<size_t>(out.height)) {
      __builtin_trap();
    }
  }
  return 0;
}
