/*
 * Draws single steps of the screen transitions, with no clock and no loop over steps; the effect
 * runner calls it once a step and shows the result. MakeEffectArea first turns the caller's
 * rectangle into the area that most steps take. Blinds, combs and pushes move pixels of the new
 * picture straight into the window, while the fades, mask wipe and mosaic work on other surfaces
 * that the runner then shows. The two mask effects need TileMask first, and the soft one also
 * PrepareSoftFade, whose per-chunk ranges SoftMaskStep reads and whose progress it updates. Each
 * step leaves its surfaces as the next one needs them, so steps must run in order on the same
 * area.
 */
#include "graphics/effect_steps.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/blend.h"
#include "graphics/blt.h"

namespace mavelt {

namespace {

constexpr int32_t kBytesPerPixel = 3;
constexpr uint16_t kOpaque = 255;
constexpr int32_t kByteRange = 255;
// These numbers must equal the push values of EffectType in effects.cpp, because the runner passes
// its type on unchanged. Type 14 has no constant here: PushStep handles it as the default case.
constexpr int32_t kPushFromLeftType = 11;
constexpr int32_t kPushFromRightType = 12;
constexpr int32_t kPushFromTopType = 13;
constexpr int32_t kCombWidthNumerator = 1170;
constexpr int32_t kCombWidthBase = 640;
constexpr int32_t kCombHeightNumerator = 1010;
constexpr int32_t kCombHeightBase = 480;

// The per-byte kernels are also built for AVX2 on x86-64; the loader picks the widest the
// processor has. The arithmetic is the same exact integer form of M either way.
// Clang multiversions no function templates, so its builds (the fuzzers) take the default only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define MAVELT_EFFECT_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define MAVELT_EFFECT_KERNEL
#endif

// The pixel loops below step three bytes a pixel, so a surface of any other depth has to be turned
// away before they run. Callers get no error; the step simply draws nothing.
bool Usable(const Surface& s) {
  return !s.empty() && s.bitsPerPixel == 24;
}

// One byte of the soft fade: M(old, 255 - w) + M(new, w) with w = clamp(p - m, 0, 255).
inline uint16_t SoftFadeByte(uint16_t old, uint16_t neu, uint16_t m, int16_t p) {
  // With p held to -255..1024 by SoftMaskStep and m to 0..255, the difference fits in 16 bits. For
  // p = 200 and m = 100, w is 100, so the old byte weighs 155 and the new one 100.
  const int16_t diff = static_cast<int16_t>(p - static_cast<int16_t>(m));
  const uint16_t w = static_cast<uint16_t>(std::clamp<int16_t>(diff, 0, 255));
  return static_cast<uint16_t>(Mul255(old, static_cast<uint16_t>(kOpaque - w)) + Mul255(neu, w));
}

// The soft fade over a run of bytes, each with its mask byte beside it. Bytes are taken in
// pairs as 16-bit words, both halves worked in 16-bit lanes, as the alternate-byte cross-fade of
// blend.h does.
MAVELT_EFFECT_KERNEL void SoftFadeRun(uint8_t* __restrict d, const uint8_t* __restrict old,
                                      const uint8_t* __restrict neu, const uint8_t* __restrict mask,
                                      size_t n, int16_t p) {
  static_assert(std::endian::native == std::endian::little, "pairs are read little-endian");
  const size_t pairs = n / 2;
  for (size_t i = 0; i < pairs; ++i) {
    uint16_t ow, nw, mw;
    std::memcpy(&ow, old + 2 * i, 2);
    std::memcpy(&nw, neu + 2 * i, 2);
    std::memcpy(&mw, mask + 2 * i, 2);
    const uint16_t lo = SoftFadeByte(ow & 0xFF, nw & 0xFF, mw & 0xFF, p);
    const uint16_t hi = SoftFadeByte(ow >> 8, nw >> 8, mw >> 8, p);
    // lo has to fit in eight bits, otherwise it would spill into the neighbouring byte held in hi.
    const uint16_t out = static_cast<uint16_t>(lo | static_cast<uint16_t>(hi << 8));
    std::memcpy(d + 2 * i, &out, 2);
  }
  // An odd run leaves one byte without a partner; it goes through the same formula alone.
  if (n % 2 == 1)
    d[n - 1] = static_cast<uint8_t>(SoftFadeByte(old[n - 1], neu[n - 1], mask[n - 1], p));
}

// Column x (width 1) from row top, h rows, copied at the same place.
void CopyColumn(Surface& dst, const Surface& src, int32_t x, int32_t top, int32_t h) {
  CopySameArea(dst, src, x, top, 1, h);
}

void CopyRow(Surface& dst, const Surface& src, int32_t y, int32_t left, int32_t w) {
  CopySameArea(dst, src, left, y, w, 1);
}

}  // namespace

// Left and top are raised to 0, but right and bottom stay as given, even past the screen; only cw
// and ch are cut. On a 640 wide screen, edges -10 and 700 give left 0, w 701 and cw 640. A
// rectangle that is inverted or wholly off the screen gets a cut size of 0, on which the runner
// stops.
EffectArea MakeEffectArea(const Rect& r, int32_t W, int32_t H) {
  EffectArea a;
  a.left = std::max(r.left, 0);
  a.top = std::max(r.top, 0);
  a.right = r.right;
  a.bottom = r.bottom;
  a.w = static_cast<int32_t>(std::clamp<int64_t>(int64_t{a.right} - a.left + 1, 0, INT32_MAX));
  a.h = static_cast<int32_t>(std::clamp<int64_t>(int64_t{a.bottom} - a.top + 1, 0, INT32_MAX));
  // 64-bit: a damaged save or a window set with extreme numbers can give any edges.
  a.cw = static_cast<int32_t>(
      std::clamp<int64_t>(std::min(int64_t{a.right}, int64_t{W} - 1) - a.left + 1, 0, W));
  a.ch = static_cast<int32_t>(
      std::clamp<int64_t>(std::min(int64_t{a.bottom}, int64_t{H} - 1) - a.top + 1, 0, H));
  a.wholeScreen = a.left == 0 && a.top == 0 && a.cw == W && a.ch == H;
  return a;
}

void CopySameArea(Surface& dst, const Surface& src, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Usable(dst) || !Usable(src)) return;
  // The clipped edges are 64-bit so that x + w cannot overflow. A negative x shortens the copy
  // instead of shifting it: x = -5 with w = 20 copies columns 0 to 14.
  const int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int64_t x1 = std::min<int64_t>({int64_t{x} + w, dst.width, src.width});
  const int64_t y1 = std::min<int64_t>({int64_t{y} + h, dst.height, src.height});
  if (x0 >= x1 || y0 >= y1) return;
  const size_t bytes = static_cast<size_t>(x1 - x0) * kBytesPerPixel;
  for (int64_t row = y0; row < y1; ++row) {
    const int32_t xi = static_cast<int32_t>(x0), yi = static_cast<int32_t>(row);
    std::memcpy(dst.At(xi, yi), src.At(xi, yi), bytes);
  }
}

// Over k = 0..15 every column of the area is copied exactly once, in whichever direction the
// runner counts k. With left = 10 and k = 3 the columns are 13, 29, 45 and so on. The height is
// passed uncut, since CopySameArea trims it.
void BlindColumnsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t k) {
  for (int64_t x = int64_t{a.left} + k; x <= a.right && x < window.width; x += kBlindSteps) {
    CopyColumn(window, compose, static_cast<int32_t>(x), a.top, a.h);
  }
}

void BlindRowsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t k) {
  for (int64_t y = int64_t{a.top} + k; y <= a.bottom && y < window.height; y += kBlindSteps) {
    CopyRow(window, compose, static_cast<int32_t>(y), a.left, a.w);
  }
}

void CombColumnsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t p) {
  for (int32_t i = 0; i < kCombTeeth; ++i) {
    // The runner moves p by 24 while the teeth stand 23 apart, so no two steps of one wipe land on
    // the same column. At p = 48 the teeth are at 48, 25 and 2; the remaining ones are negative
    // and fail the test below.
    const int32_t x = p - kCombSpacing * i;
    if (x >= a.left && x <= a.right) CopyColumn(window, compose, x, a.top, a.h);
  }
}

void CombRowsStep(Surface& window, const Surface& compose, const EffectArea& a, int32_t p) {
  for (int32_t i = 0; i < kCombTeeth; ++i) {
    const int32_t y = p - kCombSpacing * i;
    if (y >= a.top && y <= a.bottom) CopyRow(window, compose, y, a.left, a.w);
  }
}

int32_t CombLastColumn(int32_t screenWidth) {
  // Multiplying before dividing keeps the precision. A width of 640 gives 1169, where the last
  // tooth, 23 * 23 = 529 columns behind, stands at 640, just past the right edge.
  return screenWidth * kCombWidthNumerator / kCombWidthBase - 1;
}

int32_t CombLastRow(int32_t screenHeight) {
  // A height of 480 gives 1009, which puts the last tooth at row 480, just below the screen.
  return screenHeight * kCombHeightNumerator / kCombHeightBase - 1;
}

void ScrollContent(Surface& s, int32_t dx, int32_t dy) {
  if (!Usable(s)) return;
  const int32_t W = s.width, H = s.height;
  // A shift of the full width or more would leave nothing to move, so that axis is left alone.
  if (dx != 0 && dx > -W && dx < W) {
    const size_t moved = static_cast<size_t>(W - std::abs(dx)) * kBytesPerPixel;
    const size_t from = static_cast<size_t>(std::max(-dx, 0)) * kBytesPerPixel;
    const size_t to = static_cast<size_t>(std::max(dx, 0)) * kBytesPerPixel;
    for (int32_t y = 0; y < H; ++y) {
      uint8_t* row = s.Row(y);
      // Source and target overlap within the row, hence memmove. For dx = 8 the row goes from byte
      // 0 to byte 24; for dx = -8 from byte 24 to byte 0.
      std::memmove(row + to, row + from, moved);
    }
  }
  if (dy != 0 && dy > -H && dy < H) {
    const size_t bytes = static_cast<size_t>(W) * kBytesPerPixel;
    if (dy > 0) {
      // Moving down works from the bottom row upwards, and moving up from the top row downwards,
      // so each row is read before it is overwritten. The opposite order would repeat the first
      // rows through the whole picture.
      for (int32_t y = H - 1; y >= dy; --y) std::memcpy(s.Row(y), s.Row(y - dy), bytes);
    } else {
      for (int32_t y = 0; y < H + dy; ++y) std::memcpy(s.Row(y), s.Row(y - dy), bytes);
    }
  }
}

void PushStep(Surface& window, const Surface& compose, int32_t type, int32_t position) {
  if (!Usable(window) || !Usable(compose)) return;
  const int32_t W = window.width, H = window.height;
  switch (type) {
    case kPushFromLeftType:
      // The scroll must come before the strip: it clears the way at the edge, and the strip then
      // covers the stale pixels left there. From the left, a 640 wide screen starts with position
      // 632 and ends with 0, so the new picture enters right side first.
      ScrollContent(window, kPushStripX, 0);
      window.BltInto(0, 0, kPushStripX, H, compose, position, 0);
      break;
    case kPushFromRightType:
      ScrollContent(window, -kPushStripX, 0);
      window.BltInto(W - kPushStripX, 0, kPushStripX, H, compose, position, 0);
      break;
    case kPushFromTopType:
      ScrollContent(window, 0, kPushStripY);
      window.BltInto(0, 0, W, kPushStripY, compose, 0, position);
      break;
    default:
      ScrollContent(window, 0, -kPushStripY);
      window.BltInto(0, H - kPushStripY, W, kPushStripY, compose, 0, position);
      break;
  }
}

void CrossFadeStep(Surface& work, const Surface& compose, const Surface& screen,
                   const EffectArea& a, uint8_t level, int phase) {
  if (!Usable(work) || !Usable(compose) || !Usable(screen)) return;
  // The runner flips the phase each step, so a byte is refreshed only every second step and half
  // of them lag one level behind. Even at level 255 only half are computed; the runner's closing
  // copy of the compose surface settles the rest.
  const size_t p = phase ? 1 : 0;
  // One run over the whole buffer is possible only if all three buffers have equal size and the
  // rows have no padding.
  if (a.wholeScreen && work.pixels.size() == compose.pixels.size() &&
      work.pixels.size() == screen.pixels.size() && work.stride == work.width * kBytesPerPixel) {
    CrossFadeAlternateBytes(compose.pixels.data(), screen.pixels.data(), work.pixels.data(),
                            work.pixels.size(), level, p);
    return;
  }
  // Using cw rather than w keeps this sum within the screen, as w may be as large as INT32_MAX.
  const int32_t right = std::min({a.left + a.cw, work.width, compose.width, screen.width});
  const int32_t bottom = std::min({a.top + a.ch, work.height, compose.height, screen.height});
  if (a.left >= right || a.top >= bottom) return;
  const size_t bytes = static_cast<size_t>(right - a.left) * kBytesPerPixel;
  for (int32_t y = a.top; y < bottom; ++y) {
    CrossFadeAlternateBytes(compose.At(a.left, y), screen.At(a.left, y), work.At(a.left, y), bytes,
                            level, p);
  }
}

void TileMask(Surface& work, Surface& mask, int32_t W, int32_t H) {
  if (!Usable(work)) return;
  // Without a picture to tile every pixel counts as black: it changes on the first step.
  std::fill(work.pixels.begin(), work.pixels.end(), 0);
  // The picture may arrive with other drawing settings, so these are reset to make BltCell copy
  // the first cell plainly.
  mask.transMode = kTransCopy;
  mask.alpha = kNoAlpha;
  mask.cell = 0;
  const int32_t cw = mask.CellWidth(), mh = mask.height;
  // The loops below advance by cell width and height; a zero in either would never let them end.
  if (mask.empty() || cw <= 0 || mh <= 0) return;
  for (int32_t y = 0; y < H; y += mh) {
    for (int32_t x = 0; x < W; x += cw) BltCell(mask, work, nullptr, x, y, W, H);
  }
}

void MaskWipeStep(Surface& screen, Surface& work, const Surface& compose, const EffectArea& a,
                  int32_t threshold) {
  if (!Usable(work) || !Usable(compose) || !Usable(screen)) return;
  auto run = [threshold](uint8_t* s, uint8_t* w, const uint8_t* c, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, s += 3, w += 3, c += 3) {
      // Thresholds may jump: going from 1 to 9 changes all pixels with values 2 to 9 at once. The
      // runner stops before drawing at 255, so pixels marked done are not copied again, and mask
      // pixels that were 255 from the start wait for its closing copy.
      if (w[0] > threshold) continue;
      s[0] = c[0];
      s[1] = c[1];
      s[2] = c[2];
      w[0] = kMaskDone;
    }
  };
  const int32_t right = std::min({a.left + a.cw, work.width, compose.width, screen.width});
  const int32_t bottom = std::min({a.top + a.ch, work.height, compose.height, screen.height});
  if (a.left >= right || a.top >= bottom) return;
  for (int32_t y = a.top; y < bottom; ++y) {
    run(screen.At(a.left, y), work.At(a.left, y), compose.At(a.left, y),
        static_cast<size_t>(right - a.left));
  }
}

void MosaicStep(Surface& dst, const Surface& src, int32_t block) {
  // A block size below 1 would keep the loops from advancing.
  if (!Usable(dst) || !Usable(src) || block < 1) return;
  const int32_t W = std::min(dst.width, src.width), H = std::min(dst.height, src.height);
  const size_t rowBytes = static_cast<size_t>(W) * kBytesPerPixel;
  // Rows are counted from the bottom here, as the pixel memory stores them.
  for (int32_t r0 = 0; r0 < H; r0 += block) {
    const uint8_t* srcRow = src.pixels.data() + static_cast<size_t>(r0) * src.stride;
    uint8_t* first = dst.pixels.data() + static_cast<size_t>(r0) * dst.stride;
    for (int32_t c0 = 0; c0 < W; c0 += block) {
      const uint8_t* colour = srcRow + static_cast<size_t>(c0) * kBytesPerPixel;
      const uint8_t b = colour[0], g = colour[1], r = colour[2];
      // The last block is cut at the right edge: with W = 100 and block 40 the blocks cover 0-39,
      // 40-79 and 80-99.
      const int32_t c1 = std::min(c0 + block, W);
      for (int32_t x = c0; x < c1; ++x) {
        uint8_t* p = first + static_cast<size_t>(x) * kBytesPerPixel;
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
    }
    const int32_t r1 = std::min(r0 + block, H);
    // Only the block's first row is worked out pixel by pixel; the others are copies of it.
    for (int32_t row = r0 + 1; row < r1; ++row) {
      std::memcpy(dst.pixels.data() + static_cast<size_t>(row) * dst.stride, first, rowBytes);
    }
  }
}

int32_t MosaicLargestBlock(int32_t screenWidth) {
  // Both sizes are 5 times a power of two, so the runner's doubling from 5 reaches them exactly
  // and its halving comes back to exactly 5.
  return screenWidth >= kMosaicWideScreen ? kMosaicLargest : kMosaicLargestSmall;
}

void PrepareSoftFade(Surface& work, const EffectArea& a, SoftFadeMask& m) {
  // Clearing first means that an early return leaves chunksPerRow at 0, which makes SoftMaskStep
  // do nothing.
  m = SoftFadeMask{};
  if (!Usable(work)) return;
  const int32_t right = std::min(a.left + a.cw, work.width);
  const int32_t bottom = std::min(a.top + a.ch, work.height);
  if (a.left >= right || a.top >= bottom) return;
  // Rounded up, so a width of 100 gives 4 chunks, the last with 4 pixels. Chunks are counted from
  // the area's left and top, so SoftMaskStep must get the same area.
  m.chunksPerRow = (right - a.left + kSoftFadeChunk - 1) / kSoftFadeChunk;
  // Starting low at 255 and high at 0 lets the first pixel of a chunk replace both.
  m.low.assign(static_cast<size_t>(m.chunksPerRow) * (bottom - a.top), 255);
  m.high.assign(m.low.size(), 0);
  for (int32_t y = a.top; y < bottom; ++y) {
    uint8_t* p = work.At(a.left, y);
    const size_t row = static_cast<size_t>(y - a.top) * m.chunksPerRow;
    for (int32_t x = 0; x < right - a.left; ++x, p += 3) {
      // Green and red take the blue byte, so that every byte sits beside its own mask value.
      p[1] = p[2] = p[0];
      const size_t c = row + static_cast<size_t>(x / kSoftFadeChunk);
      m.low[c] = std::min(m.low[c], p[0]);
      m.high[c] = std::max(m.high[c], p[0]);
    }
  }
  work.PixelsChanged();
}

void SoftMaskStep(Surface& screen, const Surface& old, const Surface& compose, const Surface& work,
                  SoftFadeMask& m, const EffectArea& a, int32_t progress) {
  if (!Usable(work) || !Usable(compose) || !Usable(screen) || !Usable(old)) return;
  const int32_t right =
      std::min({a.left + a.cw, work.width, compose.width, screen.width, old.width});
  const int32_t bottom =
      std::min({a.top + a.ch, work.height, compose.height, screen.height, old.height});
  if (a.left >= right || a.top >= bottom || m.chunksPerRow == 0) return;
  // The clamp keeps p within 16 bits without changing the picture: at 510 even a mask value of 255
  // has full weight, and at -255 nothing has begun.
  const int16_t p = static_cast<int16_t>(std::clamp(progress, -kByteRange, 2 * kSoftFadeProgress));
  // A chunk whose mask values all lie at or above p has not begun (the screen still holds the
  // old picture there); one whose values all lie at or below the previous step's p - 255 took
  // the new picture then. Neither needs this step.
  const int32_t doneBelow = m.previous - 255;
  for (int32_t y = a.top; y < bottom; ++y) {
    const size_t row = static_cast<size_t>(y - a.top) * m.chunksPerRow;
    // Neighbouring chunks that need the step are blended as one run.
    for (int32_t c = 0; c < m.chunksPerRow;) {
      auto active = [&](int32_t i) {
        const size_t k = row + static_cast<size_t>(i);
        // The finish test uses the previous step because progress can jump. From 290 to 310, a
        // chunk with high 50 passes its end (55) only now, so it still needs this last blend; at
        // the next step it is skipped. This relies on progress never going backwards.
        return m.low[k] < p && m.high[k] > doneBelow;
      };
      if (!active(c)) {
        ++c;
        continue;
      }
      int32_t end = c + 1;
      while (end < m.chunksPerRow && active(end)) ++end;
      const int32_t x = a.left + c * kSoftFadeChunk;
      // The last chunk may be partial: with left 10 and width 100, chunk 3 runs from 106 to 110,
      // not to 138.
      const int32_t x1 = std::min(a.left + end * kSoftFadeChunk, right);
      // Each step blends from the untouched old picture, not from the screen, so rounding does not
      // build up over the steps. The kernel's __restrict pointers also require old to be a
      // separate copy.
      SoftFadeRun(screen.At(x, y), old.At(x, y), compose.At(x, y), work.At(x, y),
                  static_cast<size_t>(x1 - x) * 3, p);
      c = end;
    }
  }
  m.previous = p;
  screen.PixelsChanged();
}

}  // namespace mavelt
