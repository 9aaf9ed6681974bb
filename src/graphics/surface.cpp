/*
 * Fills and copies pixel rectangles in memory, cutting them to the bitmaps so that callers may
 * pass coordinates outside. Both routines reset the cached mask shade, which changed pixels could
 * make stale.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstring>

namespace mavelt {

void Surface::FillColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
  // The tag goes even when the depth or size check then stops the fill.
  tag.clear();
  PixelsChanged();
  if (bitsPerPixel != 24 || empty()) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (left >= right || top >= bottom) return;
  // Lowest byte first gives the stored order: 0x112233 becomes 33, 22, 11.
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

void Surface::BltInto(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& source, int32_t sx,
                      int32_t sy) {
  if (empty() || source.empty() || source.bitsPerPixel != bitsPerPixel) return;
  PixelsChanged();
  // 64-bit copies keep the negations and differences below from overflowing.
  int64_t dx = x, dy = y, srcX = sx, srcY = sy, cw = w, ch = h;
  // Cut the left and top edges of both rectangles, then the right and bottom ones.
  auto cutLow = [&](int64_t& a, int64_t& b, int64_t& len) {
    // Both origins shift together so the pixels stay aligned: x -5, sx 2, w 20 become 0, 7 and 15.
    int64_t under = std::max<int64_t>({0, -a, -b});
    a += under;
    b += under;
    len -= under;
  };
  cutLow(dx, srcX, cw);
  cutLow(dy, srcY, ch);
  cw = std::min({cw, int64_t{width} - dx, int64_t{source.width} - srcX});
  ch = std::min({ch, int64_t{height} - dy, int64_t{source.height} - srcY});
  if (cw <= 0 || ch <= 0) return;
  const size_t bpp = static_cast<size_t>(bitsPerPixel / 8);
  // Goes row by row because the two strides may differ.
  for (int64_t r = 0; r < ch; ++r) {
    std::memmove(At(static_cast<int32_t>(dx), static_cast<int32_t>(dy + r)),
                 source.At(static_cast<int32_t>(srcX), static_cast<int32_t>(srcY + r)),
                 static_cast<size_t>(cw) * bpp);
  }
}

}  // namespace mavelt
