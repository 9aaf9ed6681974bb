#pragma once

// The one picture type: a 24-bit (or 8-bit palette) bottom-up device-independent bitmap in the
// engine's own memory, rows padded to 4 bytes, pixels blue-green-red.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mavelt {

// Rectangle of the refresh machinery: right and bottom are inclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

// Transparency rules of a surface (`transMode`).
enum TransMode : int32_t {
  kTransLeftUp = 0,
  kTransAlpha = 1,
  kTransColorKey = 2,
  kTransCopy = 3,
  kTransRightUp = 4,
};

constexpr int32_t kNoAlpha = -1;            // `alpha` when the whole picture is opaque
constexpr int32_t kPaletteSize = 256;       // entries of an 8-bit picture's palette
constexpr size_t kMaxSurfaceTag = 511;      // bytes of `tag` (char[512] with its terminator)
constexpr int32_t kNoAnimation = 0xFFFFFF;  // `animInterval` that never advances a cell
// Largest pixel memory of one surface: its byte offsets stay within int32_t.
constexpr int64_t kMaxSurfaceBytes = INT32_MAX;

// The bitmap part of a surface: the pixels and, for 8-bit pictures, the palette.
struct DibImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 24;
  int32_t stride = 0;           // bytes a row, a multiple of 4
  std::vector<uint8_t> pixels;  // row 0 is the bottom row
  // Palette entries blue, green, red, reserved; always kPaletteSize entries for 8 bits.
  std::vector<uint8_t> palette;
  // Palette entries the picture declared (colours used); written back by the BMP encoder.
  int32_t colorsUsed = 0;
  // Whether every mask pixel of an alpha picture is grey (blue = green = red), found by the
  // first BltCell that draws it. Code that changes pixels in place after that calls
  // PixelsChanged(), so that the next draw looks again.
  enum class MaskShade : uint8_t { Unknown, Grey, Mixed };
  MaskShade maskShade = MaskShade::Unknown;
  void PixelsChanged() { maskShade = MaskShade::Unknown; }

  static int32_t StrideFor(int32_t width, int32_t bits) {
    return static_cast<int32_t>(((int64_t{width} * bits + 31) / 32) * 4);
  }
  // Blank (black) bitmap; an 8-bit one gets an all-black palette. A negative size counts as 0.
  // A bitmap larger than kMaxSurfaceBytes is refused with std::length_error, as an allocation
  // that cannot succeed would be: callers bound the sizes that scripts and files give.
  void Create(int32_t w, int32_t h, int32_t bits = 24) {
    w = w < 0 ? 0 : w;
    h = h < 0 ? 0 : h;
    const int64_t rowBytes = ((int64_t{w} * bits + 31) / 32) * 4;
    if (rowBytes > kMaxSurfaceBytes || rowBytes * h > kMaxSurfaceBytes) {
      throw std::length_error("surface too large");
    }
    width = w;
    height = h;
    bitsPerPixel = bits;
    stride = StrideFor(w, bits);
    pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(h), 0);
    palette.assign(bits == 8 ? static_cast<size_t>(kPaletteSize) * 4 : 0, 0);
    colorsUsed = 0;
    maskShade = MaskShade::Unknown;
  }
  void Free() {
    maskShade = MaskShade::Unknown;
    width = height = stride = 0;
    bitsPerPixel = 24;
    pixels.clear();
    pixels.shrink_to_fit();
    palette.clear();
    colorsUsed = 0;
  }
  bool empty() const { return pixels.empty(); }
  // 256 for an 8-bit picture, 0 for a 24-bit one (what `BltCell` draws).
  int32_t paletteEntries() const { return bitsPerPixel == 8 ? kPaletteSize : 0; }
  int32_t imageSize() const { return stride * height; }
  // Address of the pixel at (x, y) with y counted from the top.
  uint8_t* At(int32_t x, int32_t y) {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * (bitsPerPixel / 8);
  }
  const uint8_t* At(int32_t x, int32_t y) const {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride +
           static_cast<size_t>(x) * (bitsPerPixel / 8);
  }
  // Row y counted from the top.
  uint8_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(height - 1 - y) * stride; }
  const uint8_t* Row(int32_t y) const {
    return pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
  }
};

// One picture with its display attributes. The bitmap fields are those of DibImage, so
// decoders write width, height, stride and pixels directly.
struct Surface : DibImage {
  std::string tag;  // the image tag it was loaded from; empty when nothing is loaded
  uint32_t animStart = 0;
  int32_t animDirection = 1;
  int32_t keyRed = 0;
  int32_t keyGreen = 0;
  int32_t keyBlue = 0;
  int32_t keyIndex = 0;
  int32_t premultiplied = 0;
  int32_t transMode = kTransCopy;
  int32_t alpha = kNoAlpha;
  int32_t cell = 0;
  int32_t cellCount = 1;
  int32_t animInterval = 0;
  std::vector<int32_t> cellDurations;  // per-cell milliseconds when animInterval is -1
  int32_t animMode = 0;

  DibImage& dib() { return *this; }
  const DibImage& dib() const { return *this; }

  // Frees the picture: the bitmap goes, `premultiplied` and `tag` are cleared. A surface
  // without a bitmap keeps them, so a decoder filling a freshly reset surface keeps the tag
  // that is being loaded.
  void Release() {
    if (pixels.empty()) return;
    Free();
    premultiplied = 0;
    tag.clear();
  }
  // Release, then every attribute back to its default.
  void Reset() {
    Release();
    premultiplied = 0;
    tag.clear();
    animDirection = 1;
    cellCount = 1;
    animStart = 0;
    alpha = kNoAlpha;
    transMode = kTransCopy;
    cell = 0;
    animInterval = 0;
    animMode = 0;
    cellDurations.clear();
  }
  // A black picture of the given size; the attributes stay.
  void CreateBlank(int32_t w, int32_t h, int32_t bits = 24) {
    Release();
    Create(w, h, bits);
  }
  // Visible width of one cell: half the full cell for an alpha picture (colour left, mask
  // right).
  int32_t FullCellWidth() const { return cellCount > 0 ? width / cellCount : width; }
  int32_t CellWidth() const {
    int32_t w = FullCellWidth();
    return transMode == kTransAlpha ? w / 2 : w;
  }
  // Fills (left, top)..(right, bottom) exclusive with 0xRRGGBB; the tag is emptied. The
  // rectangle is cut to the picture.
  void FillColor(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb);
  // Copies the w x h area of source at (sx, sy) to (x, y) of this surface, as a plain copy;
  // both must have the same depth. The area is cut to both surfaces.
  void BltInto(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& source, int32_t sx,
               int32_t sy);
};

}  // namespace mavelt
