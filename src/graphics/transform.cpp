/*
 * Draws by walking the destination and mapping each pixel back to a source position, so an
 * enlarged picture has no holes. BltTransformed first refuses the formats and modes it can't draw,
 * then builds the inverse rotation and scale and clips a square around the centre to the
 * destination. The loops step through the source in 16.16 fixed point, skip positions outside the
 * cell or matching the key, and mix the rest through mulTable.
 */
#include "graphics/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/blend.h"

namespace mavelt {

namespace {

constexpr double kFixedOne = 65536.0;  // 16.16 fixed point
constexpr int kFixedShift = 16;
constexpr int32_t kFullTurn = 360;
constexpr double kPercent = 100.0;
constexpr uint32_t kOpaque = 255;

}  // namespace

void BltTransformed(const Surface& src, Surface& dst, int32_t cx, int32_t cy, int32_t scaleX,
                    int32_t scaleY, int32_t angle, int32_t additive) {
  // The scale test has to come before the divisions by scaleX and scaleY below.
  if (dst.empty() || dst.bitsPerPixel != 24 || src.empty() || scaleX == 0 || scaleY == 0) return;
  if (src.bitsPerPixel != 24 && src.bitsPerPixel != 8) return;
  const int32_t mode = src.transMode;
  if (mode != kTransAlpha && mode != kTransCopy && mode != kTransLeftUp && mode != kTransRightUp &&
      mode != kTransColorKey) {
    return;
  }
  const bool eight = src.bitsPerPixel == 8;
  // The mask is read as 24-bit pixels beside the picture, which an 8-bit source can't supply.
  if (eight && mode == kTransAlpha) return;
  if (src.cellCount < 1) return;
  const int32_t w = src.CellWidth(), h = src.height;
  if (w < 1 || h < 1) return;
  const int32_t cell = std::clamp(src.cell, 0, src.cellCount - 1);
  const int64_t cellX = int64_t{cell} * src.FullCellWidth();

  // With angle 90, s is -1 and c about 0, so a pixel above the centre samples right of the
  // source's centre: the picture turns anticlockwise.
  const double theta = -static_cast<double>(angle % kFullTurn) * std::numbers::pi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  // These are inverse scales: at 200 percent one destination pixel advances half a source pixel,
  // 32768 in fixed point. A negative scale mirrors.
  const double fx = scaleX == 100 ? 1.0 : kPercent / scaleX;
  const double fy = scaleY == 100 ? 1.0 : kPercent / scaleY;
  const double m00 = c * fx, m10 = s * fx, m01 = -s * fy, m11 = c * fy;
  const int64_t f00 = static_cast<int64_t>(m00 * kFixedOne),
                f10 = static_cast<int64_t>(m10 * kFixedOne);
  const int64_t f01 = static_cast<int64_t>(m01 * kFixedOne),
                f11 = static_cast<int64_t>(m11 * kFixedOne);

  // In doubles: a script's scale times the width can pass the int range.
  const double sw = static_cast<double>(w) * scaleX * 0.01,
               sh = static_cast<double>(h) * scaleY * 0.01;
  // Half the scaled diagonal reaches the corners at any angle: a 30 by 40 cell at 100 percent
  // gives 25.
  const int64_t r = static_cast<int64_t>(std::min(0.5 * std::sqrt(sw * sw + sh * sh), 1.0e9));
  // An alpha destination is drawn only across its cell width, which keeps the picture out of the
  // mask to the right.
  const int64_t dstW = dst.transMode == kTransAlpha ? dst.CellWidth() : dst.width;
  const int64_t x0 = std::max<int64_t>(0, cx - r), x1 = std::min<int64_t>(cx + r, dstW);
  const int64_t y0 = std::max<int64_t>(0, cy - r), y1 = std::min<int64_t>(cy + r, dst.height);
  if (x0 >= x1 || y0 >= y1) return;

  const int32_t alpha = src.alpha == kNoAlpha ? 255 : std::clamp(src.alpha, 0, 255);
  const uint32_t a = static_cast<uint32_t>(alpha);
  // Key of the key modes: the current cell's top-left or top-right pixel, or the key colour.
  bool keyed = mode == kTransLeftUp || mode == kTransRightUp || mode == kTransColorKey;
  int32_t keyIndex = src.keyIndex;
  uint8_t kb = static_cast<uint8_t>(src.keyBlue), kg = static_cast<uint8_t>(src.keyGreen),
          kr = static_cast<uint8_t>(src.keyRed);
  if (mode == kTransLeftUp || mode == kTransRightUp) {
    int32_t kx = static_cast<int32_t>(cellX) + (mode == kTransLeftUp ? 0 : w - 1);
    const uint8_t* p = src.At(kx, 0);
    if (eight) {
      keyIndex = p[0];
    } else {
      kb = p[0], kg = p[1], kr = p[2];
    }
  }
  const int64_t uMax = int64_t{w} << kFixedShift, vMax = int64_t{h} << kFixedShift;
  const double dx0 = static_cast<double>(x0 - cx), dy0 = static_cast<double>(y0 - cy);
  // The start is worked out from the clipped corner, so clipping at an edge doesn't shift the
  // picture.
  int64_t uRow = static_cast<int64_t>((w / 2 + dx0 * m00 + dy0 * m10) * kFixedOne);
  int64_t vRow = static_cast<int64_t>((h / 2 + dx0 * m01 + dy0 * m11) * kFixedOne);
  for (int64_t y = y0; y < y1; ++y, uRow += f10, vRow += f11) {
    int64_t u = uRow, v = vRow;
    uint8_t* d = dst.At(static_cast<int32_t>(x0), static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x, u += f00, v += f01, d += 3) {
      // This test keeps sampling inside the current cell, not just the surface. The loop header
      // still advances u, v and d on a skip.
      if (u < 0 || u >= uMax || v < 0 || v >= vMax) continue;
      const int32_t sxp = static_cast<int32_t>(cellX + (u >> kFixedShift));
      const int32_t syp = static_cast<int32_t>(v >> kFixedShift);
      const uint8_t* sp = src.At(sxp, syp);
      uint8_t colour[3];
      if (eight) {
        if (keyed && sp[0] == keyIndex) continue;
        const uint8_t* pe = src.palette.data() + 4 * static_cast<size_t>(sp[0]);
        colour[0] = pe[0], colour[1] = pe[1], colour[2] = pe[2];
      } else {
        if (keyed && sp[0] == kb && sp[1] == kg && sp[2] == kr) continue;
        colour[0] = sp[0], colour[1] = sp[1], colour[2] = sp[2];
      }
      uint32_t weight = a;
      if (mode == kTransAlpha) {
        uint32_t m = sp[3 * w];  // mask half a cell to the right
        // The mask is inverted: 0 gives full weight and 255 leaves the destination as it was.
        weight = alpha >= 255 ? kOpaque - m : mulTable[kOpaque - m][a];
      }
      for (int ch = 0; ch < 3; ++ch) {
        if (additive) {
          d[ch] = static_cast<uint8_t>(Saturate255(d[ch] + mulTable[colour[ch]][weight]));
        } else {
          // The two weights add up to 255, so the old pixel gives way as the new one comes in.
          d[ch] = static_cast<uint8_t>(mulTable[colour[ch]][weight] +
                                       mulTable[d[ch]][kOpaque - weight]);
        }
      }
    }
  }
}

}  // namespace mavelt
