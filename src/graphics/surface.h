#pragma once

// The one picture type: a 24-bit (or 8-bit palette) bottom-up device-independent bitmap in the
// engine's own memory, rows padded to 4 bytes, pixels blue-green-red.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mavelt {

// Transparency rules of a picture.
enum TransMode : int32_t {
  kTransLeftup = 0,
  kTransAlpha = 1,
  kTransColorkey = 2,
  kTransCopy = 3,
  kTransRightup = 4,
};

struct Surface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 24;
  int32_t stride = 0;           // bytes a row, a multiple of 4
  std::vector<uint8_t> pixels;  // row 0 is the bottom row
  // 8-bit pictures: 256 entries of blue, green, red, reserved.
  std::vector<uint8_t> palette;

  // Display attributes set by the image tag the picture was loaded from.
  std::string tag;
  uint32_t animStart = 0;
  int32_t animDirection = 1;
  int32_t keyRed = 0;
  int32_t keyGreen = 0;
  int32_t keyBlue = 0;
  int32_t keyIndex = 0;
  int32_t premultiplied = 0;
  int32_t transMode = kTransCopy;
  int32_t alpha = -1;
  int32_t cell = 0;
  int32_t cellCount = 1;
  int32_t animInterval = 0;
  std::vector<int32_t> cellDurations;
  int32_t animMode = 0;

  static int32_t StrideFor(int32_t width, int32_t bits) { return ((width * bits + 31) / 32) * 4; }
  void Create(int32_t w, int32_t h, int32_t bits = 24) {
    width = w;
    height = h;
    bitsPerPixel = bits;
    stride = StrideFor(w, bits);
    pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
    palette.clear();
    if (bits == 8) palette.assign(256 * 4, 0);
  }
  bool empty() const { return pixels.empty(); }
  // Address of the pixel at (x, y) with y counted from the top.
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * (bitsPerPixel / 8);
  }
  const uint8_t* At(int32_t x, int32_t y) const {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * (bitsPerPixel / 8);
  }

  // Drops the bitmap; a surface that held one also loses its tag and premultiplied mark (a
  // decoder filling a freshly reset surface keeps the tag that is being loaded).
  void Release() {
    if (pixels.empty()) return;
    pixels.clear();
    palette.clear();
    width = height = stride = 0;
    premultiplied = 0;
    tag.clear();
  }
  // Release, then every display attribute back to its start value.
  void Reset() {
    Release();
    premultiplied = 0;
    tag.clear();
    animDirection = 1;
    cellCount = 1;
    animStart = 0;
    alpha = -1;
    transMode = kTransCopy;
    cell = 0;
    animInterval = 0;
    animMode = 0;
    cellDurations.clear();
  }
  // A black picture of the given size.
  void CreateBlank(int32_t w, int32_t h, int32_t bits) {
    Release();
    Create(w, h, bits);
  }
  // Visible width of one cell: the full cell width, halved for alpha pictures (colour | mask).
  int32_t CellWidth() const {
    int32_t full = cellCount > 0 ? width / cellCount : width;
    return transMode == kTransAlpha ? full / 2 : full;
  }
};

}  // namespace mavelt
