#pragma once

// The one picture type: a 24-bit (or 8-bit palette) bottom-up device-independent bitmap in the
// engine's own memory, rows padded to 4 bytes, pixels blue-green-red.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mavelt {

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 24;
  int32_t stride = 0;           // bytes a row, a multiple of 4
  std::vector<uint8_t> pixels;  // row 0 is the bottom row

  static int32_t StrideFor(int32_t width, int32_t bits) { return ((width * bits + 31) / 32) * 4; }
  void Create(int32_t w, int32_t h, int32_t bits = 24) {
    width = w;
    height = h;
    bitsPerPixel = bits;
    stride = StrideFor(w, bits);
    pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
  }
  bool empty() const { return pixels.empty(); }
  // Address of the pixel at (x, y) with y counted from the top.
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * (bitsPerPixel / 8);
  }
};

}  // namespace mavelt
