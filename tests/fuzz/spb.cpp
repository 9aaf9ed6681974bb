// Fuzzes the SPB decoder with hostile and truncated streams; decoded pictures must encode and
// decode back to the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/spb_surface.h"
#include "storage/spb.h"

namespace {
// Keeps single runs short: all-ones tails of huge pictures take long without finding more.
constexpr int64_t kFuzzMaxPixels = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The size fields, with missing bytes read as ones as the decoder reads them.
  uint8_t header[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  for (size_t i = 0; i < size && i < sizeof(header); ++i) header[i] = data[i];
  int64_t width = (header[0] << 8) | header[1];
  int64_t height = (header[2] << 8) | header[3];
  if (width * height > kFuzzMaxPixels) return 0;
  mavelt::Surface picture;
  if (!mavelt::DecodeSpb(data, size, picture)) return 0;
  if (picture.bitsPerPixel != 24 ||
      picture.pixels.size() != static_cast<size_t>(picture.stride) * picture.height) {
    std::abort();
  }
  std::vector<uint8_t> coded = mavelt::EncodeSpb(picture);
  mavelt::Surface back;
  if (!mavelt::DecodeSpb(coded.data(), coded.size(), back) || back.pixels != picture.pixels) {
    std::abort();
  }
  return 0;
}
