// BMP reader: any bytes must decode or fail cleanly; a decoded picture must draw and write.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/blt.h"
#include "graphics/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mavelt::Surface picture;
  if (!mavelt::DecodeBmp(data, size, picture)) return 0;
  // Touch every pixel through the drawing and writing paths.
  constexpr int32_t kScreen = 64;
  mavelt::Surface screen;
  screen.Create(kScreen, kScreen, 24);
  picture.transMode = size % 5;
  picture.cellCount = 1 + static_cast<int32_t>(size % 3);
  mavelt::BltCell(picture, screen, nullptr, -3, -2, kScreen, kScreen);
  std::vector<uint8_t> bytes = mavelt::EncodeBmp(picture);
  mavelt::Surface again;
  if (!mavelt::DecodeBmp(bytes.data(), bytes.size(), again) || again.pixels != picture.pixels) {
    __builtin_trap();
  }
  return 0;
}
