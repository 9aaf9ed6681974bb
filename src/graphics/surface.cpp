#include "graphics/surface.h"

#include <algorithm>

namespace mavelt {

void Surface::FillColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
  tag.clear();
  if (bitsPerPixel != 24 || empty()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (left >= right || top >= bottom) return;
  const uint8_t bgr[3] = {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                          static_cast<uint8_t>(rgb >> 16)};
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* p = At(left, y);
    for (int32_t x = left; x < right; ++x, p += 3) {
      p[0] = bgr[0];
      p[1] = bgr[1];
      p[2] = bgr[2];
    }
  }
}

}  // namespace mavelt
