// The JPEG decoder on arbitrary bytes: a decoded picture has the size its pixels fill.

#include <cstddef>
#include <cstdint>

#include "graphics/jpeg_decoder.h"

// Smaller than the engine's limit, so that runs spend their time on parsing, not on filling
// huge pictures from a few bytes.
constexpr int64_t kFuzzMaxPixels = int64_t{1} << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mavelt::Surface out;
  if (mavelt::DecodeJpeg(data, size, out, kFuzzMaxPixels)) {
    if (out.width < 1 || out.height < 1 || out.bitsPerPixel != 24) __builtin_trap();
    if (out.pixels.size() != static_cast<size_t>(out.stride) * static_cast<size_t>(out.height)) {
      __builtin_trap();
    }
  }
  return 0;
}
