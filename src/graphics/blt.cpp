#include "graphics/blt.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/engine.h"
#include "graphics/blend.h"

namespace mavelt {

namespace {

constexpr uint32_t kOpaque = 255;
constexpr int32_t kBytesPerPixel = 3;

// On x86-64 the row kernels are also built for AVX2 and the loader picks the widest the
// processor has; the arithmetic is the same integer arithmetic either way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define MAVELT_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define MAVELT_ROW_KERNEL
#endif

// Where sel is 0xFF: d := s; where it is 0, d stays.
MAVELT_ROW_KERNEL void CopyRunSelect(const uint8_t* __restrict s, uint8_t* __restrict d,
                                     const uint8_t* __restrict sel, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>((s[i] & sel[i]) | (d[i] & ~sel[i]));
}

constexpr size_t kPatternBytes = 768;  // a multiple of 3 and of the vector widths

// 0xFF at the first two bytes of each pixel, 0 at the third.
constexpr std::array<uint8_t, kPatternBytes> kInsidePixel = [] {
  std::array<uint8_t, kPatternBytes> p{};
  for (size_t i = 0; i < kPatternBytes; ++i) p[i] = i % 3 == 2 ? 0 : 0xFF;
  return p;
}();

// True when every mask pixel of the run has equal blue, green and red bytes. `pattern` is 0xFF
// at the first two bytes of each pixel and 0 at the third, so neighbours inside a pixel are
// compared and neighbours across pixels are not.
MAVELT_ROW_KERNEL bool GreyRun(const uint8_t* __restrict m, const uint8_t* __restrict pattern,
                               size_t n) {
  uint8_t diff = 0;
  for (size_t i = 0; i + 1 < n; ++i) diff |= static_cast<uint8_t>((m[i] ^ m[i + 1]) & pattern[i]);
  return diff == 0;
}

// GreyRun over a run of any length, in pattern-sized pieces (they end on pixel boundaries).
bool GreyMask(const uint8_t* m, size_t n) {
  for (size_t done = 0; done < n; done += kPatternBytes) {
    if (!GreyRun(m + done, kInsidePixel.data(), std::min(kPatternBytes, n - done))) return false;
  }
  return true;
}

// True when the mask half of every cell of a 24-bit alpha picture is grey.
bool AllMasksGrey(const Surface& src) {
  const int32_t full = src.FullCellWidth();
  const int32_t half = full / 2;
  if (half < 1) return true;
  const size_t bytes = static_cast<size_t>(half) * kBytesPerPixel;
  for (int32_t y = 0; y < src.height; ++y) {
    const uint8_t* row = src.Row(y);
    for (int32_t c = 0; c < src.cellCount; ++c) {
      const size_t at = (static_cast<size_t>(c) * full + half) * kBytesPerPixel;
      if (at + bytes > static_cast<size_t>(src.stride)) break;
      if (!GreyMask(row + at, bytes)) return false;
    }
  }
  return true;
}

// Premultiplied colour: d := min(255, M(d, m) + M(a, s)) with the mask value m per byte.
MAVELT_ROW_KERNEL void PremultipliedRun(const uint8_t* __restrict s, uint8_t* __restrict d,
                                        const uint8_t* __restrict m, size_t n, uint16_t a) {
  for (size_t i = 0; i < n; ++i) {
    uint16_t v = static_cast<uint16_t>(Mul255(d[i], m[i]) + Mul255(a, s[i]));
    d[i] = static_cast<uint8_t>(v > kOpaque ? kOpaque : v);
  }
}

// Per-byte select mask of a 24-bit run: 0 where the pixel equals the key, 0xFF elsewhere.
void KeySelect24(const uint8_t* __restrict s, uint8_t* __restrict sel, int32_t n, uint8_t kb,
                 uint8_t kg, uint8_t kr) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* p = s + 3 * i;
    uint8_t draw =
        static_cast<uint8_t>(0u - static_cast<uint8_t>((p[0] != kb) | (p[1] != kg) | (p[2] != kr)));
    sel[3 * i] = sel[3 * i + 1] = sel[3 * i + 2] = draw;
  }
}

// p := M(p, c) channel by channel over n bytes, with the colour laid out as a repeating pattern
// so that every byte has its weight beside it.
MAVELT_ROW_KERNEL void MultiplyBytes(uint8_t* __restrict p, const uint8_t* __restrict pattern,
                                     size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = Mul255(p[i], pattern[i]);
}

struct Key {
  bool used = false;
  int32_t index = 0;  // 8-bit pictures
  uint8_t blue = 0, green = 0, red = 0;
};

Key KeyOf(const Surface& src) {
  Key k;
  int32_t keyX = -1;
  switch (src.transMode) {
    case kTransLeftUp:
      keyX = 0;
      break;
    case kTransRightUp:
      keyX = src.width - 1;  // the whole picture's top-right, not the cell's
      break;
    case kTransColorKey:
      k.used = true;
      k.index = src.keyIndex;
      k.blue = static_cast<uint8_t>(src.keyBlue);
      k.green = static_cast<uint8_t>(src.keyGreen);
      k.red = static_cast<uint8_t>(src.keyRed);
      // A key component outside 0..255 matches no pixel.
      if (src.bitsPerPixel == 24 &&
          (src.keyBlue != k.blue || src.keyGreen != k.green || src.keyRed != k.red)) {
        k.used = false;
      }
      return k;
    default:
      return k;
  }
  k.used = true;
  const uint8_t* p = src.At(keyX, 0);
  if (src.bitsPerPixel == 8) {
    k.index = p[0];
  } else {
    k.blue = p[0];
    k.green = p[1];
    k.red = p[2];
  }
  return k;
}

}  // namespace

void BltCell(Surface& src, Surface& dst, const Rect* clip, int32_t x, int32_t y,
             int32_t screenWidth, int32_t screenHeight) {
  if (dst.bitsPerPixel != 24 || dst.empty()) return;
  Rect c = clip ? *clip : Rect{0, 0, dst.width - 1, dst.height - 1};
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
  c.right = std::min({c.right, screenWidth - 1, dst.width - 1});
  c.bottom = std::min({c.bottom, screenHeight - 1, dst.height - 1});
  if (src.cellCount < 1) return;
  if (src.cell >= src.cellCount) src.cell = src.cellCount - 1;
  if (src.empty() || (src.bitsPerPixel != 8 && src.bitsPerPixel != 24)) return;
  const bool alphaMode = src.transMode == kTransAlpha;
  if (alphaMode && src.bitsPerPixel == 8) return;

  const int64_t cellWidth = src.CellWidth();
  int64_t dx = x, dy = y;
  int64_t w = cellWidth, h = src.height;
  int64_t sx = static_cast<int64_t>(std::max(src.cell, 0)) * src.FullCellWidth();
  int64_t skip = 0;
  if (dx < c.left) {
    int64_t d = c.left - dx;
    sx += d;
    w -= d;
    dx = c.left;
  }
  if (dy < c.top) {
    skip = c.top - dy;
    h -= skip;
    dy = c.top;
  }
  w = std::min<int64_t>(w, int64_t{c.right} - dx + 1);
  h = std::min<int64_t>(h, int64_t{c.bottom} - dy + 1);
  if (w < 1 || h < 1) return;

  // Opacity: -1 is none, which draws like 255; values a script left outside 0..255 are cut.
  const uint16_t a =
      src.alpha == kNoAlpha ? kOpaque : static_cast<uint16_t>(std::clamp(src.alpha, 0, 255));
  const size_t bytes = static_cast<size_t>(w) * kBytesPerPixel;
  const Key key = alphaMode ? Key{} : KeyOf(src);
  const bool eight = src.bitsPerPixel == 8;
  std::vector<uint8_t> aux;                        // per-byte weights or select masks
  std::vector<uint8_t> colour(eight ? bytes : 0);  // palette colours of an 8-bit run
  const size_t maskOffset = static_cast<size_t>(cellWidth) * kBytesPerPixel;
  const int32_t n = static_cast<int32_t>(w);
  // Masks are nearly always grey: then every mask byte already is the weight of the colour
  // byte beside it, and a row is one run of byte arithmetic. A picture whose masks are all grey
  // is found so once; the others are tested row by row.
  if (alphaMode && src.maskShade == DibImage::MaskShade::Unknown) {
    src.maskShade = AllMasksGrey(src) ? DibImage::MaskShade::Grey : DibImage::MaskShade::Mixed;
  }
  const bool allGrey = alphaMode && src.maskShade == DibImage::MaskShade::Grey;

  for (int64_t r = 0; r < h; ++r) {
    const uint8_t* s = src.Row(static_cast<int32_t>(skip + r)) +
                       static_cast<size_t>(sx) * (eight ? 1 : kBytesPerPixel);
    uint8_t* d = dst.Row(static_cast<int32_t>(dy + r)) + static_cast<size_t>(dx) * kBytesPerPixel;
    if (alphaMode) {
      const uint8_t* m = s + maskOffset;
      if (allGrey || GreyMask(m, bytes)) {
        if (src.premultiplied) {
          PremultipliedRun(s, d, m, bytes, a);
        } else if (a == kOpaque) {
          MaskRunOpaque(s, d, m, bytes);
        } else {
          MaskRunAlpha(s, d, m, bytes, a);
        }
        continue;
      }
      aux.resize(bytes);
      if (src.premultiplied) {
        for (int32_t i = 0; i < n; ++i) aux[3 * i] = aux[3 * i + 1] = aux[3 * i + 2] = m[3 * i];
        PremultipliedRun(s, d, aux.data(), bytes, a);
      } else {
        // a' = M(255 - m, a); with a = 255 this is 255 - m, the plain mask blend.
        for (int32_t i = 0; i < n; ++i) {
          uint8_t wgt = Mul255(static_cast<uint16_t>(kOpaque - m[3 * i]), a);
          aux[3 * i] = aux[3 * i + 1] = aux[3 * i + 2] = wgt;
        }
        BlendRunWeights(s, d, aux.data(), bytes);
      }
      continue;
    }
    if (eight) {
      aux.resize(bytes);
      const uint8_t* pal = src.palette.data();
      for (int32_t i = 0; i < n; ++i) {
        std::memcpy(&colour[3 * i], pal + 4 * static_cast<size_t>(s[i]), 3);
        uint8_t draw =
            static_cast<uint8_t>(0u - static_cast<uint8_t>(!key.used || s[i] != key.index));
        aux[3 * i] = aux[3 * i + 1] = aux[3 * i + 2] = draw;
      }
      if (!key.used) {
        if (a == kOpaque) {
          std::memcpy(d, colour.data(), bytes);
        } else {
          BlendRun(colour.data(), d, bytes, a);
        }
      } else if (a == kOpaque) {
        CopyRunSelect(colour.data(), d, aux.data(), bytes);
      } else {
        BlendRunSelect(colour.data(), d, aux.data(), bytes, a);
      }
      continue;
    }
    if (!key.used) {
      if (a == kOpaque) {
        std::memcpy(d, s, bytes);
      } else {
        BlendRun(s, d, bytes, a);
      }
      continue;
    }
    aux.resize(bytes);
    KeySelect24(s, aux.data(), n, key.blue, key.green, key.red);
    if (a == kOpaque) {
      CopyRunSelect(s, d, aux.data(), bytes);
    } else {
      BlendRunSelect(s, d, aux.data(), bytes, a);
    }
  }
}

void BltCell(Engine& engine, Surface& source, Surface& destination, const Rect* clip, int32_t x,
             int32_t y) {
  BltCell(source, destination, clip, x, y, engine.window.screenWidth, engine.window.screenHeight);
}

namespace {

// The colour's bytes repeated over a run of up to kPatternBytes, so that every byte of a row has
// its weight beside it.
struct ColourPattern {
  explicit ColourPattern(uint32_t rgb, size_t bytes) : size(std::min(bytes, kPatternBytes)) {
    bytes_[0] = static_cast<uint8_t>(rgb);
    bytes_[1] = static_cast<uint8_t>(rgb >> 8);
    bytes_[2] = static_cast<uint8_t>(rgb >> 16);
    for (size_t have = kBytesPerPixel; have < size; have *= 2) {
      std::memcpy(bytes_ + have, bytes_, std::min(have, kPatternBytes - have));
    }
  }
  void Apply(uint8_t* pixels, size_t total) const {
    for (size_t left = total; left > 0;) {
      size_t n = std::min(left, kPatternBytes);
      MultiplyBytes(pixels, bytes_, n);
      pixels += n;
      left -= n;
    }
  }
  size_t size;

 private:
  uint8_t bytes_[kPatternBytes];
};

}  // namespace

void MultiplyRun(uint8_t* pixels, size_t count, uint32_t rgb) {
  const size_t total = count * kBytesPerPixel;
  ColourPattern(rgb, total).Apply(pixels, total);
}

void MultiplyRect(Surface& surface, const Rect& area, uint32_t rgb) {
  if (surface.bitsPerPixel != 24 || surface.empty()) return;
  const int32_t left = std::max(area.left, 0), right = std::min(area.right, surface.width - 1);
  const int32_t top = std::max(area.top, 0), bottom = std::min(area.bottom, surface.height - 1);
  if (left > right || top > bottom) return;
  const size_t total = static_cast<size_t>(right - left + 1) * kBytesPerPixel;
  // One pattern for every row of the rectangle.
  const ColourPattern pattern(rgb, total);
  for (int32_t y = top; y <= bottom; ++y) pattern.Apply(surface.At(left, y), total);
}

}  // namespace mavelt
