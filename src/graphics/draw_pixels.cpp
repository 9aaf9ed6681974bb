/*
 * Draws straight into 24-bit pixel buffers: shifted and stretched copies, zoom and distortion
 * frames, sprites through a matrix, bars, smoothed numbers and masks. The routines share constants
 * but no state, and those that check Usable24 return silently on an empty surface or another
 * depth. Larger effects are built from smaller steps: FlushFrame zooms with StretchNearest,
 * PanoramaDistort asks PanoramaCut for each column, and DrawBarsInto asks BarLength. MaskTrim
 * reads masks in the form MaskFromBlackAndWhite writes, where 0 is opaque and 255 transparent.
 * Loops that write through At finish with PixelsChanged.
 */
#include "graphics/draw_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/blend.h"
#include "graphics/blt.h"

namespace mavelt {

namespace {

constexpr uint16_t kOpaque = 255;
constexpr int32_t kBytesPerPixel = 3;
constexpr int32_t kFixedShift = 16;
constexpr double kFixedOne = 65536.0;
constexpr double kThousand = 1000.0;
// Combines the thousandths of the matrix with the halving of an extent: a width of 100 at a = 1500
// gives 100 * 1500 / 2000 = 75 pixels on each side of the centre.
constexpr int64_t kHalfBoxDivisor = 2000;
constexpr int32_t kBoxMargin = 2;
constexpr double kMinDeterminant = 0.001;
constexpr int32_t kFlushBrighten = 8;
constexpr uint8_t kFlushAlpha = 64;
constexpr int32_t kZoomSpan = 3;
constexpr double kPanoramaPi = 3.14;  // the factor the distortion was made with
constexpr double kPanoramaDivisor = 24.0;
constexpr int32_t kFilterTotal = 16;
constexpr int32_t kFilterWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
constexpr int32_t kBoxScale = 3;
// The value MaskFromBlackAndWhite leaves where one picture is black and the other white, so
// nothing was drawn there; DrawMatrix treats it as fully transparent.
constexpr uint8_t kMaskOpaqueWhite = 255;

bool Usable24(const Surface& s) {
  return !s.empty() && s.bitsPerPixel == 24;
}

// The blue-green-red of pixel (x, y) of a 24- or 8-bit picture.
const uint8_t* ColourAt(const Surface& s, int32_t x, int32_t y) {
  const uint8_t* p = s.At(x, y);
  // Palette entries lie four bytes apart, so index 5 starts at byte 20.
  if (s.bitsPerPixel == 8) return s.palette.data() + static_cast<size_t>(*p) * 4;
  return p;
}

// Saturates instead of wrapping, so an edge far beyond the right side cannot come back as a
// negative coordinate.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

void DrawShifted(Surface& dst, const Surface& src, int32_t dx, int32_t dy) {
  if (!Usable24(dst) || !Usable24(src)) return;
  const int32_t W = dst.width, H = dst.height;
  dst.BltInto(dx, dy, src.width, src.height, src, 0, 0);
  // The strips follow from the shift alone: at a width of 640, dx = -10 blackens from column 630
  // on. A source smaller than the destination leaves old pixels elsewhere.
  if (dx > 0) dst.FillColor(0, 0, dx, H, 0);
  if (dx < 0) dst.FillColor(Clamp32(int64_t{W} + dx), 0, W, H, 0);
  if (dy > 0) dst.FillColor(0, 0, W, dy, 0);
  if (dy < 0) dst.FillColor(0, Clamp32(int64_t{H} + dy), W, H, 0);
}

void StretchNearest(Surface& dst, int32_t x, int32_t y, int32_t dw, int32_t dh, const Surface& src,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (!Usable24(dst) || src.empty() || (src.bitsPerPixel != 24 && src.bitsPerPixel != 8)) return;
  if (dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  // Only the visible part of the target is walked, but i and j still count from its uncut corner,
  // so cutting does not change the scale: x = -10 starts at i = 10.
  const int64_t i0 = std::max<int64_t>(0, -int64_t{x});
  const int64_t i1 = std::min<int64_t>(dw, int64_t{dst.width} - x);
  const int64_t j0 = std::max<int64_t>(0, -int64_t{y});
  const int64_t j1 = std::min<int64_t>(dh, int64_t{dst.height} - y);
  for (int64_t j = j0; j < j1; ++j) {
    // Truncation repeats or skips source rows: sh = 2 onto dh = 4 reads rows 0, 0, 1, 1. Rows and
    // columns outside the source are skipped, and the destination keeps its pixels there.
    const int64_t srcY = sy + j * sh / dh;
    if (srcY < 0 || srcY >= src.height) continue;
    uint8_t* out = dst.At(static_cast<int32_t>(x + i0), static_cast<int32_t>(y + j));
    for (int64_t i = i0; i < i1; ++i, out += kBytesPerPixel) {
      const int64_t srcX = sx + i * sw / dw;
      if (srcX < 0 || srcX >= src.width) continue;
      const uint8_t* c = ColourAt(src, static_cast<int32_t>(srcX), static_cast<int32_t>(srcY));
      out[0] = c[0];
      out[1] = c[1];
      out[2] = c[2];
    }
  }
  dst.PixelsChanged();
}

// The swing is a triangle wave whose step shrinks by stepUnit each cycle. With amplitude 2 and
// stepUnit 4, frame 4 gives 4 * 8 = 32 and frame 20 gives 4 * 4 = 16. The frame must not be
// negative, because it indexes the table.
int32_t ShakeOffset(int32_t amplitude, int32_t frame, int32_t stepUnit) {
  static constexpr int32_t kSwing[kShakeFramesPerCycle] = {0, 1,  2,  3,  4,  3,  2,  1,
                                                           0, -1, -2, -3, -4, -3, -2, -1};
  const int32_t cycle = frame / kShakeFramesPerCycle;
  const int32_t step = stepUnit * (amplitude - cycle);
  return kSwing[frame % kShakeFramesPerCycle] * step;
}

void FlushFrame(Surface& work, Surface& compose, const Surface& screen, int32_t k, int32_t W,
                int32_t H) {
  if (!Usable24(work) || !Usable24(compose) || !Usable24(screen) || k < 1) return;
  // The source area is 3/k of the screen about its middle, so a larger k zooms in further. For W =
  // 640 and k = 4 it is 480 wide and starts at 320 - 960 / 4 = 80.
  const int32_t sw = kZoomSpan * W / k, sh = kZoomSpan * H / k;
  const int32_t sx = W / 2 - (kZoomSpan * W / 2) / k, sy = H / 2 - (kZoomSpan * H / 2) / k;
  StretchNearest(work, 0, 0, W, H, screen, sx, sy, sw, sh);
  const uint32_t add = static_cast<uint32_t>(kFlushBrighten * k);
  // Brightening has to follow the stretch, which overwrites work. At k = 31 it adds 248, so nearly
  // everything saturates to white.
  for (uint8_t& b : work.pixels) b = static_cast<uint8_t>(Saturate255(b + add));
  work.transMode = kTransCopy;
  work.alpha = kFlushAlpha;
  BltCell(work, compose, nullptr, 0, 0, W, H);
}

// The cut is 0 in the middle column and grows towards the sides: for W = 640, column 0 has an
// angle of -1.57 and gives 26 rows.
int32_t PanoramaCut(int32_t x, int32_t W) {
  const double angle = static_cast<double>(x - W / 2) * kPanoramaPi / W;
  const double k = (1.0 - std::cos(angle)) * W / kPanoramaDivisor;
  return std::abs(static_cast<int32_t>(k));
}

void PanoramaDistort(Surface& compose) {
  if (!Usable24(compose)) return;
  const int32_t W = compose.width, H = compose.height;
  // Each column is rewritten in place, so its old pixels are copied here first; otherwise later
  // rows would read ones already stretched.
  std::vector<uint8_t> column(static_cast<size_t>(H) * kBytesPerPixel);
  for (int32_t x = 0; x < W; ++x) {
    const int32_t k = PanoramaCut(x, W);
    // The rows left between the two cuts fill the full height. With H = 480 and k = 26, span is
    // 428, so row 0 reads row 26 and row 479 reads row 453. A column with nothing left stays as it
    // was.
    const int32_t span = H - 2 * k;
    if (span < 1) continue;
    for (int32_t y = 0; y < H; ++y) {
      const uint8_t* p = compose.At(x, y);
      std::copy(p, p + kBytesPerPixel, column.begin() + static_cast<ptrdiff_t>(y) * 3);
    }
    for (int32_t y = 0; y < H; ++y) {
      const int64_t from = k + int64_t{y} * span / H;
      const uint8_t* c = column.data() + from * kBytesPerPixel;
      std::copy(c, c + kBytesPerPixel, compose.At(x, y));
    }
  }
  compose.PixelsChanged();
}

void DrawMatrix(Surface& dst, const Surface& sp, int32_t x, int32_t y, int32_t a, int32_t b,
                int32_t c, int32_t d, int32_t W, int32_t H) {
  if (!Usable24(dst) || !Usable24(sp)) return;
  const double al = a / kThousand, be = b / kThousand, ga = c / kThousand, de = d / kThousand;
  const double det = al * de - be * ga;
  // Avoids dividing by a determinant near zero. The test is on the magnitude, so a mirroring
  // matrix such as a = -1000, d = 1000 still draws.
  if (std::fabs(det) < kMinDeterminant) return;
  const int32_t full = sp.FullCellWidth();
  const int32_t w = full / 2, h = sp.height;
  if (w < 1 || h < 1) return;
  const int32_t cellX = std::clamp(sp.cell, 0, std::max(sp.cellCount - 1, 0)) * full;
  // Half the size of the upright box around the transformed cell; the margin makes up for the
  // truncated divisions.
  const int64_t hw = std::llabs(int64_t{w} * a / kHalfBoxDivisor) +
                     std::llabs(int64_t{h} * b / kHalfBoxDivisor) + kBoxMargin;
  const int64_t hh = std::llabs(int64_t{w} * c / kHalfBoxDivisor) +
                     std::llabs(int64_t{h} * d / kHalfBoxDivisor) + kBoxMargin;
  const int64_t x0 = std::max<int64_t>(0, x - hw), x1 = std::min<int64_t>({x + hw, W, dst.width});
  const int64_t y0 = std::max<int64_t>(0, y - hh), y1 = std::min<int64_t>({y + hh, H, dst.height});
  if (x0 >= x1 || y0 >= y1) return;
  const auto fixed = [](double v) { return static_cast<int64_t>(v * kFixedOne); };
  // The loop walks screen pixels and looks up the picture pixel for each, which leaves no holes
  // when enlarging. Steps are 16.16 fixed point: a = d = 2000 with b = c = 0 gives 0.5, or 32768,
  // per pixel.
  const int64_t duX = fixed(de / det), duY = fixed(be / det);
  const int64_t dvX = fixed(ga / det), dvY = fixed(al / det);
  const double dX = static_cast<double>(x0 - x), dY = static_cast<double>(y0 - y);
  int64_t rowU = fixed(w / 2 + dX * de / det + dY * be / det);
  int64_t rowV = fixed(h / 2 + dX * ga / det + dY * al / det);
  const int64_t uEnd = int64_t{w} << kFixedShift, vEnd = int64_t{h} << kFixedShift;
  const int32_t alpha = sp.alpha;
  for (int64_t Y = y0; Y < y1; ++Y, rowU += duY, rowV += dvY) {
    int64_t u = rowU, v = rowV;
    int64_t lastU = -1, lastV = -1;
    uint8_t last[3] = {0, 0, 0};
    uint8_t* out = dst.At(static_cast<int32_t>(x0), static_cast<int32_t>(Y));
    for (int64_t X = x0; X < x1; ++X, u += duX, v += dvX, out += kBytesPerPixel) {
      if (u < 0 || u >= uEnd || v < 0 || v >= vEnd) {
        lastU = -1;
        continue;
      }
      const int64_t su = u >> kFixedShift, sv = v >> kFixedShift;
      // While neighbouring pixels of a row land on the same picture pixel, the finished bytes of
      // the first are repeated.
      if (su == lastU && sv == lastV) {
        out[0] = last[0];
        out[1] = last[1];
        out[2] = last[2];
        continue;
      }
      const int32_t px = cellX + static_cast<int32_t>(su), py = static_cast<int32_t>(sv);
      const uint8_t* s = sp.At(px, py);
      const uint16_t m = sp.At(px + w, py)[0];
      for (int ch = 0; ch < 3; ++ch) {
        if (alpha >= kOpaque) {
          out[ch] = static_cast<uint8_t>(Mul255(s[ch], static_cast<uint16_t>(kOpaque - m)) +
                                         Mul255(out[ch], m));
        } else {
          // The inverted mask and the sprite's alpha multiply into one weight; a negative alpha
          // counts as 0.
          const uint16_t wgt =
              Mul255(static_cast<uint16_t>(kOpaque - m), static_cast<uint16_t>(std::max(alpha, 0)));
          out[ch] = static_cast<uint8_t>(Mul255(s[ch], wgt) +
                                         Mul255(out[ch], static_cast<uint16_t>(kOpaque - wgt)));
        }
        last[ch] = out[ch];
      }
      lastU = su;
      lastV = sv;
    }
  }
  dst.PixelsChanged();
}

int32_t BarLength(const BarEntry& bar) {
  if (bar.maximum == 0) return 0;
  // The product goes through unsigned arithmetic, so a large one wraps instead of being signed
  // overflow. Value 50, width 200 and maximum 100 give 100; a value above the maximum gives a bar
  // longer than its width.
  const int32_t product =
      static_cast<int32_t>(static_cast<uint32_t>(bar.value) * static_cast<uint32_t>(bar.width));
  return Clamp32(int64_t{product} / bar.maximum);
}

void DrawBarsInto(Surface& compose, const std::array<BarEntry, kBarCount>& bars, const Rect& area) {
  for (const BarEntry& bar : bars) {
    if (bar.x == kNoEntry) continue;
    const int64_t right = int64_t{bar.x} + bar.width, bottom = int64_t{bar.y} + bar.height;
    // The area only selects bars, tested by their full box rather than the filled length; a bar
    // that meets it is painted whole.
    if (area.left > right || area.top > bottom || area.right < bar.x || area.bottom < bar.y) {
      continue;
    }
    const int32_t length = BarLength(bar);
    if (length <= 0) continue;
    compose.FillColor(bar.x, bar.y, Clamp32(int64_t{bar.x} + length), Clamp32(bottom), bar.colour);
  }
}

void FilterNumberBox(Surface& compose, const uint8_t* coverage, int32_t coverageWidth,
                     int32_t coverageHeight, int32_t x, int32_t y, int32_t boxWidth,
                     int32_t boxHeight, uint32_t colour) {
  if (!Usable24(compose) || !coverage) return;
  // Split blue first, to match the byte order of the pixels.
  const uint16_t channel[3] = {static_cast<uint16_t>(colour & 0xFF),
                               static_cast<uint16_t>((colour >> 8) & 0xFF),
                               static_cast<uint16_t>((colour >> 16) & 0xFF)};
  for (int32_t j = 0; j < boxHeight; ++j) {
    const int64_t oy = int64_t{y} + j;
    if (oy < 0 || oy >= compose.height) continue;
    for (int32_t i = 0; i < boxWidth; ++i) {
      const int64_t ox = int64_t{x} + i;
      if (ox < 0 || ox >= compose.width) continue;
      int32_t sum = 0;
      for (int32_t r = 0; r < kBoxScale; ++r) {
        const int64_t by = int64_t{kBoxScale} * j + r;
        // Samples beyond the rendering count as uncovered, while the divisor stays 16.
        if (by >= coverageHeight) continue;
        for (int32_t q = 0; q < kBoxScale; ++q) {
          const int64_t bx = int64_t{kBoxScale} * i + q;
          if (bx >= coverageWidth) continue;
          sum += kFilterWeights[r][q] * coverage[by * coverageWidth + bx];
        }
      }
      // The weights add up to 16, so full coverage stays 255; a block with only its centre pixel
      // covered gives 255 * 4 / 16 = 63.
      const uint16_t cover = static_cast<uint16_t>(sum / kFilterTotal);
      uint8_t* p = compose.At(static_cast<int32_t>(ox), static_cast<int32_t>(oy));
      for (int ch = 0; ch < 3; ++ch) {
        p[ch] = static_cast<uint8_t>(
            Saturate255(uint32_t{Mul255(p[ch], static_cast<uint16_t>(kOpaque - cover))} +
                        Mul255(channel[ch], cover)));
      }
    }
  }
  compose.PixelsChanged();
}

void MaskFromBlackAndWhite(const Surface& bk, Surface& wt, int32_t w) {
  if (!Usable24(bk) || !Usable24(wt)) return;
  const int32_t cols = std::min({w, bk.width, wt.width});
  const int32_t rows = std::min(bk.height, wt.height);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* k = bk.At(0, y);
    uint8_t* m = wt.At(0, y);
    for (int32_t x = 0; x < cols; ++x, k += 3, m += 3) {
      if (k[0] == m[0] && k[1] == m[1] && k[2] == m[2]) {
        m[0] = m[1] = m[2] = 0;
        continue;
      }
      // What shows through differs between the two backgrounds: 100 on black and 228 on white in
      // each channel gives 128. The cast keeps the low byte, so wt must not be darker than bk.
      const int32_t diff = ((m[0] + m[1] + m[2]) - (k[0] + k[1] + k[2])) / 3;
      m[0] = m[1] = m[2] = static_cast<uint8_t>(diff);
    }
  }
  wt.PixelsChanged();
}

void MaskTrim(const Surface& mask, int32_t w, int32_t& columnPairs, int32_t& rows) {
  columnPairs = rows = 0;
  if (!Usable24(mask)) return;
  w = std::min(w, mask.width);
  const int32_t h = mask.height;
  auto white = [&](int32_t x, int32_t y) { return mask.At(x, y)[0] == kMaskOpaqueWhite; };
  // Counts a column only together with its mirror image, so the trim stays symmetric; with an odd
  // w the middle column is never counted.
  for (int32_t i = 0; i < w / 2; ++i) {
    bool all = true;
    for (int32_t y = 0; y < h && all; ++y) all = white(i, y) && white(w - 1 - i, y);
    if (!all) break;
    ++columnPairs;
  }
  // Rows are counted from the top only. A mask that is 255 throughout returns its full height, so
  // callers must expect nothing to remain.
  for (int32_t y = 0; y < h; ++y) {
    bool all = true;
    for (int32_t x = 0; x < w && all; ++x) all = white(x, y);
    if (!all) break;
    ++rows;
  }
}

}  // namespace mavelt
